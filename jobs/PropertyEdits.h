// What set is asked to do to one property: NAME=VALUE replaces the whole value, NAME+=VALUE
// appends an item, NAME-=VALUE removes the items equal to VALUE, NAME[lang]=VALUE sets the item
// of one language. The forms are exiftool's, so that users and scripts of either read alike.
#pragma once

#include "CallerWording.h"

#include <pdfxmp/MetadataHelperBaseEx.h>

#include <optional>
#include <string>
#include <vector>

namespace pdfxmp::cli {

struct PropertyEdit {
    enum class Kind { kReplace, kAppend, kRemove, kLanguage };
    std::string name;
    Kind kind = Kind::kReplace;
    std::string language; // kLanguage only
    std::string value;    // UTF-8
};

// True when `name` is an XML qualified name: a prefix and a local name, each an XML NCName
// (ASCII letters, digits, '.', '-', '_', and any non-ASCII character; not starting with a
// digit, '.' or '-'), or a bare local name.
bool IsPropertyName(const std::string& name);

// True when `text` is a language tag as xml:lang takes it.
bool IsLanguageTag(const std::string& text);

// Reads one argument of set. Empty on success, else why it is not an edit.
std::string ParseEdit(const std::string& argument, PropertyEdit& edit);

// The items the property has after `edit`, given its present form and items (no form: the
// property is absent). Empty on success, else why the edit does not fit the property, in the
// words of `caller`.
std::string ApplyEdit(const PropertyEdit& edit,
                      const std::optional<ePropertyForm>& form,
                      std::vector<PropertyItem>& items,
                      Caller caller);

} // namespace pdfxmp::cli
