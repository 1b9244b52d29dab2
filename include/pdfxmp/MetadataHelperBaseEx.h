// CMetadataHelperBaseEx: validation and repair of a document's XMP packet against the PDF/A
// metadata rules of PDF/A-1, PDF/A-2, PDF/A-3 and PDF/A-4.
//
// The rules are read at run time from the template of the chosen part ("PDFA_XMP_1.xml" to
// "PDFA_XMP_4.xml" in the support-resources directory). The template and
// what was learnt from it are cached for the whole process and read again only when a
// validator is built for another mode.
//
// All validators of a process share one validation context: building a validator or calling
// ValidateMetadata binds that context to the instance, and destroying any validator unbinds
// it. Findings of a validation go to the bound instance's _WriteIssue callbacks; a repair is
// made only when fixing is on (DoFixing) and the callback consented.
//
// Nothing here is thread-safe, not even across instances: a process uses its validators from
// one thread at a time.
#pragma once

#include <pdfxmp/Export.h>
#include <pdfxmp/MetadataHelperBase.h>
#include <pdfxmp/ValidationMode.h>

#include <memory>
#include <string>
#include <vector>

namespace pdfxmp {
class CSchemaRegistry;
struct PdfaModeRow;
class ValidatorAccess;
} // namespace pdfxmp

// The form of a property's value as the packet holds it.
enum class ePropertyForm {
    kText,      // a simple value, as element content or as an attribute
    kSeq,       // an ordered array (rdf:Seq)
    kBag,       // an unordered array (rdf:Bag)
    kAlt,       // alternatives without languages (rdf:Alt)
    kLangAlt,   // a language alternative: rdf:Alt whose items carry xml:lang
    kStructure, // fields (rdf:parseType="Resource" or a nested rdf:Description)
};

// One piece of a property's value: the value of a simple property, an item of an array, or a
// field of a structure (also one inside an array item).
struct PropertyItem {
    std::string text;     // UTF-8
    std::string language; // an item of a language alternative: its xml:lang
    std::string field;    // a structure's field: its qualified name, "outer/inner" when nested
    unsigned index = 0;   // an array's item: its number from 1; 0 outside arrays
};

// A property with its whole value, as GetAllProperties lists it.
struct PropertyRead {
    std::string name; // qualified, as the packet writes it
    ePropertyForm form = ePropertyForm::kText;
    std::vector<PropertyItem> items;
};

class PDFXMP_EXPORT CMetadataHelperBaseEx : public CMetadataHelperBase {
public:
    // Binds to `db` like the base constructor of the same form (the metadata template is
    // loaded, the document's packet is not: load it with LoadMetaData and ParseMetadata before
    // validating), loads the PDF/A template of `mode` unless it is already cached, and writes
    // the mode's part and conformance into the metadata template. A missing or unreadable
    // PDF/A template is not an error: validation then knows no predefined schema.
    CMetadataHelperBaseEx(IPdfObjectDataBase* db, CPdfItem* metadataItem, eFileValidationMode mode);
    // As above, but no mode is chosen yet: for a validator whose mode is read from the packet
    // it loads. Call SelectMode once the mode is known, before validating.
    CMetadataHelperBaseEx(IPdfObjectDataBase* db, CPdfItem* metadataItem);
    // As above, except that the metadata template is read only when an operation first needs
    // it (see the base constructor of the same form); the mode's part and conformance are
    // written into it then. For a validator that mostly validates and reads, never building a
    // packet from the template.
    CMetadataHelperBaseEx(IPdfObjectDataBase* db, CPdfItem* metadataItem, DeferTemplate defer);
    // Binds to `db` and loads and parses the document's packet. No PDF/A template is loaded:
    // the instance validates against whatever template the process has cached, or none.
    CMetadataHelperBaseEx(IPdfObjectDataBase* db, bool unused);
    // Copies share the parsed documents (see the base class) and copy the registry deeply.
    // Neither binds the validation context.
    CMetadataHelperBaseEx(const CMetadataHelperBaseEx& other);
    CMetadataHelperBaseEx& operator=(const CMetadataHelperBaseEx& other);
    // Unbinds the validation context, whichever instance it was bound to.
    ~CMetadataHelperBaseEx() override;

    // Chooses the mode to validate against, as the mode constructor does: loads the PDF/A
    // template of `mode` unless it is cached and writes the mode's part and conformance into
    // the metadata template. The document's packet, loaded or not, is left as it is, so a
    // validator can load the packet first and take the mode from it.
    void SelectMode(eFileValidationMode mode);
    // Switches repairs on or off for the next ValidateMetadata; a validation already made is
    // not affected.
    void DoFixing(bool enable);

    // Validates the document's packet, repairing it where fixing is on and the host consents.
    // With `finalRepairs` the missing required properties are also reported (and added when
    // fixing) and the packet is parsed again afterwards. True when every step succeeded; false
    // when the packet's structure is unusable (no packet loaded, no x:xmpmeta/rdf:RDF that can
    // be made out), a repair failed, or the final parse did not understand the packet.
    // Repairs may remove nodes of the packet: pointers into it that the host kept (the field
    // record among them) are valid again only after a ParseMetadata.
    bool ValidateMetadata(bool finalRepairs);
    // Validates the loaded packet as one of an object of the document (a page's, an image's, a
    // font's) rather than the document's own: its wrapper, encoding and XML were checked when it
    // was loaded (LoadMetaData); in the modes whose part asks every metadata stream of the file
    // to conform (PDF/A-2 and -3) its properties are also checked, against the template, the
    // extension schemas of `documentPacket` (the document's own packet, whose schemas declare
    // properties for every packet of the file; null for none) and the packet's own, and
    // repaired where fixing is on. `documentPacket` is only read: nothing of it is reported or
    // repaired (hand over a copy when it must not change at all). Nothing asks for the
    // identification or the document's other required properties, which only the catalog's
    // packet carries. True when the packet's structure is usable (see ValidateMetadata), and
    // always in a mode that checks no properties.
    bool ValidateObjectMetadata(wxXmlDocument* documentPacket);
    // Applies the /Info rules of `mode`'s part, reporting what breaks them: where the part asks
    // /Info and the packet to agree (PDF/A-1), compares them when `packetRead` (a validation
    // made the packet usable), and checks every /Info string against the part's length limit.
    // Where the part deprecates /Info (PDF/A-4), reports an /Info beside a catalog without
    // /PieceInfo and every key but ModDate. Repairs where fixing is on, as
    // MatchDocInfoToMetadata does, and for PDF/A-4 removes each key whose value the packet
    // holds (run MatchDocInfoToMetadata first, which copies the values only /Info holds into
    // the packet), then /Info itself from the trailer when it is not allowed and holds nothing
    // but ModDate. Nothing for a part without /Info rules.
    void CheckDocInfoRules(eFileValidationMode mode, bool packetRead);

    // Builds the missing property `qualifiedName` holding `value` in the document's packet, in
    // the shape the template declares for it (for one it does not declare: the shape the
    // packet's own extension schema declares, else a simple value). `description` is the
    // rdf:Description to hold it; when null, the description of `rdfRoot` that declares the
    // property's namespace, or a new one declaring it appended to `rdfRoot`, is used and stored
    // in `description`. A simple
    // value goes in as an attribute when the description writes its properties so
    // (`attributeForm` then true); an array turns such a description's attributes into elements
    // first. Returns the property element, or the description for the attribute form; null when
    // nothing was built: a name without a prefix, a prefix whose namespace neither the
    // template, the last validation nor the description knows, or no description and no
    // rdf:RDF to put one in.
    wxXmlNode* GenerateMissedPropertyNode(wxString qualifiedName,
                                          wxString& value,
                                          wxXmlNode*& description,
                                          wxXmlNode* rdfRoot,
                                          bool& attributeForm) override;

    // Reads the property `name` ("dc:title", or a bare local name such as "title") of the
    // packet as the last ValidateMetadata found it: a simple value, or the first item of an
    // array, as UTF-8 bytes into `buffer` (at most *size - 1 bytes and a zero byte). The dates
    // (CreateDate, ModifyDate and MetadataDate, known by their local name whatever the prefix)
    // are given as PDF date strings. On success *size becomes the value's length (for a date,
    // its length plus 1). False when the property is absent (or was absent at the last
    // validation), a date does not read, or an argument is null; buffer and *size are then left
    // alone.
    bool GetPropertyValue(const char* name, char* buffer, unsigned long* size);
    // Writes the property `name`, creating it when the packet lacks it; a null or empty value
    // deletes it. Dates are given as PDF date strings (or as exact XMP dates). True when
    // written or deleted; a date that reads neither way is refused. A written packet is
    // stored back into the document when the helper is destroyed, at the latest. Works on the
    // packet of the last ValidateMetadata; a property created here is found by the next one.
    bool SetPropertyValue(const char* name, const char* value);
    // Reads the whole value of the property `name` (as for GetPropertyValue) as the last
    // ValidateMetadata found it: its form, and every item in document order (dates as the
    // packet writes them). A qualified value gives its rdf:value. False when the property is
    // absent or `name` is null; `form` and `items` are then left alone.
    bool GetPropertyItems(const char* name, ePropertyForm& form, std::vector<PropertyItem>& items);
    // Replaces the whole value of the property `name` by `items` (their text and, in a language
    // alternative, their language; the other members are not used): an array keeps its
    // container and gets exactly these items, a simple value takes the one item's text, and a
    // missing property is created as SetPropertyValue creates it, then filled. No items deletes
    // the property. False, with nothing changed, for a structure, for several items or a
    // language given to a simple value, for a language given to an array that is not a
    // language alternative, and where SetPropertyValue fails. The packet is written back as
    // for SetPropertyValue; a property created here is found by the next ValidateMetadata.
    bool SetPropertyItems(const char* name, const std::vector<PropertyItem>& items);
    // Every property of the document's packet, in document order, read from the packet as it
    // stands (the field record's rdf:RDF; no validation needed): the name as the packet writes
    // it, the form and the items as GetPropertyItems gives them. Properties of schemas nothing
    // declares are included. Empty when no packet is parsed.
    std::vector<PropertyRead> GetAllProperties();

protected:
    // The document's registry: what the last validation learnt from the packet (its extension
    // schemas, the properties present, what the repairs will write). Owned by the instance.
    std::unique_ptr<pdfxmp::CSchemaRegistry> m_registry;

private:
    // The validation steps reach the bound owner's object name and node generation through it.
    friend class pdfxmp::ValidatorAccess;

    // Writes the part and conformance of `mode` into the pdfaid properties of the metadata
    // template, so that a packet generated from it carries them; into a deferred template once
    // it is read.
    PDFXMP_LOCAL void CorrectMetadataTemplate(eFileValidationMode mode);
    PDFXMP_LOCAL void CheckInfoHoldsModDateOnly(const pdfxmp::PdfaModeRow& row);
    PDFXMP_LOCAL void BindValidationContext();
    PDFXMP_LOCAL bool RunValidationSteps();
};
