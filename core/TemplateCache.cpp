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

#include <array>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace pdfxmp::detail {

namespace {

// Where a record points in a template: each pointer as the preorder position of its node in
// the document (counted from the document node, 1 for it), 0 for a null pointer. A copy of the
// document has its nodes at the same positions.
struct RecordPlaces {
    std::array<std::size_t, 6> nodeFields{};
    std::array<std::size_t, kWellKnownPropertyCount> properties{};
    std::array<std::size_t, kWellKnownPropertyCount> owners{};
    std::size_t nodeCount = 0;
};

struct CachedTemplate {
    TemplateFileStamp stamp;
    std::unique_ptr<wxXmlDocument> doc;
    // ParseMetadata of doc into a fresh record, its result, and where it points.
    MetadataNodesToSet fields;
    int parsed = 0;
    RecordPlaces places;
};

// Calls `visit` on every node of `doc`, document node first, in document order, without
// recursion.
template <class Visit> void VisitInPreorder(const wxXmlDocument& doc, Visit visit) {
    wxXmlNode* node = doc.GetDocumentNode();
    while (node != nullptr) {
        visit(node);
        if (node->GetChildren() != nullptr) {
            node = node->GetChildren();
            continue;
        }
        while (node != nullptr && node->GetNext() == nullptr) {
            node = node->GetParent();
        }
        node = node != nullptr ? node->GetNext() : nullptr;
    }
}

RecordPlaces PlacesOf(const wxXmlDocument& doc, const MetadataNodesToSet& fields) {
    std::map<const wxXmlNode*, std::size_t> positions;
    VisitInPreorder(doc, [&positions](const wxXmlNode* node) {
        positions.emplace(node, positions.size() + 1);
    });
    auto place = [&positions](const wxXmlNode* node) {
        auto found = positions.find(node);
        return found != positions.end() ? found->second : 0;
    };
    RecordPlaces places;
    places.nodeCount = positions.size();
    const auto nodeFields = AllNodeFields(fields);
    for (std::size_t i = 0; i < nodeFields.size(); ++i) {
        places.nodeFields[i] = place(*nodeFields[i]);
    }
    const auto entries = AllEntries(fields);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        places.properties[i] = place(entries[i]->m_propertyNode);
        places.owners[i] = place(entries[i]->m_ownerDescription);
    }
    return places;
}

void ParseCachedFields(CachedTemplate& cached) {
    cached.fields = MetadataNodesToSet();
    cached.parsed = CMetadataHelperBase::ParseMetadata(cached.doc.get(), &cached.fields, nullptr);
    cached.places = PlacesOf(*cached.doc, cached.fields);
}

// `fields` pointing into `copy`, a copy of the cached document, where the cached record points
// into the original; the identification is taken only when the parse found one, as
// ParseMetadata does.
void CarryOver(const CachedTemplate& cached,
               const wxXmlDocument& copy,
               MetadataNodesToSet& fields) {
    std::vector<wxXmlNode*> nodes;
    nodes.reserve(cached.places.nodeCount + 1);
    nodes.push_back(nullptr); // position 0: no node
    VisitInPreorder(copy, [&nodes](wxXmlNode* node) {
        nodes.push_back(node);
    });
    auto at = [&nodes](std::size_t place) {
        return place < nodes.size() ? nodes[place] : nullptr;
    };
    const auto nodeFields = AllNodeFields(fields);
    for (std::size_t i = 0; i < nodeFields.size(); ++i) {
        *nodeFields[i] = at(cached.places.nodeFields[i]);
    }
    const auto entries = AllEntries(fields);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i]->m_propertyNode = at(cached.places.properties[i]);
        entries[i]->m_ownerDescription = at(cached.places.owners[i]);
    }
    if (cached.fields.m_hasPdfaId) {
        fields.m_hasPdfaId = true;
        fields.m_pdfaPart = cached.fields.m_pdfaPart;
        fields.m_pdfaConformance = cached.fields.m_pdfaConformance;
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
    CarryOver(cached, *doc, fields);
    return cached.parsed;
}

} // namespace pdfxmp::detail
