// PDF syntax for a qpdf object without resolving the objects it refers to.
//
// qpdf's own unparse() and getKeys() read every indirect value of a dictionary (to leave out
// nulls), so the
// text of a catalog costs parsing its page tree root, which for a large document holds thousands
// of references. This text leaves references as "N G R" and reads nothing.
#pragma once

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <functional>
#include <string>

namespace pdfxmp::cli {

struct ObjectTextOptions {
    // The text of a reference to `og`; default "N G R".
    std::function<std::string(QPDFObjGen og)> reference;
    // The text of a string holding `bytes`; default qpdf's.
    std::function<std::string(const std::string& bytes)> string;
};

// `value` as PDF syntax. At depth 0 an indirect object gives its content; below, a reference.
// Direct nulls in dictionaries are left out; nesting past a few hundred levels is written null.
std::string ObjectText(QPDFObjectHandle value, const ObjectTextOptions& options, int depth = 0);

} // namespace pdfxmp::cli
