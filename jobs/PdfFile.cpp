// Opening through the adapter, with the command line's hint for a missing password.
#include "PdfFile.h"

#include "Text.h"

#include <vector>

namespace pdfxmp::cli {

std::unique_ptr<Document> OpenDocument(const std::string& path,
                                       const std::optional<std::string>& password) {
    try {
        return Document::Open(path, password);
    } catch (CliError& e) {
        if (e.GetKind() != CliError::Kind::kPasswordNeeded) {
            throw;
        }
        throw CliError(std::string(e.what()) +
                           " (give it with --password-file FILE or in PDFXMP_PASSWORD)",
                       e.GetKind());
    }
}

namespace {
bool g_lastOfRun = false;
// The last file's documents (the input, and the output when it is read again to be checked).
// Never destroyed, so they are still reachable when the process exits and leak checkers do not
// count them as lost.
std::vector<Document*>* g_keptUntilExit = new std::vector<Document*>();
} // namespace

void SetLastDocumentOfRun(bool last) {
    g_lastOfRun = last;
}

void Retire(std::unique_ptr<Document> document) {
    if (!g_lastOfRun || document == nullptr) {
        return; // freed here
    }
    g_keptUntilExit->push_back(document.release());
}

std::string FileMessage(const std::string& path, const std::string& reason) {
    return (path == kStandardStream ? std::string("standard input") : SanitizeUtf8(path)) + ": " +
           reason;
}

void CheckNotInput(const std::string& input, const OutputTarget& target, Caller caller) {
    try {
        qpdfhost::CheckNotSameFile(input, target);
    } catch (CliError&) {
        // The adapter's one refusal there: the target is the input.
        Fail(target.named,
             "is the input file; " + PhraseFor(Phrase::kRewriteInPlace, caller),
             CliError::Kind::kBadArgument);
    }
}

void Fail(const std::string& path, const std::string& reason, CliError::Kind kind) {
    throw CliError(FileMessage(path, reason), kind);
}

} // namespace pdfxmp::cli
