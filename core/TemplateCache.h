// The parsed metadata template, read from its file once per process.
#pragma once

#include <wx/xml/xml.h>

#include <memory>

namespace pdfxmp::detail {

// A document of its own holding the template at `path` (not null), as wxXmlDocument reads the
// file: one without a root when the file is not well-formed. The file is parsed on the first
// call for the path and again only when its size or modification time has changed; other calls
// copy the parse. Safe to call from several threads.
std::unique_ptr<wxXmlDocument> TemplateDocument(const wchar_t* path);

} // namespace pdfxmp::detail
