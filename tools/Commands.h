// The subcommands of the pdfxmp program. Each takes its own argument vector (argv[0] is the
// subcommand's name) and returns the process exit code: 0 success, 1 findings of severity 2
// (show), 2 a usage or input error.
#pragma once

namespace pdfxmp::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFindings = 1;
inline constexpr int kExitError = 2;

int RunShow(int argc, char** argv);
int RunSync(int argc, char** argv);
int RunRegen(int argc, char** argv);

// The program's own --help text and version.
void PrintMainUsage();
const char* ProgramVersion();

} // namespace pdfxmp::cli
