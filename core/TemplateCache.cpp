// The parsed metadata template, read from its file once per process.
//
// Every helper starts from the template, and a command that opens several files (or a host
// that makes a helper per page) would otherwise read and parse the same file each time.
// The cache holds one parse per path, never handed out itself: each caller gets a copy, which
// it may change freely. A file replaced on disk (another size or modification time) is read
// again, so a host that edits its template sees the edit.
#include "core/TemplateCache.h"

#include "core/FieldRecordWalk.h"
#include "core/LogSilencer.h"

#include <pdfxmp/MetadataHelperBase.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

namespace pdfxmp::detail {

namespace {

struct CachedTemplate {
    TemplateFileStamp stamp;
    std::unique_ptr<wxXmlDocument> doc;
    // ParseMetadata of doc into a fresh record, and its result.
    MetadataNodesToSet fields;
    int parsed = 0;
};

void ParseCachedFields(CachedTemplate& cached) {
    cached.fields = MetadataNodesToSet();
    cached.parsed = CMetadataHelperBase::ParseMetadata(cached.doc.get(), &cached.fields, nullptr);
}

// The nodes of `copy` that stand where `wanted` nodes stand in `original`, of which it is a
// copy: both trees are walked side by side, without recursion.
std::map<const wxXmlNode*, wxXmlNode*>
CorrespondingNodes(const wxXmlDocument& original,
                   const wxXmlDocument& copy,
                   const std::set<const wxXmlNode*>& wanted) {
    std::map<const wxXmlNode*, wxXmlNode*> found;
    const wxXmlNode* from = original.GetDocumentNode();
    wxXmlNode* to = copy.GetDocumentNode();
    while (from != nullptr && to != nullptr && found.size() < wanted.size()) {
        if (wanted.count(from) != 0) {
            found.emplace(from, to);
        }
        if (from->GetChildren() != nullptr && to->GetChildren() != nullptr) {
            from = from->GetChildren();
            to = to->GetChildren();
            continue;
        }
        while (from != nullptr && to != nullptr && from->GetNext() == nullptr) {
            from = from->GetParent();
            to = to->GetParent();
        }
        from = from != nullptr ? from->GetNext() : nullptr;
        to = to != nullptr ? to->GetNext() : nullptr;
    }
    return found;
}

// `fields` pointing into `copy` where `parsed` points into `original`; the identification is
// taken only when the parse found one, as ParseMetadata does.
void CarryOver(const MetadataNodesToSet& parsed,
               const wxXmlDocument& original,
               const wxXmlDocument& copy,
               MetadataNodesToSet& fields) {
    std::set<const wxXmlNode*> wanted;
    for (wxXmlNode* const* node : AllNodeFields(parsed)) {
        wanted.insert(*node);
    }
    for (const MetadataNodeEntry* entry : AllEntries(parsed)) {
        wanted.insert(entry->m_propertyNode);
        wanted.insert(entry->m_ownerDescription);
    }
    wanted.erase(nullptr);
    const std::map<const wxXmlNode*, wxXmlNode*> nodes = CorrespondingNodes(original, copy, wanted);
    auto in = [&nodes](const wxXmlNode* node) {
        auto found = nodes.find(node);
        return found != nodes.end() ? found->second : nullptr;
    };
    const auto from = AllNodeFields(parsed);
    const auto to = AllNodeFields(fields);
    for (std::size_t i = 0; i < from.size(); ++i) {
        *to[i] = in(*from[i]);
    }
    const auto entriesFrom = AllEntries(parsed);
    const auto entriesTo = AllEntries(fields);
    for (std::size_t i = 0; i < entriesFrom.size(); ++i) {
        entriesTo[i]->m_propertyNode = in(entriesFrom[i]->m_propertyNode);
        entriesTo[i]->m_ownerDescription = in(entriesFrom[i]->m_ownerDescription);
    }
    if (parsed.m_hasPdfaId) {
        fields.m_hasPdfaId = true;
        fields.m_pdfaPart = parsed.m_pdfaPart;
        fields.m_pdfaConformance = parsed.m_pdfaConformance;
    }
}

std::unique_ptr<wxXmlDocument> ParseTemplate(const wchar_t* path) {
    LogSilencer silence;
    return std::make_unique<wxXmlDocument>(wxString(path), wxS("UTF-8"));
}

} // namespace

bool StampTemplateFile(const std::wstring& path, TemplateFileStamp& stamp) {
    std::error_code error;
    const std::filesystem::path file(path);
    stamp.size = std::filesystem::file_size(file, error);
    if (error) {
        return false;
    }
    stamp.modified = std::filesystem::last_write_time(file, error);
    return !error;
}

namespace {

std::mutex g_cacheMutex;
std::map<std::wstring, CachedTemplate> g_cache;

// The cache's entry for `path`, read again when the file's stamp changed. The caller holds
// g_cacheMutex.
const CachedTemplate& Entry(const wchar_t* path, const TemplateFileStamp& stamp) {
    CachedTemplate& cached = g_cache[path];
    if (cached.doc == nullptr || !(cached.stamp == stamp)) {
        cached.doc = ParseTemplate(path);
        cached.stamp = stamp;
        ParseCachedFields(cached);
    }
    return cached;
}

} // namespace

// A file whose stamp cannot be taken is parsed every time and not cached.
std::unique_ptr<wxXmlDocument> TemplateDocument(const wchar_t* path) {
    TemplateFileStamp stamp;
    if (!StampTemplateFile(path, stamp)) {
        return ParseTemplate(path);
    }
    const std::lock_guard<std::mutex> lock(g_cacheMutex);
    return std::make_unique<wxXmlDocument>(*Entry(path, stamp).doc);
}

int TemplateDocumentAndFields(const wchar_t* path,
                              std::unique_ptr<wxXmlDocument>& doc,
                              MetadataNodesToSet& fields) {
    TemplateFileStamp stamp;
    if (!StampTemplateFile(path, stamp)) {
        doc = ParseTemplate(path);
        return CMetadataHelperBase::ParseMetadata(doc.get(), &fields, nullptr);
    }
    const std::lock_guard<std::mutex> lock(g_cacheMutex);
    const CachedTemplate& cached = Entry(path, stamp);
    doc = std::make_unique<wxXmlDocument>(*cached.doc);
    CarryOver(cached.fields, *cached.doc, *doc, fields);
    return cached.parsed;
}

} // namespace pdfxmp::detail
