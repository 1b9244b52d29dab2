// The caller-dependent phrases, one row each: the command line's words and the job API's.
#include "CallerWording.h"

namespace pdfxmp::cli {

namespace {

// Rows are matched by their phrase field, not by position, so their order is free. Both wordings
// must be non-null, since a std::string is built from the chosen one.
struct PhraseRow {
    Phrase phrase;
    const char* commandLine;
    const char* library;
};

// clang-format off
constexpr PhraseRow kPhrases[] = {
    {Phrase::kWriteElsewhere, "use -o OUT", "save it to a path"},
    {Phrase::kRewriteInPlace, "use --in-place to rewrite the input",
     "save it in place to rewrite the input"},
    {Phrase::kForceRewrite, "--force rewrites it in full, which breaks its signatures",
     "a forced save rewrites it in full, which breaks its signatures"},
    {Phrase::kReplaceUnreadable,
     "--replace-unreadable rebuilds the packet from /Info, dropping its content",
     "a job asked to replace an unreadable packet rebuilds it from /Info, dropping its content"},
    {Phrase::kGiveOneValue, "set it with NAME=VALUE", "give it a single value"},
    {Phrase::kSetByLanguage, "set an item with NAME[lang]=VALUE", "set its items by language"},
    {Phrase::kStructuresNotEdited, "which set does not write",
     "which an edit by name does not write"},
    {Phrase::kRevertNeedsFile, "revert reads a file, not standard input",
     "standard input cannot be reverted; give the path of a file"},
};
// clang-format on

} // namespace

// Scans the table for the first row with this phrase; a new enumerator needs its own row to get
// any words.
std::string PhraseFor(Phrase phrase, Caller caller, const std::string& name) {
    for (const PhraseRow& row : kPhrases) {
        if (row.phrase != phrase) {
            continue;
        }
        std::string text = caller == Caller::kLibrary ? row.library : row.commandLine;
        // Only the first NAME is replaced, so a wording can hold it once. With "dc:title", "set it
        // with NAME=VALUE" becomes "set it with dc:title=VALUE"; a wording without NAME ignores
        // the argument.
        if (const std::size_t at = text.find("NAME"); at != std::string::npos) {
            text.replace(at, 4, name);
        }
        return text;
    }
    // Reached only when no row matches the phrase.
    return std::string();
}

} // namespace pdfxmp::cli
