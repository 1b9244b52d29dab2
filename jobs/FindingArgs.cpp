// A finding's arguments in one narrow string (see FindingArgs.h for the form).
#include "FindingArgs.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace pdfxmp::cli {

namespace {

constexpr char kNoValue = '\xFF';

// Appends the continuation bytes of `value`, six bits each, the highest first.
void AppendTail(std::string& out, std::uint64_t value, int count) {
    for (int shift = 6 * (count - 1); shift >= 0; shift -= 6) {
        out += static_cast<char>(0x80 | ((value >> shift) & 0x3F));
    }
}

void AppendCharacter(std::string& out, std::uint32_t c) {
    if (c != 0 && c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    // The lead byte and number of continuation bytes of each length; a zero character takes
    // the two-byte form, so that a zero byte always closes an argument.
    struct Form {
        std::uint64_t limit;
        unsigned lead;
        int tail;
    };
    static constexpr Form kForms[] = {{0x800, 0xC0, 1},
                                      {0x10000, 0xE0, 2},
                                      {0x200000, 0xF0, 3},
                                      {0x4000000, 0xF8, 4},
                                      {0x80000000, 0xFC, 5}};
    for (const Form& form : kForms) {
        if (c < form.limit) {
            out += static_cast<char>(form.lead | (c >> (6 * form.tail)));
            AppendTail(out, c, form.tail);
            return;
        }
    }
    out += '\xFE';
    AppendTail(out, c, 6);
}

// The number of continuation bytes after the lead byte `lead`.
int TailLength(unsigned char lead) {
    if (lead < 0x80) {
        return 0;
    }
    if (lead < 0xE0) {
        return 1;
    }
    if (lead < 0xF0) {
        return 2;
    }
    if (lead < 0xF8) {
        return 3;
    }
    return lead < 0xFC ? 4 : lead < 0xFE ? 5 : 6;
}

// Decodes the characters of `bytes` from `at` up to the next zero byte.
std::wstring Decode(const std::string& bytes, std::size_t at) {
    std::wstring text;
    while (at < bytes.size() && bytes[at] != '\0') {
        const auto lead = static_cast<unsigned char>(bytes[at++]);
        const int tail = TailLength(lead);
        std::uint64_t value = tail == 0 ? lead : lead == 0xFE ? 0 : lead & (0x7F >> (tail + 1));
        for (int i = 0; i < tail && at < bytes.size(); ++i) {
            value = (value << 6) | (static_cast<unsigned char>(bytes[at++]) & 0x3F);
        }
        text += static_cast<wchar_t>(static_cast<std::uint32_t>(value));
    }
    return text;
}

} // namespace

FindingArgs::FindingArgs(std::initializer_list<Arg> args) {
    for (const Arg& arg : args) {
        push_back(arg);
    }
}

FindingArgs::FindingArgs(const std::vector<Arg>& args) {
    for (const Arg& arg : args) {
        push_back(arg);
    }
}

void FindingArgs::push_back(const wchar_t* text) {
    if (text == nullptr) {
        m_bytes += kNoValue;
    } else {
        for (const wchar_t* c = text; *c != L'\0'; ++c) {
            AppendCharacter(m_bytes, static_cast<std::uint32_t>(*c));
        }
    }
    m_bytes += '\0';
}

void FindingArgs::push_back(const Arg& arg) {
    if (!arg) {
        m_bytes += kNoValue;
    } else {
        for (const wchar_t c : *arg) {
            AppendCharacter(m_bytes, static_cast<std::uint32_t>(c));
        }
    }
    m_bytes += '\0';
}

std::size_t FindingArgs::size() const {
    return static_cast<std::size_t>(std::count(m_bytes.begin(), m_bytes.end(), '\0'));
}

std::size_t FindingArgs::Offset(std::size_t index) const {
    std::size_t at = 0;
    for (std::size_t i = 0; i < index; ++i) {
        at = m_bytes.find('\0', at) + 1;
    }
    return at;
}

FindingArgs::Arg FindingArgs::operator[](std::size_t index) const {
    const std::size_t at = Offset(index);
    if (at + 1 < m_bytes.size() && m_bytes[at] == kNoValue && m_bytes[at + 1] == '\0') {
        return std::nullopt;
    }
    return Decode(m_bytes, at);
}

FindingArgs::Arg FindingArgs::at(std::size_t index) const {
    if (index >= size()) {
        throw std::out_of_range("FindingArgs::at");
    }
    return (*this)[index];
}

std::vector<FindingArgs::Arg> FindingArgs::ToVector() const {
    std::vector<Arg> args;
    args.reserve(size());
    for (std::size_t i = 0, n = size(); i < n; ++i) {
        args.push_back((*this)[i]);
    }
    return args;
}

} // namespace pdfxmp::cli
