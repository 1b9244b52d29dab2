// Metadata helpers that record the library's findings instead of dropping them, for the command
// line to print: one over the plain helper, one over the validator.
#pragma once

#include "FindingArgs.h"
#include "InternedText.h"

#include <pdfxmp/MetadataHelperBase.h>
#include <pdfxmp/MetadataHelperBaseEx.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pdfxmp::cli {

// The identifiers and rule texts are interned: they repeat from finding to finding. The
// arguments are kept compactly (a finding of a large packet is often one of hundreds of
// thousands).
struct Finding {
    int severity = 0;
    InternedText checkId;
    InternedText messageId;
    // A null argument is recorded as no value.
    FindingArgs args;
    std::optional<InternedText> clause;
    std::optional<InternedText> standard;
    // The object whose packet it is about ("page 3, image Im1"); none for the document's packet.
    std::optional<std::string> object;
};

// The findings of a run, in the order they were made. A packet of a few hundred thousand
// unknown elements gives as many findings: a deque grows by whole blocks, where a vector would
// hold its old and its doubled copy at once when it grows.
using Findings = std::deque<Finding>;

// What became of the document's packet.
enum class PacketState {
    kAbsent,   // the catalog has no /Metadata entry
    kUnusable, // the entry gave no packet the library could load
    kLoaded,   // loaded, but its structure was not understood
    kParsed,   // loaded and parsed into the field record
};

// True for a finding of the matching that leaves a field out of step (a property of the wrong
// shape, an /Info value that is no text): a writing command then exits 1.
bool LeavesFieldOutOfStep(const Finding& finding);

// The finding a callback received.
Finding MakeFinding(int severity,
                    const wchar_t* checkId,
                    const wchar_t* messageId,
                    std::initializer_list<const wchar_t*> args,
                    const wchar_t* clause,
                    const wchar_t* standard);

// The catalog's /Metadata item, or null.
CPdfItem* CatalogMetadataItem(CPdfIndirectObject* rootObject);

// Records every finding and accepts it: the command line repairs what the library can repair
// whenever it runs with fixing on, and never when fixing is off.
template <class Base> class RecordingHelper : public Base {
public:
    using Base::Base;

    void SetFixing(bool on) {
        this->m_doFixing = on;
    }
    // Loads and parses the catalog's /Metadata packet, reporting its findings.
    PacketState LoadDocumentPacket() {
        return LoadPacket(CatalogMetadataItem(this->m_rootObject));
    }
    // Loads and parses the packet of the metadata stream `item` (null: none) as the helper's
    // packet, reporting its findings.
    PacketState LoadPacket(CPdfItem* item) {
        if (item == nullptr) {
            return PacketState::kAbsent;
        }
        // The record must not keep pointers into a document the load replaces.
        this->m_metadataFields = MetadataNodesToSet();
        if (!this->LoadMetaData(item)) {
            return PacketState::kUnusable;
        }
        if (this->ParseMetadata(this->m_metadataDoc, &this->m_metadataFields, nullptr) == 0) {
            return PacketState::kLoaded;
        }
        return PacketState::kParsed;
    }

    const Findings& GetFindings() const {
        return m_findings;
    }
    Findings TakeFindings() {
        return std::move(m_findings);
    }

protected:
    bool _WriteIssue(int severity,
                     const wchar_t* checkId,
                     const wchar_t* messageId,
                     const wchar_t* clause,
                     const wchar_t* standard) override {
        return Record(MakeFinding(severity, checkId, messageId, {}, clause, standard));
    }
    bool _WriteIssue1(int severity,
                      const wchar_t* checkId,
                      const wchar_t* messageId,
                      const wchar_t* arg1,
                      const wchar_t* clause,
                      const wchar_t* standard) override {
        return Record(MakeFinding(severity, checkId, messageId, {arg1}, clause, standard));
    }
    bool _WriteIssue2(int severity,
                      const wchar_t* checkId,
                      const wchar_t* messageId,
                      const wchar_t* arg1,
                      const wchar_t* arg2,
                      const wchar_t* clause,
                      const wchar_t* standard) override {
        return Record(MakeFinding(severity, checkId, messageId, {arg1, arg2}, clause, standard));
    }
    bool _WriteIssue3(int severity,
                      const wchar_t* checkId,
                      const wchar_t* messageId,
                      const wchar_t* arg1,
                      const wchar_t* arg2,
                      const wchar_t* arg3,
                      const wchar_t* clause,
                      const wchar_t* standard) override {
        return Record(
            MakeFinding(severity, checkId, messageId, {arg1, arg2, arg3}, clause, standard));
    }

private:
    bool Record(Finding finding) {
        m_findings.push_back(std::move(finding));
        return true;
    }

    Findings m_findings;
};

// The plain helper, built with the constructor that loads neither the packet nor, until an
// operation needs it (a packet built from it, a write), the metadata template: show and the
// other readers never parse the template. A base class constructor cannot reach this class's
// callbacks, so packets are loaded afterwards, by LoadDocumentPacket() or by the library's own
// operations, for their findings to be seen.
class ReportingHelper : public RecordingHelper<CMetadataHelperBase> {
public:
    explicit ReportingHelper(IPdfObjectDataBase* db)
        : RecordingHelper<CMetadataHelperBase>(db, nullptr, DeferTemplate{}) {
    }
};

// The validator of one mode, built the same way (validate and the readers never build a packet
// from the template, so most runs never read it); it also reads and writes properties by name.
class ValidatingHelper : public RecordingHelper<CMetadataHelperBaseEx> {
public:
    ValidatingHelper(IPdfObjectDataBase* db, eFileValidationMode mode)
        : RecordingHelper<CMetadataHelperBaseEx>(db, nullptr, DeferTemplate{}) {
        SelectMode(mode);
    }
    // No mode yet: SelectMode chooses it, after the packet is loaded if it comes from there.
    explicit ValidatingHelper(IPdfObjectDataBase* db)
        : RecordingHelper<CMetadataHelperBaseEx>(db, nullptr, DeferTemplate{}) {
    }
    // Serialises the packet into the document's metadata stream; true when written.
    bool WriteBack() {
        return ApplyMetadataObject();
    }
};

// A recording helper whose missing properties are created by the validator: a value that only
// /Info holds reaches the packet (a dc:title for /Info Title), in the shape the PDF/A template
// of the document's own part declares. For the commands that reconcile /Info with the packet.
// The validator (and its template) is made at the first missing property only.
class PropertyCreatingHelper : public ReportingHelper {
public:
    explicit PropertyCreatingHelper(IPdfObjectDataBase* db);
    ~PropertyCreatingHelper() override;

protected:
    wxXmlNode* GenerateMissedPropertyNode(wxString qualifiedName,
                                          wxString& value,
                                          wxXmlNode*& description,
                                          wxXmlNode* rdfRoot,
                                          bool& flag) override;

private:
    std::unique_ptr<CMetadataHelperBaseEx> m_creator;
};

} // namespace pdfxmp::cli
