// Parsing set's arguments and working out the items a property has after an edit. Writing them
// is the library's business; nothing here touches a document.
#include "PropertyEdits.h"

#include <algorithm>

namespace pdfxmp::cli {

namespace {

// Takes a byte, not a character: every byte of a multi-byte UTF-8 sequence is 0x80 or above, so
// non-ASCII names pass without being decoded. The parameter is unsigned because a signed char
// would make those bytes negative and fail the last test.
bool IsNameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool IsNameChar(unsigned char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// A colon is in neither character set, so a name with two colons is refused in its second half.
bool IsNcName(const std::string& text) {
    return !text.empty() && IsNameStart(static_cast<unsigned char>(text.front())) &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return IsNameChar(static_cast<unsigned char>(c));
           });
}

// A language alternative counts as an array here; ApplyEdit turns it away from append and remove
// separately.
bool IsArray(ePropertyForm form) {
    return form == ePropertyForm::kSeq || form == ePropertyForm::kBag ||
           form == ePropertyForm::kAlt || form == ePropertyForm::kLangAlt;
}

// Catches lists of structures, whose own form is an array form and not kStructure.
bool HasFields(const std::vector<PropertyItem>& items) {
    return std::any_of(items.begin(), items.end(), [](const PropertyItem& item) {
        return !item.field.empty();
    });
}

// The item of `language` replaced (or, when the language is new, added); an empty value
// removes it. A new language alternative gets the same text as its default item too, so that
// a reader without that language still finds it.
void SetLanguageItem(const PropertyEdit& edit,
                     const std::optional<ePropertyForm>& form,
                     std::vector<PropertyItem>& items) {
    // The comparison is exact, so "en-US" and "en-us" are two different items.
    auto same = [&](const PropertyItem& item) {
        return item.language == edit.language;
    };
    // Removing a language the property lacks changes nothing and is no error.
    if (edit.value.empty()) {
        items.erase(std::remove_if(items.begin(), items.end(), same), items.end());
        return;
    }
    // Changed in place, so the item keeps its position in the list.
    auto found = std::find_if(items.begin(), items.end(), same);
    if (found != items.end()) {
        found->text = edit.value;
        return;
    }
    // On an absent property, NAME[fr]=Bonjour yields an x-default item and then a fr item, both
    // "Bonjour". A property that is present keeps the default it has.
    if (!form && edit.language != "x-default") {
        items.push_back({edit.value, "x-default", "", 0});
    }
    items.push_back({edit.value, edit.language, "", 0});
}

} // namespace

// Letters, digits and hyphens (RFC 3066 and later).
bool IsLanguageTag(const std::string& text) {
    // The emptiness test is needed because all_of is true for no characters; it makes NAME[]=VALUE
    // an error.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-';
    });
}

bool IsPropertyName(const std::string& name) {
    const std::size_t colon = name.find(':');
    if (colon == std::string::npos) {
        return IsNcName(name);
    }
    return IsNcName(name.substr(0, colon)) && IsNcName(name.substr(colon + 1));
}

// Expects a fresh `edit`: a plain NAME=VALUE leaves `kind` at its default, kReplace. On failure
// `edit` may be partly filled, but `name` is set only on success.
std::string ParseEdit(const std::string& argument, PropertyEdit& edit) {
    // The first '=' splits, so a value may contain more of them: a=b=c sets a to "b=c".
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos) {
        return "'" + argument +
               "' is not NAME=VALUE (nor NAME+=VALUE, NAME-=VALUE, NAME[lang]=VALUE)";
    }
    std::string name = argument.substr(0, equals);
    edit.value = argument.substr(equals + 1);
    // A hyphen may end an XML name, but just before '=' it is read as the operator.
    if (!name.empty() && (name.back() == '+' || name.back() == '-')) {
        edit.kind = name.back() == '+' ? PropertyEdit::Kind::kAppend : PropertyEdit::Kind::kRemove;
        name.pop_back();
    } else if (!name.empty() && name.back() == ']' && name.find('[') != std::string::npos) {
        const std::size_t open = name.find('[');
        edit.kind = PropertyEdit::Kind::kLanguage;
        // For dc:title[fr], `open` is 8 and the size 12, so 12 - 8 - 2 = 2 characters are taken:
        // "fr".
        edit.language = name.substr(open + 1, name.size() - open - 2);
        name.resize(open);
        if (!IsLanguageTag(edit.language)) {
            return "'" + edit.language + "' in '" + argument + "' is not a language tag";
        }
    }
    if (!IsPropertyName(name)) {
        return "'" + name + "' is not a property name (an XML qualified name, prefix:name)";
    }
    edit.name = name;
    return std::string();
}

// Each refusal returns before `items` is touched, so a failed edit leaves the list as it was.
std::string ApplyEdit(const PropertyEdit& edit,
                      const std::optional<ePropertyForm>& form,
                      std::vector<PropertyItem>& items,
                      Caller caller) {
    if (form && (*form == ePropertyForm::kStructure || HasFields(items))) {
        return edit.name + " holds structures, " + PhraseFor(Phrase::kStructuresNotEdited, caller);
    }
    const bool array = form && IsArray(*form);
    switch (edit.kind) {
    case PropertyEdit::Kind::kReplace:
        // An empty value leaves the list empty.
        items.clear();
        if (!edit.value.empty()) {
            items.push_back(
                {edit.value, form == ePropertyForm::kLangAlt ? "x-default" : "", "", 0});
        }
        return std::string();
    case PropertyEdit::Kind::kAppend:
    case PropertyEdit::Kind::kRemove:
        // An absent property passes: appending gives it its first item.
        if (form && !array) {
            return edit.name + " holds one value, not a list (" +
                   PhraseFor(Phrase::kGiveOneValue, caller, edit.name) + ")";
        }
        if (form == ePropertyForm::kLangAlt) {
            return edit.name + " is a language alternative: " +
                   PhraseFor(Phrase::kSetByLanguage, caller, edit.name);
        }
        if (edit.kind == PropertyEdit::Kind::kAppend) {
            items.push_back({edit.value, "", "", 0});
        } else {
            // Every equal item goes, duplicates included: a, b, a less a leaves b. No match is
            // still success.
            items.erase(std::remove_if(items.begin(),
                                       items.end(),
                                       [&](const PropertyItem& item) {
                                           return item.text == edit.value;
                                       }),
                        items.end());
        }
        return std::string();
    case PropertyEdit::Kind::kLanguage:
        // A plain kAlt is accepted as well, and so is an absent property.
        if (form && *form != ePropertyForm::kLangAlt && *form != ePropertyForm::kAlt) {
            return edit.name + " has no languages (it is not a language alternative)";
        }
        SetLanguageItem(edit, form, items);
        return std::string();
    }
    return std::string();
}

} // namespace pdfxmp::cli
