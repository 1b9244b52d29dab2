// The few phrases of the jobs' messages that tell the reader what to do about a failure, or name
// a command: they differ between the command line (an option, a command, an argument's form)
// and the job API, whose caller is a program and knows none of those.
#pragma once

#include <string>

namespace pdfxmp::cli {

// Who runs the job (JobOptions::caller).
enum class Caller { kCommandLine, kLibrary };

enum class Phrase {
    kWriteElsewhere,      // an input that cannot be rewritten in place
    kRewriteInPlace,      // a target that is the input itself
    kForceRewrite,        // a signed file that cannot take an incremental update
    kReplaceUnreadable,   // a packet left alone because it cannot be read
    kGiveOneValue,        // a list edit of a single value (NAME: the property)
    kSetByLanguage,       // a list edit of a language alternative (NAME: the property)
    kStructuresNotEdited, // a property that holds structures
    kRevertNeedsFile,     // revert asked to read standard input
};

// The phrase in the words of `caller`; NAME in it stands for `name`.
std::string PhraseFor(Phrase phrase, Caller caller, const std::string& name = std::string());

} // namespace pdfxmp::cli
