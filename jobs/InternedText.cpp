// The process-wide pool of interned texts. Its strings are never removed and never move (a
// deque keeps its elements in place as it grows), so a pointer to one stays valid until the
// process ends; looking a text up allocates nothing.
#include "InternedText.h"

#include <deque>
#include <unordered_map>

namespace pdfxmp::cli {

namespace {

const std::wstring* Pooled(std::wstring_view text) {
    static std::deque<std::wstring> texts;
    static std::unordered_map<std::wstring_view, const std::wstring*> index;
    auto found = index.find(text);
    if (found != index.end()) {
        return found->second;
    }
    const std::wstring& kept = texts.emplace_back(text);
    index.emplace(kept, &kept);
    return &kept;
}

} // namespace

InternedText::InternedText() : m_text(Pooled(std::wstring_view())) {
}

InternedText::InternedText(const wchar_t* text)
    : m_text(Pooled(text != nullptr ? std::wstring_view(text) : std::wstring_view())) {
}

InternedText::InternedText(std::wstring_view text) : m_text(Pooled(text)) {
}

} // namespace pdfxmp::cli
