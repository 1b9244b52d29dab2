// The job API's Document: the adapter's document opened from a path, standard input or bytes,
// and Save, which writes what the last writing job left.
#include "JobState.h"

#include "PdfFile.h"

#include <utility>

namespace pdfxmp::job {

Document::State& StateOf(Document& document) {
    return *document.m_state;
}

Document::Document(std::unique_ptr<State> state) : m_state(std::move(state)) {
}

Document::Document(Document&& other) noexcept = default;
Document& Document::operator=(Document&& other) noexcept = default;
Document::~Document() = default;

Document Document::Open(const std::string& path, const std::optional<std::string>& password) {
    return Guarded(Error::Kind::kOther, [&] {
        auto state = std::make_unique<State>();
        // The command line's opening: a missing password is said with how to give one.
        state->document = cli::OpenDocument(path, password);
        state->options.password = password;
        return Document(std::move(state));
    });
}

Document Document::FromBytes(std::string bytes,
                             const std::string& name,
                             const std::optional<std::string>& password) {
    return Guarded(Error::Kind::kOther, [&] {
        auto state = std::make_unique<State>();
        state->document = qpdfhost::Document::OpenMemory(std::move(bytes), name, password);
        state->options.password = password;
        return Document(std::move(state));
    });
}

const std::string& Document::Name() const {
    return m_state->document->Name();
}

const std::string& Document::Path() const {
    return m_state->document->Path();
}

bool Document::IsSigned() const {
    return m_state->document->IsSigned();
}

bool Document::HasChanges() const {
    return m_state->pending != nullptr && !m_state->unchanged;
}

} // namespace pdfxmp::job
