// The arguments of a finding, kept in little room.
//
// A packet of a few hundred thousand unknown properties gives as many findings, each naming its
// property: a vector of wide strings per finding (the vector, and each text, an allocation of
// its own at four bytes a character) was most of what such findings held. Here all the
// arguments of a finding share one narrow string: each argument in a UTF-8 form, closed by a
// zero byte; an argument without a value is the byte 0xFF. A short name fits in the string
// itself, with no allocation at all.
//
// Every wide character value is kept as it came: a zero character as the two bytes C0 80, a
// lone surrogate or a value past U+10FFFF in the longer forms of the UTF-8 scheme (and a value
// past 31 bits behind the byte FE). So no character gives a zero byte or FF, and the text read
// back is always the one stored.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace pdfxmp::cli {

class FindingArgs {
public:
    using Arg = std::optional<std::wstring>;

    FindingArgs() = default;
    FindingArgs(std::initializer_list<Arg> args);
    explicit FindingArgs(const std::vector<Arg>& args);

    // Appends an argument; a null `text` is one without a value.
    void push_back(const wchar_t* text);
    void push_back(const Arg& arg);

    std::size_t size() const;
    bool empty() const {
        return size() == 0;
    }
    // The argument at `index` (which must be below size()), decoded afresh.
    Arg operator[](std::size_t index) const;
    // As operator[], but throws std::out_of_range past the end.
    Arg at(std::size_t index) const;

    std::vector<Arg> ToVector() const;
    // For the readers that take the arguments as a list (the message texts, the job API).
    operator std::vector<Arg>() const {
        return ToVector();
    }

    // Reads the arguments in order, each decoded as it is reached.
    class const_iterator {
    public:
        const_iterator(const FindingArgs* args, std::size_t index) : m_args(args), m_index(index) {
        }
        Arg operator*() const {
            return (*m_args)[m_index];
        }
        const_iterator& operator++() {
            ++m_index;
            return *this;
        }
        bool operator!=(const const_iterator& other) const {
            return m_index != other.m_index;
        }

    private:
        const FindingArgs* m_args;
        std::size_t m_index;
    };
    const_iterator begin() const {
        return const_iterator(this, 0);
    }
    const_iterator end() const {
        return const_iterator(this, size());
    }

    // Equal arguments are stored as equal bytes; the order is that of the stored bytes, which
    // is all a set of findings needs.
    friend bool operator==(const FindingArgs& a, const FindingArgs& b) {
        return a.m_bytes == b.m_bytes;
    }
    friend bool operator!=(const FindingArgs& a, const FindingArgs& b) {
        return a.m_bytes != b.m_bytes;
    }
    friend bool operator<(const FindingArgs& a, const FindingArgs& b) {
        return a.m_bytes < b.m_bytes;
    }

private:
    // The offset of the first byte of argument `index`.
    std::size_t Offset(std::size_t index) const;

    std::string m_bytes;
};

} // namespace pdfxmp::cli
