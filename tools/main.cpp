// pdfxmp: reads, reconciles and regenerates the XMP metadata of PDF files, over libqpdf.
#include "Commands.h"
#include "Report.h"

#include <cstring>
#include <string>

int main(int argc, char** argv) {
    using namespace pdfxmp::cli;
    if (argc < 2) {
        PrintMainUsage();
        return kExitError;
    }
    std::string command = argv[1];
    if (command == "-h" || command == "--help" || command == "help") {
        PrintMainUsage();
        return kExitOk;
    }
    if (command == "--version") {
        Emit(std::string("pdfxmp ") + ProgramVersion() + "\n");
        return kExitOk;
    }
    if (command == "show") {
        return RunShow(argc - 1, argv + 1);
    }
    if (command == "sync") {
        return RunSync(argc - 1, argv + 1);
    }
    if (command == "regen") {
        return RunRegen(argc - 1, argv + 1);
    }
    PrintError("unknown command '" + command + "'; try 'pdfxmp --help'");
    return kExitError;
}
