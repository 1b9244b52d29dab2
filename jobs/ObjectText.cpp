// Non-resolving object text. Invariant: nothing here asks qpdf a question that makes it read an
// object from the file; isIndirect() is always asked before any other test of a nested value.
#include "ObjectText.h"

namespace pdfxmp::cli {

namespace {

constexpr int kMaxDepth = 500;

std::string ReferenceText(QPDFObjGen og, const ObjectTextOptions& options) {
    if (options.reference) {
        return options.reference(og);
    }
    return std::to_string(og.getObj()) + " " + std::to_string(og.getGen()) + " R";
}

std::string
DictionaryText(QPDFObjectHandle dictionary, const ObjectTextOptions& options, int depth) {
    std::string out = "<<";
    // getDictAsMap, not getKeys: getKeys leaves out null values and so reads every indirect one.
    for (auto& [key, value] : dictionary.getDictAsMap()) {
        if (!value.isIndirect() && value.isNull()) {
            continue;
        }
        out += " " + QPDFObjectHandle::newName(key).unparse() + " " +
               ObjectText(value, options, depth + 1);
    }
    return out + " >>";
}

} // namespace

std::string ObjectText(QPDFObjectHandle value, const ObjectTextOptions& options, int depth) {
    if (depth > 0 && value.isIndirect()) {
        return ReferenceText(value.getObjGen(), options);
    }
    if (depth > kMaxDepth) {
        return "null";
    }
    // unparse() gives an indirect object's reference, so an object of its own (a string held
    // as "4 0 R") is written with unparseResolved(), which for a scalar reads nothing else.
    if (value.isString()) {
        return options.string ? options.string(value.getStringValue()) : value.unparseResolved();
    }
    if (value.isArray()) {
        std::string out = "[";
        for (QPDFObjectHandle& item : value.getArrayAsVector()) {
            out += " " + ObjectText(item, options, depth + 1);
        }
        return out + " ]";
    }
    if (value.isDictionary()) {
        return DictionaryText(value, options, depth);
    }
    return value.unparseResolved();
}

} // namespace pdfxmp::cli
