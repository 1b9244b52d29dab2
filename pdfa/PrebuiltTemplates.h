// The PDF/A templates' trees, made from the template files at build time
// (scripts/make-template-trees.py), so that a process need not parse 175 KB of XML to validate.
// A tree is taken only for a file whose bytes are those it was made from: a template edited or
// replaced after the build is parsed as before.
#pragma once

#include <wx/xml/xml.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pdfxmp {

// A 64-bit hash of `bytes` in the manner of FNV-1a, taken over little-endian 8-byte words and
// then the bytes left: it tells a template file from another of its size. Any change within
// one word changes it.
std::uint64_t TemplateBytesHash(const std::string& bytes);

// The tree ParseXmlBytes makes of `bytes`, built from the tables of the template that has
// these bytes; null when the build made no table of them.
std::unique_ptr<wxXmlDocument> PrebuiltTemplateTree(const std::string& bytes);

// The tree of the template of `size` bytes with `hash`, its nodes in document order in `order`
// when given; null when the build made no table of it.
std::unique_ptr<wxXmlDocument>
PrebuiltTemplateTreeOf(std::size_t size, std::uint64_t hash, std::vector<wxXmlNode*>* order);

// False for a build made without the tables (no Python at build time).
bool HasPrebuiltTemplateTrees();

} // namespace pdfxmp
