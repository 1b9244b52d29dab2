// Opening through the adapter, with the command line's hint for a missing password.
#include "PdfFile.h"

#include "Text.h"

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
// Still reachable when the process exits, so leak checkers do not count it as lost.
Document* g_keptUntilExit = nullptr;
} // namespace

void SetLastDocumentOfRun(bool last) {
    g_lastOfRun = last;
}

void Retire(std::unique_ptr<Document> document) {
    if (!g_lastOfRun || document == nullptr) {
        return; // freed here
    }
    delete g_keptUntilExit;
    g_keptUntilExit = document.release();
}

void Fail(const std::string& path, const std::string& reason) {
    throw CliError((path == kStandardStream ? std::string("standard input") : SanitizeUtf8(path)) +
                   ": " + reason);
}

} // namespace pdfxmp::cli
