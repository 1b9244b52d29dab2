// CMetadataHelperBase: the XMP metadata of one open PDF document.
//
// A helper is bound for its whole life to the object database a host opened; it must be
// destroyed while that database is alive. It owns exactly two parsed XML documents, the
// document's packet and the metadata template, and nothing it obtains from the database.
// Objects it creates for the document (a new /Info dictionary, a new metadata stream) are
// handed to the database as the object of a new indirect object.
//
// Findings are reported through the four protected _WriteIssue callbacks (severity, check
// identifier, message identifier, arguments; see IssueIds.h). The base class accepts every
// finding and reports nothing; a host derives and overrides them. A callback's result is the
// host's consent to repair what it reports.
//
// Nothing here is thread-safe: use a helper and its document from one thread at a time.
#pragma once

#include <pdfxmp/Export.h>
#include <pdfxmp/MetadataNodesToSet.h>
#include <pdfxmp/PdfDatabase.h>
#include <pdfxmp/PdfObjects.h>
#include <pdfxmp/SystemTime.h>

#include <wx/string.h>

#include <memory>
#include <string>

class wxXmlDocument;
class wxXmlNode;
class IPDFAProgress; // the host's progress interface; accepted and never used

namespace pdfxmp::detail {
class IssueSink;
class PacketLoader;
class PacketWriter;
class DocInfoMatcher;
class SharedDocument;
} // namespace pdfxmp::detail

class PDFXMP_EXPORT CMetadataHelperBase {
public:
    // Binds to `db` and loads the metadata template "metadata.xml" from the support-resources
    // directory. The document's packet is not loaded; `metadataItem` (the catalog's /Metadata
    // value, or null) is kept as the metadata object.
    CMetadataHelperBase(IPdfObjectDataBase* db, CPdfItem* metadataItem);
    // The same, except that "metadata.xml" is read only when an operation first needs it: a
    // packet built from the template, a write into a new stream, the template's accessors
    // below. Until then m_templateDoc is null and m_templateFields empty; a derived class
    // that reads them directly calls GetTemplateSchemasDoc() first. For a caller that mostly
    // only reads.
    struct DeferTemplate {};
    CMetadataHelperBase(IPdfObjectDataBase* db, CPdfItem* metadataItem, DeferTemplate);
    // Binds to `db`, and loads and parses the document's packet. The template is not loaded.
    // The bool is not used. The findings of that load reach this class's own callbacks, since
    // a derived class's overrides are not active while the base is constructed: a host that
    // wants them calls LoadMetaData (and ParseMetadata) again once the helper is built.
    CMetadataHelperBase(IPdfObjectDataBase* db, bool unused);
    // Copies share the two parsed documents with their source; the documents are destroyed
    // with the last helper that holds them. Each copy has its own field records; a node that
    // one copy destroys is cleared from the records of all of them. A record copied out of a
    // helper (rather than reached through GetMetadataFields) is not kept in step.
    CMetadataHelperBase(const CMetadataHelperBase& other);
    CMetadataHelperBase& operator=(const CMetadataHelperBase& other);
    // Writes the packet back first when SetPropertyValue changed it and it was not written.
    virtual ~CMetadataHelperBase();

    // ---- document and /Info ----------------------------------------------------------------
    // The document's parsed packet, or null. Owned by the helper.
    wxXmlDocument* GetLoadedMetadataXmlDocument();
    // The document packet's field record (owned by the helper).
    MetadataNodesToSet* GetMetadataFields();
    // True when the packet carries a PDF/A identification (any part and conformance).
    bool IsPDFA1b();
    // The /Info dictionary looked up afresh, or null. Owned by the database.
    CPdfDictionary* GetDocInfoDict();
    // Reads /Info `key` (without the slash) as text. False when there is no /Info or no such
    // key; true with an empty value when the key holds something other than a string or only
    // white space. `isUnicode` (may be null) tells whether the string is stored as UTF-16BE;
    // it is left alone when the key holds no string.
    bool GetDocInfoField(const char* key, std::wstring& value, bool* isUnicode);
    // Writes /Info `key`, creating /Info when the document has none. An empty value removes
    // the key; a key holding something other than a string is left alone. `asAnsi` selects
    // the 8-bit form, else the Unicode form.
    void SetDocInfoField(const char* key, const std::wstring& value, bool asAnsi);

    // ---- loading and parsing ---------------------------------------------------------------
    // Resolves `metadataItem`, checks the packet wrapper and parses the XML into the document
    // packet. False when the item does not resolve, is not a stream, holds no locatable XMP,
    // or the XML has no root element. Reports: WrongReference, HasFilter, the wrapper
    // findings of CheckPacketProperties, XMLCorrupted.
    // Invalidates: once parsing starts, the previous document packet is destroyed and the
    // document's field record emptied, so every node pointer taken from either (and from
    // GetLoadedMetadataXmlDocument) is dangling; parse the new packet into the record again.
    bool LoadMetaData(CPdfItem* metadataItem);
    // Fills `fields` from `doc`: 1 when the packet's structure was understood, else 0.
    // `progress` is not used. Every pointer of `fields` is cleared first: what it pointed at
    // before is forgotten, and properties `doc` lacks come back null.
    static int
    ParseMetadata(wxXmlDocument* doc, MetadataNodesToSet* fields, IPDFAProgress* progress);

    // ---- template --------------------------------------------------------------------------
    // Loads the template at `path`: true when it exists, has a root and parses.
    // Invalidates: the previous template and every pointer into it (the template's field
    // record is emptied and refilled from the new template).
    bool LoadMetadataTemplate(const wchar_t* path);
    // The template, read first by a helper built with DeferTemplate.
    wxXmlDocument* GetTemplateSchemasDoc();
    MetadataNodesToSet* GetTemplateMetadataFields();

    // ---- write-back ------------------------------------------------------------------------
    // Wraps serialised XML into an XMP packet: processing instructions removed, the xpacket
    // header, ten lines of padding and the writable trailer.
    static void PackMetadata(wxString& xml);
    // Serialises the document's packet (`useDocumentPacket`) or the template and writes it
    // into the metadata stream `metadataItem`, or into a new stream referenced under
    // "Metadata" from object `rootObjectNumber` (0: the catalog). Returns the stream written,
    // owned by the database, or null when nothing was written.
    CPdfItem* ApplyMetadataObject(CPdfItem* metadataItem,
                                  unsigned int rootObjectNumber,
                                  bool useDocumentPacket);
    // Writes the document's packet back into the metadata object; true when written.
    bool ApplyMetadataObject();

    // ---- dates -----------------------------------------------------------------------------
    // «YYYY-MM-DDThh:mm:ssZ» from a clock reading.
    static std::string FormatSystemToMetaDate(SYSTEMTIME& time);

    // ---- well-known fields -----------------------------------------------------------------
    // Each empties `value`; true when the property exists in the packet, whatever its value.
    bool GetTitle(std::wstring& value);
    bool GetSubject(std::wstring& value);
    bool GetAuthor(std::wstring& value);
    bool GetKeywords(std::wstring& value);
    bool GetCreator(std::wstring& value);
    bool GetProducer(std::wstring& value);
    bool GetDocumentID(std::wstring& value);
    // Dates as PDF date strings; empty when the XMP date does not convert.
    bool GetCreationDate(std::wstring& value);
    bool GetModDate(std::wstring& value);

    // ---- /Info and XMP in step -------------------------------------------------------------
    // Compares and reconciles /Info with the packet (metadataParsed) or the template. Always
    // true. Reports DocInfoAndMetadataValuesNotSync, DocInfoUnicodeEncoding, ProhibitedValue,
    // DocInfoMangledTextKept, DocInfoMangledTextCopied, DocInfoCharactersRemoved, DocInfoTextCut,
    // DocInfoWrongValueShape, DocInfoValueNotText. Only what disagrees is written; a document in
    // step is left as it is. Invalidates: what the setters it calls invalidate, in the record it
    // writes to.
    bool MatchDocInfoToMetadata(bool metadataParsed, bool preferDocInfo);
    // As MatchDocInfoToMetadata, for a caller that writes the packet back whatever the matching
    // finds (RegenMetadata): a parsed packet without xmpMM:DocumentID gets one even when it is
    // otherwise in step, and with it the stamp of a changed document. Always true.
    bool MatchDocInfoForRewrite(bool metadataParsed, bool preferDocInfo);
    // Stamps the document as changed by an edit made outside the matching (a property written
    // by name): xmp:ModifyDate and xmp:MetadataDate become the time of the call, the packet gets
    // a fresh xmpMM:InstanceID, and /Info ModDate and the catalog's /PieceInfo stamp take the
    // same time (/Info ModDate when /Info has one, or takes new keys: not in a PDF 2.0 file).
    // Works on the document's field record, whatever the fixing setting: parse the packet into
    // it first. Invalidates: what the three setters invalidate.
    void StampModification();
    // Reloads the packet, reconciles it with /Info and writes it back; true when written.
    // Invalidates: as LoadMetaData (the packet is loaded afresh), then as the setters and
    // DeletePDFALabel.
    bool RegenMetadata(bool removePdfaLabel, bool preferDocInfo);
    // Removes the PDF/A identification from the document's packet or the template: the
    // rdf:Description that declares the pdfaid schema, or, when that description also holds
    // properties of other schemas, only its pdfaid properties and declaration. True when
    // something was removed; the record then claims no PDF/A identification either
    // (IsPDFA1b false for the document's packet).
    // Invalidates: the removed description or pdfaid elements; the record's pointers to them
    // are cleared, pointers held elsewhere dangle.
    bool DeletePDFALabel(bool fromDocument);
    // Stamps an existing /PieceInfo /LastModified string of the catalog; 1 when changed.
    int ChangeLastModificationDate(const std::string& pdfDate);

protected:
    // ---- issue callbacks -------------------------------------------------------------------
    // All texts are owned by the caller and valid only during the call; any may be null.
    // The result is the host's consent to repair the finding.
    virtual bool _WriteIssue(int severity,
                             const wchar_t* checkId,
                             const wchar_t* messageId,
                             const wchar_t* clause,
                             const wchar_t* standard);
    virtual bool _WriteIssue1(int severity,
                              const wchar_t* checkId,
                              const wchar_t* messageId,
                              const wchar_t* arg1,
                              const wchar_t* clause,
                              const wchar_t* standard);
    virtual bool _WriteIssue2(int severity,
                              const wchar_t* checkId,
                              const wchar_t* messageId,
                              const wchar_t* arg1,
                              const wchar_t* arg2,
                              const wchar_t* clause,
                              const wchar_t* standard);
    virtual bool _WriteIssue3(int severity,
                              const wchar_t* checkId,
                              const wchar_t* messageId,
                              const wchar_t* arg1,
                              const wchar_t* arg2,
                              const wchar_t* arg3,
                              const wchar_t* clause,
                              const wchar_t* standard);
    // Builds a missing property node holding `value` and returns it (owned by the tree), or
    // null. The base form builds a well-known property in `description` (or, when that is null,
    // in a description of the property's schema that it finds or adds under `rdfRoot`), with
    // its namespace declared; it builds nothing for an empty value or an unknown name. An
    // override that builds the property as an attribute of its description sets
    // `attributeForm`; the base form builds elements only and leaves it as it is.
    virtual wxXmlNode* GenerateMissedPropertyNode(wxString qualifiedName,
                                                  wxString& value,
                                                  wxXmlNode*& description,
                                                  wxXmlNode* rdfRoot,
                                                  bool& attributeForm);

    // Checks the xpacket wrapper of `packet` and replaces its header by an XML declaration.
    // False when no XML could be located.
    bool CheckPacketProperties(std::string& packet);

    // What CheckRDFDescription gathers across the descriptions of one packet.
    struct CDescriptionFields {
        bool m_pdfaIdFound = false;
        wchar_t m_part = L' ';
        wchar_t m_conformance = L' ';
        // One bit per known schema (in the library's schema order) whose properties an
        // earlier description holds: that description keeps the schema against later ones
        // that only declare its namespace.
        unsigned m_schemasHeld = 0;
        // The last accepted part and conformance of any description, and whether some
        // description holds both: tools that write one property per description (pikepdf)
        // split the identification, which is then read whole across the descriptions.
        wchar_t m_anyPart = L' ';
        wchar_t m_anyConformance = L' ';
        bool m_pairInOneDescription = false;
    };
    static int CheckRDFDescription(MetadataNodesToSet* fields,
                                   wxXmlNode* description,
                                   CDescriptionFields& found);

    // ---- setters: change the tree of the record passed in ----------------------------------
    // An empty value removes the property; a missing property is handed to
    // GenerateMissedPropertyNode. Values are stored as given (dates as XMP dates).
    // Invalidates: an empty value destroys the property element (the record's entry is
    // cleared); a new text replaces the element's children (the text node and whatever else
    // stood in it); SetAuthor with a value other than the items joined destroys the items
    // after the first. The record's pointers stay valid; pointers held elsewhere into the
    // destroyed nodes dangle.
    void SetCreateDate(MetadataNodesToSet* fields, wxString& value);
    void SetCreatorTool(MetadataNodesToSet* fields, wxString& value);
    void SetModifyDate(MetadataNodesToSet* fields, wxString& value);
    void SetMetadataDate(MetadataNodesToSet* fields, wxString& value);
    void SetKeywords(MetadataNodesToSet* fields, wxString& value);
    void SetProducer(MetadataNodesToSet* fields, wxString& value);
    void SetDocumentID(MetadataNodesToSet* fields, wxString& value);
    void SetInstanceID(MetadataNodesToSet* fields, wxString& value);
    void SetTitle(MetadataNodesToSet* fields, wxString& value);
    void SetSubject(MetadataNodesToSet* fields, wxString& value);
    void SetAuthor(MetadataNodesToSet* fields, wxString& value);

    IPdfObjectDataBase* m_database;
    CPdfIndirectObject* m_rootObject;
    CPdfDictionary* m_docInfo;
    wxXmlDocument* m_metadataDoc;
    MetadataNodesToSet m_metadataFields;
    wxXmlDocument* m_templateDoc;
    MetadataNodesToSet m_templateFields;
    CPdfItem* m_metadataObject;
    bool m_doFixing;
    std::string m_objectName;
    bool m_modified;

private:
    // The internal units that implement this class's operations.
    friend class pdfxmp::detail::IssueSink;
    friend class pdfxmp::detail::PacketLoader;
    friend class pdfxmp::detail::PacketWriter;
    friend class pdfxmp::detail::DocInfoMatcher;
    friend class pdfxmp::detail::SharedDocument;

    // Replace the document packet or the template (null destroys it). Every document is held
    // by shared ownership so that copies of a helper can share it; m_metadataDoc and
    // m_templateDoc always equal the documents held here, and m_metadataFields and
    // m_templateFields are attached to them.
    PDFXMP_LOCAL void ReplaceMetadataDoc(wxXmlDocument* doc);
    PDFXMP_LOCAL void ReplaceTemplateDoc(wxXmlDocument* doc);
    // Holds the documents `other` holds, its records attached to them.
    PDFXMP_LOCAL void ShareDocuments(const CMetadataHelperBase& other);
    PDFXMP_LOCAL void ReleaseDocuments();
    // Reads "metadata.xml" when the constructor deferred it and nothing has been read since,
    // then makes the change to it that CorrectTemplateOnceRead left pending.
    PDFXMP_LOCAL void LoadDeferredTemplate();

protected:
    // A change to the template's record, given the value it was asked with.
    using TemplateCorrection = void (*)(MetadataNodesToSet& templateFields, int value);
    // Makes `correction` now when the template is read (or none is deferred), else when the
    // deferred template is first read: a helper that never needs the template never reads it.
    PDFXMP_LOCAL void CorrectTemplateOnceRead(TemplateCorrection correction, int value);

private:
    std::shared_ptr<pdfxmp::detail::SharedDocument> m_metadataDocOwner;
    std::shared_ptr<pdfxmp::detail::SharedDocument> m_templateDocOwner;
    bool m_templateDeferred = false;
    TemplateCorrection m_pendingCorrection = nullptr;
    int m_pendingCorrectionValue = 0;
};

// Loads the document's packet, reconciles it with /Info and writes the packet back, all in one
// call (fixing on, every finding accepted). 1 when a metadata stream was written, else 0.
// A packet that is present but cannot be loaded or whose structure is not understood is
// replaced by a new one built from /Info and the template: all its content goes, its PDF/A
// identification included, and the result is still 1. A host that must not lose such a packet
// checks first: a helper built with the bool constructor whose LoadMetaData and ParseMetadata
// of the catalog's /Metadata succeed (GetLoadedMetadataXmlDocument not null, ParseMetadata 1)
// is safe to sync; otherwise the host decides, for example by asking the user.
// A document already in step is written back unchanged: no value, date or identifier moves.
extern "C" PDFXMP_EXPORT int SyncMetadataDocInfo(IPdfObjectDataBase* db);
