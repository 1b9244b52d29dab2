// pdfxmp: reads, reconciles and regenerates the XMP metadata of PDF files, over libqpdf.
#include "Commands.h"
#include "Options.h"
#include "Terminal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Ends the process once the run is over. The libraries' destructors are not run: they only free
// memory (the parsed PDF/A template, qpdf's and wxWidgets' tables) that the system takes back at
// once anyway, and running them costs up to a tenth of a short run. Every file the run wrote is
// already complete and closed; the output streams are flushed here. Under AddressSanitizer the
// ordinary exit stays, so that its leak check still runs.
[[noreturn]] void EndProcess(int status) {
#if defined(__SANITIZE_ADDRESS__)
    std::exit(status);
#else
    std::fflush(nullptr);
    std::_Exit(status);
#endif
}

int Run(int argc, char** argv) {
    using namespace pdfxmp::cli;
    if (argc < 2) {
        PrintMainUsage();
        return kExitError;
    }
    std::string first = argv[1];
    if (first == "-h" || first == "--help" || first == "help") {
        PrintMainUsage();
        return kExitOk;
    }
    if (first == "-V" || first == "--version") {
        Emit(std::string("pdfxmp ") + ProgramVersion() + "\n");
        return kExitOk;
    }
    const CommandRow* command = FindCommand(argv[1]);
    if (command == nullptr) {
        PrintError("unknown command '" + first + "'; try 'pdfxmp --help'");
        return kExitError;
    }
    Options options;
    if (!ParseCommandLine(*command, argc - 1, argv + 1, options)) {
        return kExitError;
    }
    if (options.help) {
        PrintCommandUsage(*command);
        return kExitOk;
    }
    return RunCommand(*command, options);
}

} // namespace

int main(int argc, char** argv) {
    EndProcess(Run(argc, argv));
}
