// Building XMP packets and stream content for the tests: one description builder, one packet
// builder, one Deflate, shared by the unit tests and the command-line tests.
#pragma once

#include <string>

// One rdf:Description with rdf:about `about`, further `attributes` (namespace declarations,
// properties in attribute form) and `body`; written self-closed when `body` is empty, as a
// serialiser writes an element without children.
std::string
Description(const std::string& attributes, const std::string& body, const std::string& about = "");
// A minimal well-formed packet body (x:xmpmeta with one rdf:RDF) holding `descriptions`.
std::string XmpBody(const std::string& descriptions);
// `body` wrapped as the library writes packets: header with BOM, ten lines of padding,
// writable trailer.
std::string WrapPacket(const std::string& body);
// zlib-compresses `bytes`.
std::string Deflate(const std::string& bytes);
