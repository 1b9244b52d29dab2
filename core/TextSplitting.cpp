// Narrow-text trimming and splitting. Both are single forward passes over the text.
#include "core/TextSplitting.h"

namespace pdfxmp {

void TrimBlanks(std::string& text) {
    auto isBlank = [](char c) {
        return static_cast<signed char>(c) <= 32;
    };
    std::size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin])) {
        ++begin;
    }
    std::size_t end = text.size();
    // Stopping at `begin` leaves an all-blank text empty and keeps `end - 1` from wrapping below
    // zero.
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    text = text.substr(begin, end - begin);
}

void SplitAtFirstDelimiter(std::vector<std::string>& pieces,
                           std::string& used,
                           const std::string& input,
                           const char* delimiters) {
    // `input` must not be `used` or an element of `pieces`: both are emptied before it is read.
    pieces.clear();
    used.clear();
    const std::string set = delimiters != nullptr ? delimiters : "";
    std::string current;
    for (std::size_t pos = 0; pos < input.size(); ++pos) {
        const char c = input[pos];
        // Once a delimiter is met, the others are plain text: with "-:", "2020-01:02" gives "2020"
        // and "01:02".
        const bool splits = used.empty() ? set.find(c) != std::string::npos : c == used[0];
        if (!splits) {
            current += c;
            continue;
        }
        if (used.empty()) {
            used.assign(1, c);
        }
        // "-a--b" cut at "-" gives "a", "" and "b".
        if (pos != 0) {
            pieces.push_back(current);
            current.clear();
        }
    }
    // A delimiter at the end adds no empty piece: "a-" gives only "a".
    if (!current.empty()) {
        pieces.push_back(current);
    }
}

} // namespace pdfxmp
