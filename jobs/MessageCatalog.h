// English sentences for the library's findings. A finding carries only identifiers and up to
// three text arguments; this catalog holds one sentence per message identifier, with the
// placeholders {1}, {2} and {3} standing for the arguments in order.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace pdfxmp::cli {

struct MessageText {
    const wchar_t* messageId;
    // The number of arguments the library passes with this message.
    int arity;
    // UTF-8; uses each of {1} .. {arity} at least once and no other placeholder.
    const char* text;
    // The argument (1 .. 3) that names the property the finding concerns; -1: none does; 0: the
    // first that is a prefixed property name outside rdf:, xml: and xmlns: (FindingProperty).
    int propertyArgument = 0;
    // The argument (1 .. 3) holding the prefix of the property that propertyArgument gives by
    // its local name alone ("part" and "pdfaid" name pdfaid:part); 0: that argument is whole.
    int prefixArgument = 0;
};

// Every entry of the catalog, in the order of the library's identifier table.
const std::vector<MessageText>& AllMessageTexts();
// The entry for `messageId`, or null when the catalog has none.
const MessageText* FindMessageText(const std::wstring& messageId);

// The sentence for a finding: the catalog text with the arguments put in (a missing argument
// shows as "(none)"). An identifier the catalog does not know gives the identifier itself
// followed by the arguments, so that nothing is lost.
std::string DescribeFinding(const std::wstring& messageId,
                            const std::vector<std::optional<std::wstring>>& args);

// The property a finding names (see MessageText::propertyArgument), UTF-8; none when it names
// none.
std::optional<std::string> FindingProperty(const std::wstring& messageId,
                                           const std::vector<std::optional<std::wstring>>& args);

// "error" for severity 2, "warning" for 1, "note" for anything else.
const char* SeverityName(int severity);

} // namespace pdfxmp::cli
