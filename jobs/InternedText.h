// The fixed texts of a finding (its check and message identifiers, the clause and standard of
// its rule), each stored once per process. A report of a packet with a hundred thousand
// unknown properties holds as many findings, all naming the same few identifiers; a copy of
// each identifier per finding was most of the memory validate needed for such a packet.
//
// Only texts drawn from a small fixed set belong here (the library's identifiers and rule
// texts): an interned text is kept until the process ends. The pool is not guarded: the
// command line makes its findings on one thread.
#pragma once

#include <string>
#include <string_view>

namespace pdfxmp::cli {

class InternedText {
public:
    // The empty text.
    InternedText();
    // The pooled copy of `text`; a null `text` reads as the empty text.
    InternedText(const wchar_t* text);
    InternedText(std::wstring_view text);

    const std::wstring& str() const {
        return *m_text;
    }
    operator const std::wstring&() const {
        return *m_text;
    }
    operator std::wstring_view() const {
        return *m_text;
    }
    bool empty() const {
        return m_text->empty();
    }

    // Equal texts are the same pooled string.
    friend bool operator==(const InternedText& a, const InternedText& b) {
        return a.m_text == b.m_text;
    }
    friend bool operator!=(const InternedText& a, const InternedText& b) {
        return a.m_text != b.m_text;
    }
    friend bool operator<(const InternedText& a, const InternedText& b) {
        return *a.m_text < *b.m_text;
    }
    friend bool operator==(const InternedText& a, const wchar_t* b) {
        return b != nullptr && *a.m_text == b;
    }
    friend bool operator==(const InternedText& a, const std::wstring& b) {
        return *a.m_text == b;
    }

private:
    const std::wstring* m_text;
};

} // namespace pdfxmp::cli
