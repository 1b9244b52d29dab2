// A parsed document that copies of a helper share, and the field records of those copies.
//
// Copies of a helper share their parsed documents, and each copy keeps its own field record
// into them. A node one copy destroys must never be followed by another, so every record that
// points into a shared document is attached to it, and a subtree is forgotten by all of them
// before it is destroyed. Records are kept in step at the moment of destruction rather than
// checked before each use: the checks would have to guard every getter, setter and host that
// reads a record directly, and a freed node's address can be taken by a new node, so a stale
// pointer cannot be told from a live one afterwards.
#pragma once

#include <pdfxmp/MetadataNodesToSet.h>

#include <memory>
#include <vector>

class CMetadataHelperBase;
class wxXmlDocument;
class wxXmlNode;

namespace pdfxmp::detail {

class SharedDocument {
public:
    // Takes ownership of `doc` (not null).
    explicit SharedDocument(wxXmlDocument* doc);
    ~SharedDocument();
    SharedDocument(const SharedDocument&) = delete;
    SharedDocument& operator=(const SharedDocument&) = delete;

    wxXmlDocument* Get() const;
    // A record of a helper that holds this document; detached before the helper lets go.
    void Attach(MetadataNodesToSet* record);
    void Detach(MetadataNodesToSet* record);

    // Clears every pointer into the subtree under `top` from `fields` and from each record
    // attached to a document `helper` holds. Called right before the subtree is destroyed.
    static void
    ForgetSubtree(CMetadataHelperBase& helper, MetadataNodesToSet& fields, const wxXmlNode* top);

private:
    std::unique_ptr<wxXmlDocument> m_doc;
    std::vector<MetadataNodesToSet*> m_records;
};

} // namespace pdfxmp::detail
