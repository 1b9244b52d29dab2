// Normalisation and analysis of value type texts.
#include "pdfa/ValueTypes.h"

#include <string_view>
#include <vector>

namespace pdfxmp {
namespace {

// Splits a value type text into words, corrects the words that have a fixed spelling, and reads
// the base type, array kind and choice kind from them. NormalizeValueType is the tolerant pass,
// while AnalyseValueType compares words exactly and so relies on text that has been normalised.
// Both walk the words with one index, which the helpers move forward when a keyword takes the word
// after it. The registry lookups decide whether a name stands for a structure or for plain text,
// asking the document registry before the template registry.
constexpr std::size_t kMaxValueTypeWords = 6;

std::vector<wxString> SplitWords(const wxString& text) {
    // Taken whole, not character by character: every value checked has its type split.
    const std::wstring_view all(text.wc_str(), text.length());
    constexpr std::wstring_view kBlanks = L" \t\r\n";
    std::vector<wxString> words;
    for (std::size_t start = all.find_first_not_of(kBlanks); start != std::wstring_view::npos;) {
        const std::size_t end = all.find_first_of(kBlanks, start);
        // For the last word `end` is npos, so the length is far too large; substr cuts it to what
        // is left of the text.
        const std::wstring_view word = all.substr(start, end - start);
        words.emplace_back(word.data(), word.size());
        start = end == std::wstring_view::npos ? end : all.find_first_not_of(kBlanks, end);
    }
    return words;
}

// Expects a word already in lower case; the normalisation lowers it first, which is how "Bag" or
// "SEQ" is recognised there.
bool IsArrayPrefix(const wxString& lower) {
    return lower == L"bag" || lower == L"seq" || lower == L"alt";
}

// Compares the word as it stands. "Bag Text" that was not normalised gives kNoArray here, and both
// words would then be read as base types, leaving "Text" and no array.
unsigned ArrayKindOfPrefix(const wxString& word) {
    if (word == L"bag") {
        return kBag;
    }
    if (word == L"seq") {
        return kSeq;
    }
    return word == L"alt" ? kAlt : kNoArray;
}

// Sets `slot` to `wanted` when it differs, noting the correction.
void Correct(wxString& slot, const wchar_t* wanted, bool* corrected) {
    if (slot != wanted) {
        slot = wanted;
        *corrected = true;
    }
}

wxString JoinWords(const std::vector<wxString>& words) {
    wxString joined;
    for (const wxString& word : words) {
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += word;
    }
    return joined;
}

// The choice words of the normalisation, at `i`; true when the word was one of them.
bool NormalizeChoiceWord(std::vector<wxString>& slots,
                         std::size_t& i,
                         bool& choiceSeen,
                         bool* corrected) {
    const wxString lower = slots[i].Lower();
    if (lower == L"open" || lower == L"closed") {
        choiceSeen = true;
        // The word after "open" or "closed" is taken as well, whatever it says: "closed choice of
        // Text" becomes "closed Choice of Text". Without the step forward, the next round would
        // read that "Choice" as a lone one and expand it to "open Choice".
        if (i + 1 < slots.size()) {
            ++i;
            Correct(slots[i], L"Choice", corrected);
        }
        return true;
    }
    if (slots[i] == L"Choice") {
        // One slot now holds two words. That keeps the other indices in place, and JoinWords still
        // writes them correctly: "Choice of Text" becomes "open Choice of Text".
        slots[i] = "open Choice";
        *corrected = true;
        choiceSeen = true;
        return true;
    }
    // Before any choice word, "of" is an ordinary word and counts as a base type name.
    return slots[i] == L"of" && choiceSeen;
}

// The words of the array prefix and "Lang Alt" at the start of a type of two words or more;
// true when the first word was one of them.
bool NormalizeLeadingWord(std::vector<wxString>& slots,
                          std::size_t& i,
                          wxString& baseType,
                          bool* corrected) {
    const wxString lower = slots[0].Lower();
    if (IsArrayPrefix(lower)) {
        Correct(slots[0], lower.wc_str(), corrected);
        return true;
    }
    if (slots[0] == L"Lang") {
        // Moves the caller's index onto "Alt", so the loop goes on with the third word. The caller
        // has checked that there are two slots, so slots[1] exists.
        i = 1;
        baseType = "Text";
        Correct(slots[1], L"Alt", corrected);
        return true;
    }
    return false;
}

// Reads "open"/"closed" + "Choice", a lone "Choice" and "of" at `i`. Returns false for a
// broken choice; `handled` tells whether the word was a choice word.
bool AnalyseChoiceWord(const std::vector<wxString>& words,
                       std::size_t& i,
                       unsigned* choiceKind,
                       bool& handled) {
    handled = true;
    if (words[i] == L"open" || words[i] == L"closed") {
        *choiceKind = words[i] == L"open" ? kOpenChoice : kClosedChoice;
        // "open" or "closed" as the last word is accepted alone, with its choice kind set; only a
        // different word after it makes the choice broken.
        if (i + 1 < words.size()) {
            ++i;
            return words[i] == L"Choice";
        }
        return true;
    }
    if (words[i] == L"Choice") {
        *choiceKind = kOpenChoice;
        return true;
    }
    // Relies on the caller having started `*choiceKind` at kNoChoice; an old value left there
    // would swallow an "of" that follows no choice.
    handled = words[i] == L"of" && *choiceKind != kNoChoice;
    return true;
}

// Searches the prefixes in the map's order, so a type name declared under two prefixes resolves to
// the first of them.
const CValueTypeDecl* FindValueTypeDecl(const CSchemaRegistry* registry, const wxString& name) {
    if (registry == nullptr) {
        return nullptr;
    }
    for (const auto& [prefix, types] : registry->m_valueTypesByPrefix) {
        if (const CValueTypeDecl* found = FindEntry(types.get(), name)) {
            return found;
        }
    }
    return nullptr;
}

bool DeclaresValueType(const CSchemaRegistry* registry, const wxString& name) {
    if (registry == nullptr) {
        return false;
    }
    auto found = registry->m_valueTypeNodes.find(name);
    // A name registered with a null node counts as not declared.
    return found != registry->m_valueTypeNodes.end() && found->second != nullptr;
}

// A declared value type is a structure only when it has fields: one declared without any is
// a name for text.
bool DeclaresStructure(const CSchemaRegistry* registry, const wxString& name) {
    if (!DeclaresValueType(registry, name)) {
        return false;
    }
    const CValueTypeDecl* decl = FindValueTypeDecl(registry, name);
    // A name that has a node but no declaration record counts as a structure. For a declared name
    // exactly one of this and DeclaresTextType is therefore true.
    return decl == nullptr || !decl->m_fields.empty();
}

bool DeclaresTextType(const CSchemaRegistry* registry, const wxString& name) {
    if (!DeclaresValueType(registry, name)) {
        return false;
    }
    const CValueTypeDecl* decl = FindValueTypeDecl(registry, name);
    return decl != nullptr && decl->m_fields.empty();
}

} // namespace

bool IsFieldlessValueType(const CPdfaValidationContext& context, const wxString& name) {
    return DeclaresTextType(context.m_documentRegistry, name) ||
           DeclaresTextType(&context.m_templateRegistry, name);
}

bool NormalizeValueType(wxString& valueType, wxString& baseType, bool* corrected) {
    std::vector<wxString> slots = SplitWords(valueType);
    if (slots.size() > kMaxValueTypeWords) {
        // Refused before any output is written, which keeps the promise that nothing changes.
        return false;
    }
    bool choiceSeen = false;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // A prefix needs a word after it: "bag" alone falls through and becomes the base type.
        if (i == 0 && slots.size() >= 2 && NormalizeLeadingWord(slots, i, baseType, corrected)) {
            continue;
        }
        if (!NormalizeChoiceWord(slots, i, choiceSeen, corrected)) {
            baseType = slots[i];
        }
    }
    // The flag may already be true on entry; the text is then rejoined too, which at most reduces
    // its blanks to single spaces.
    if (*corrected) {
        valueType = JoinWords(slots);
    }
    // Only an empty `baseType` gets the default, so callers pass an empty one in; a leftover value
    // would survive a text without a base word.
    if (baseType.empty()) {
        baseType = "Text";
    }
    return true;
}

bool AnalyseValueType(CPdfaValidationContext& context,
                      const wxString& valueType,
                      wxString* baseType,
                      unsigned* arrayKind,
                      unsigned* choiceKind,
                      bool* isLangAlt,
                      bool* isStructured) {
    const std::vector<wxString> words = SplitWords(valueType);
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i == 0 && words.size() >= 2 && ArrayKindOfPrefix(words[0]) != kNoArray) {
            *arrayKind = ArrayKindOfPrefix(words[0]);
            continue;
        }
        if (i == 0 && words.size() >= 2 && words[0] == L"Lang") {
            if (words[++i] != L"Alt") {
                return false;
            }
            *arrayKind = kAlt;
            *baseType = "Text";
            *isLangAlt = true;
            continue;
        }
        bool handled = false;
        if (!AnalyseChoiceWord(words, i, choiceKind, handled)) {
            return false;
        }
        if (!handled) {
            *baseType = words[i];
        }
    }
    // The two are equal only for a lone word. With "bag Address" the base type is "Address" but
    // the texts differ, so the flag stays unset and the caller learns of the array alone.
    if (valueType == *baseType && (DeclaresStructure(context.m_documentRegistry, *baseType) ||
                                   DeclaresStructure(&context.m_templateRegistry, *baseType))) {
        *isStructured = true;
    }
    return true;
}

} // namespace pdfxmp
