// The job layer of libpdfxmp-qpdf: what the pdfxmp command line does to one file, as an API.
// A Document is opened from a path, standard input or bytes; each job (Show, Validate, Sync,
// Regen, Fix, Get, Set) runs on it and returns its result; Save writes a document a job changed,
// safely; Revert works on a file's bytes. The command line runs the same jobs, and a result's
// `json` is the file's record of its --json output, so that every front end gives the same keys.
//
//     auto document = pdfxmp::job::Document::Open("in.pdf");
//     pdfxmp::job::ValidateResult verdict = pdfxmp::job::Validate(document, "2b");
//     pdfxmp::job::Sync(document);
//     document.Save(pdfxmp::job::SaveOptions::To("out.pdf"));
//
// The header uses standard C++ types only: text is UTF-8, an absent value is an empty optional.
// Every failure is an Error with a Kind; its text is one line naming the file and the reason, as
// the command line prints it, save that what it tells the caller to do is said in this API's
// terms (a forced save, a job asked to replace an unreadable packet), not the options of the
// command line. Nothing here prints. Jobs run one at a time in a process (the
// library's validation state is shared), on any number of documents in turn.
#pragma once

#include <pdfxmp-qpdf/Export.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pdfxmp::job {

class PDFXMP_QPDF_EXPORT Error : public std::runtime_error {
public:
    enum class Kind {
        kPasswordNeeded,   // an encrypted file opened without a password
        kPasswordWrong,    // an encrypted file opened with a password that is not its own
        kNotPdf,           // not a PDF, or one damaged beyond repair
        kUnreadablePacket, // a packet that cannot be read would be replaced (replaceUnreadable)
        kSigned,           // a signed file that cannot take the change as an incremental update
        kIo,               // a file could not be read or written
        kBadArgument,      // an unknown mode, a bad property name or value, a bad option
        kOther,            // anything else (the metadata could not be written)
    };
    Error(Kind kind, const std::string& message);
    Kind GetKind() const noexcept {
        return m_kind;
    }

private:
    Kind m_kind;
};

// ---- results ------------------------------------------------------------------------------

enum class Severity { kWarning = 1, kError = 2 };

// One finding of the checks: a problem of the metadata, with the rule it breaks.
struct Finding {
    Severity severity = Severity::kWarning;
    std::string check;     // the check's identifier
    std::string messageId; // the message's identifier
    std::vector<std::optional<std::string>> arguments;
    std::string text;                    // the message in words, as the command line shows it
    std::optional<std::string> property; // the property it concerns, when its message names one
    std::optional<std::string> clause;   // the clause of the standard, when it has one
    std::optional<std::string> standard; // "ISO 19005-2" and the like
    // The object whose packet it is about ("page 3, image Im1", "object 12 0"); none for the
    // document's own packet.
    std::optional<std::string> object;
};

// A well-known field on both sides.
struct Field {
    std::string key;                    // "title", "creatorTool"
    std::optional<std::string> infoKey; // "Title"; none when /Info has no such key
    std::string xmpProperty;            // "dc:title"
    std::optional<std::string> info;    // the /Info value; none: absent
    std::optional<std::string> xmp;     // the XMP value; none: absent
    bool differs = false;               // a finding says the two sides disagree
};

// The PDF/A conformance the packet claims.
struct PdfaClaim {
    std::string part;        // "1" to "4"
    std::string conformance; // "A", "B", "U", "E", "F"; empty for PDF/A-4's base level
    std::string revision;    // pdfaid:rev ("2020" for PDF/A-4); empty when absent
};

enum class PropertyForm { kText, kSeq, kBag, kAlt, kLangAlt, kStructure };

// One piece of a property's value: an array's item (`index` from 1), a language alternative's
// item (`language`), or a structure's field (`field`, "outer/inner" when nested).
struct PropertyItem {
    std::string text;
    std::string language;
    std::string field;
    unsigned index = 0;
};

// A property read or written by name.
struct Property {
    std::string name;
    bool present = false;
    PropertyForm form = PropertyForm::kText;
    std::optional<std::string> value; // a simple value (dates as PDF dates)
    std::vector<std::string> list;    // a Seq, Bag or Alt of simple items, in order
    // A language alternative: language → value, in the packet's order ("x-default" as written).
    std::vector<std::pair<std::string, std::string>> languages;
    std::vector<PropertyItem> items; // every item, whatever the form (structures included)
};

// One value that a job changed: a well-known field on one side, or (field "property", "packet",
// "dictionary", "pdfa") another part of the metadata.
struct Change {
    std::string field;
    bool inInfo = false; // the /Info side, else the XMP side
    std::string name;    // the /Info key or XMP property
    std::optional<std::string> before;
    std::optional<std::string> after;
};

// One value of the packet, by path ("dc:subject[2]"), that a repair removed, added or changed.
struct PacketChange {
    std::string path;
    std::optional<std::string> before;
    std::optional<std::string> after;
    std::optional<std::string> renamed; // its path now, when only its prefix changed
    std::optional<std::string> object;  // the object whose packet holds it, as Finding::object
};

// A packet of one of the document's objects (a page's, an image's, a font's...).
struct ObjectPacket {
    std::string object; // "page 3, image Im1", or "object 12 0" for one reached from no page
    std::string stream; // the metadata stream's object number and generation: "33 0"
    std::string packet; // "parsed", "not understood" or "unusable"
};

struct Verdict {
    std::string mode;                  // "2b"
    std::string modeSource;            // "option", "file" or "default"
    bool passed = false;               // no finding of severity 2 remains
    std::string text;                  // "metadata passes PDF/A-2B"
    std::optional<std::string> reason; // why it failed without a finding (no packet)
};

// What every job reports of its file.
struct JobResult {
    std::string file; // the document's name
    // "absent", "unusable", "not understood" or "parsed"; none when the job did not load it.
    std::optional<std::string> packet;
    std::vector<Finding> findings;
    std::vector<std::string> warnings; // qpdf's warnings and the job's own, one line each
    // The command line's exit status for this file: 0 clean, 1 findings or something left out
    // of step.
    int exitCode = 0;
    // The file's record of the command line's --json output: one JSON object. A writing job's is
    // taken when the job has run: it has no "output" (Save writes it).
    std::string json;
};

struct ShowResult : JobResult {
    std::vector<Field> fields;
    std::optional<PdfaClaim> pdfa;
    std::vector<Property> properties;        // every property of the packet
    std::optional<std::string> raw;          // the packet as stored; none without one
    std::vector<ObjectPacket> objectPackets; // the packets of the document's objects
};

struct ValidateResult : JobResult {
    Verdict verdict;
};

// Sync, Regen, Set and Fix.
struct ChangeResult : JobResult {
    std::vector<Change> changes;
    bool inStep = false; // nothing needed changing: Save leaves the file as it is
    // A packet that could not be read was replaced (replaceUnreadable): what was lost with it.
    std::optional<std::string> droppedPacket;
};

struct FixResult : ChangeResult {
    std::vector<PacketChange> packetChanges;
    Verdict verdict;                // of the repaired metadata
    std::vector<Finding> remaining; // what the repairs left
};

struct PropertiesResult : ChangeResult {
    std::vector<Property> properties; // Get: the values asked for; Set: the values written
};

struct RevertResult : JobResult {
    std::uint64_t keptBytes = 0;    // the file as it was before the update
    std::uint64_t removedBytes = 0; // the update taken off
};

// ---- documents ----------------------------------------------------------------------------

// How a changed document is written.
struct SaveOptions {
    std::optional<std::string> path; // the target; none: the input, replaced in place
    // True: the input's bytes plus an incremental update; false: a full rewrite; none: as the
    // command line does, an update for a signed file and a rewrite otherwise.
    std::optional<bool> incremental;
    // A signed file that cannot take an update is rewritten in full (breaking its signatures)
    // instead of refused.
    bool force = false;
    // A linearized file is written linearized again, unless this is false.
    bool keepLinearization = true;
    // In place: the original is kept beside the result under its name plus this suffix.
    std::optional<std::string> backupSuffix;

    static SaveOptions To(std::string target) {
        SaveOptions options;
        options.path = std::move(target);
        return options;
    }
    static SaveOptions InPlace() {
        return SaveOptions();
    }
};

struct SaveResult {
    std::string output;     // the target as named
    bool unchanged = false; // nothing changed: a copy of the input (in place: nothing) written
    std::vector<std::string> warnings;
};

// An open PDF. Movable, not copyable; a document moved from may only be assigned to or
// destroyed. A regular file is read in place and must stay as it is while the document is open
// (a file cut short meanwhile is refused when it is read or saved). Writing jobs change the
// document in memory; Save writes what they changed.
class PDFXMP_QPDF_EXPORT Document {
public:
    // Opens `path` ("-": standard input) with `password` (none: the empty user password).
    // Throws Error (kPasswordNeeded, kPasswordWrong, kNotPdf, kIo).
    static Document Open(const std::string& path,
                         const std::optional<std::string>& password = std::nullopt);
    // Opens the PDF held in `bytes`; `name` stands for it in messages.
    static Document FromBytes(std::string bytes,
                              const std::string& name = "<memory>",
                              const std::optional<std::string>& password = std::nullopt);
    Document(Document&& other) noexcept;
    Document& operator=(Document&& other) noexcept;
    ~Document();

    // The name used in messages, and the path as given.
    const std::string& Name() const;
    const std::string& Path() const;
    // The file carries a signature: a full rewrite would break it.
    bool IsSigned() const;
    // A writing job changed it since it was opened or last saved.
    bool HasChanges() const;

    // Writes the document after a writing job: to options.path, or in place (atomically, synced
    // to disk, read back before the input is replaced). A document no job changed is copied as
    // it is. Throws Error (kSigned, kIo, kBadArgument for a target that cannot be used).
    SaveResult Save(const SaveOptions& options);

    struct State;

private:
    explicit Document(std::unique_ptr<State> state);
    friend State& StateOf(Document& document);
    std::unique_ptr<State> m_state;
};

// ---- jobs ---------------------------------------------------------------------------------

// The well-known fields of /Info and XMP side by side with the findings of comparing them, the
// PDF/A claim, every property and (unless options.raw is off) the packet as stored. Changes
// nothing.
struct ShowOptions {
    bool raw = true; // the packet as stored, in `raw` and the record (a copy of its bytes)
};
PDFXMP_QPDF_EXPORT ShowResult Show(Document& document, const ShowOptions& options = {});

// Validates the metadata against the PDF/A rules of `mode` ("1b" ... "4f", any case), or of the
// file's own PDF/A identification, or PDF/A-2B. Changes nothing. Throws kBadArgument for an
// unknown mode.
PDFXMP_QPDF_EXPORT ValidateResult Validate(Document& document,
                                           const std::optional<std::string>& mode = std::nullopt);

struct SyncOptions {
    bool preferInfo = false;        // where the two sides disagree, /Info wins
    bool replaceUnreadable = false; // a packet that cannot be read is replaced from /Info
};
// Brings /Info and XMP into agreement. Throws kUnreadablePacket when the packet cannot be read
// (and replaceUnreadable is off): the document is then unchanged.
PDFXMP_QPDF_EXPORT ChangeResult Sync(Document& document, const SyncOptions& options = {});

struct RegenOptions {
    bool removePdfaLabel = false;
    bool preferInfo = false;
    bool replaceUnreadable = false;
};
// Regenerates the packet from what it holds and /Info (a new one from /Info when there is none).
PDFXMP_QPDF_EXPORT ChangeResult Regen(Document& document, const RegenOptions& options = {});

// Repairs the metadata for `mode` and returns the repairs and the report of the repaired
// metadata. Throws kBadArgument for an unknown mode, kUnreadablePacket as Sync.
PDFXMP_QPDF_EXPORT FixResult Fix(Document& document,
                                 const std::string& mode,
                                 bool replaceUnreadable = false);

// The properties named ("dc:title", "xmp:CreateDate"); an absent one is listed as not present.
// Throws kBadArgument for a name that is no property name.
PDFXMP_QPDF_EXPORT PropertiesResult Get(Document& document, const std::vector<std::string>& names);

// One edit of Set: a simple value (empty: delete the property), or the whole list of an array.
struct PropertyEdit {
    std::string name;
    std::optional<std::string> value;
    std::optional<std::vector<std::string>> list;
    std::optional<std::string> language; // a language alternative's item: "en", "x-default"

    static PropertyEdit Value(std::string name, std::string value) {
        PropertyEdit edit;
        edit.name = std::move(name);
        edit.value = std::move(value);
        return edit;
    }
    static PropertyEdit List(std::string name, std::vector<std::string> items) {
        PropertyEdit edit;
        edit.name = std::move(name);
        edit.list = std::move(items);
        return edit;
    }
};
// Writes properties by name, keeping /Info in step. Throws kBadArgument for a bad name or value.
PDFXMP_QPDF_EXPORT PropertiesResult Set(Document& document,
                                        const std::vector<PropertyEdit>& edits,
                                        bool replaceUnreadable = false);

// Removes the last incremental update pdfxmp appended to the file at `path`, writing the result
// as `options` say (incremental and keepLinearization do not apply). Throws Error.
PDFXMP_QPDF_EXPORT RevertResult Revert(const std::string& path, const SaveOptions& options);

} // namespace pdfxmp::job
