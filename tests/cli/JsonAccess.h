// Reading parsed JSON (qpdf's JSON class) in the tests.
#pragma once

#include <qpdf/JSON.hh>

#include <string>

// The member `key` of an object, or null.
inline JSON Member(const JSON& object, const std::string& key) {
    JSON found = JSON::makeNull();
    object.forEachDictItem([&](const std::string& name, JSON value) {
        if (name == key) {
            found = value;
        }
    });
    return found;
}

// Item `index` of an array, or null.
inline JSON Item(const JSON& array, int index) {
    JSON found = JSON::makeNull();
    int i = 0;
    array.forEachArrayItem([&](JSON value) {
        if (i++ == index) {
            found = value;
        }
    });
    return found;
}

inline int Count(const JSON& array) {
    int n = 0;
    array.forEachArrayItem([&](JSON) {
        ++n;
    });
    return n;
}

// The string value, or "<not a string>".
inline std::string Text(const JSON& value) {
    std::string text;
    return value.getString(text) ? text : "<not a string>";
}
