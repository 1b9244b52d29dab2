// The parsed metadata template, read from its file once per process.
#pragma once

#include <pdfxmp/MetadataNodesToSet.h>

#include <wx/xml/xml.h>

#include <cstdint>
#include <filesystem>
#include <memory>

namespace pdfxmp::detail {

// What tells one state of a template file from another: its size and modification time.
struct TemplateFileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;

    bool operator==(const TemplateFileStamp& other) const {
        return size == other.size && modified == other.modified;
    }
};

// The stamp of the file at `path`; false when it cannot be examined.
bool StampTemplateFile(const std::wstring& path, TemplateFileStamp& stamp);

// A document of its own holding the template at `path` (not null), as wxXmlDocument reads the
// file: one without a root when the file is not well-formed. The file is parsed on the first
// call for the path and again only when its size or modification time has changed; other calls
// copy the parse. Safe to call from several threads.
std::unique_ptr<wxXmlDocument> TemplateDocument(const wchar_t* path);

// TemplateDocument's copy, parsed into a field record: `fields` becomes what
// CMetadataHelperBase::ParseMetadata makes of `doc` (its pointers into `doc`), and the result is
// ParseMetadata's. The parse is made once per parse of the file, on the cached document, and
// its pointers are carried over to each copy: every helper starts from the template, and
// parsing it each time was a tenth of validating a small file.
int TemplateDocumentAndFields(const wchar_t* path,
                              std::unique_ptr<wxXmlDocument>& doc,
                              MetadataNodesToSet& fields);

} // namespace pdfxmp::detail
