// pdfxmp: reads, reconciles and regenerates the XMP metadata of PDF files, over libqpdf.
#include "Commands.h"
#include "Options.h"
#include "Terminal.h"

#include <string>

// Answers help and version requests first, then looks up the command, parses the rest of the line
// into one Options and hands both to RunCommand, whose result becomes the exit status.
int main(int argc, char** argv) {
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
    // The command name takes the program name's slot: with argc 3, the parser gets 2 arguments,
    // starting at argv[1].
    if (!ParseCommandLine(*command, argc - 1, argv + 1, options)) {
        return kExitError;
    }
    // Tested only after a successful parse, and before RunCommand so that asking for help runs
    // nothing.
    if (options.help) {
        PrintCommandUsage(*command);
        return kExitOk;
    }
    return RunCommand(*command, options);
}
