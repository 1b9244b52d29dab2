// The matching of /Info with the XMP packet, key by key (MatchDocInfoToMetadata).
//
// Both sides are read, disagreements are reported, one value per key is chosen by the mode,
// and with fixing on and the host's consent the chosen value is written to both sides. The
// XMP side is always read from the document's own record; writes go to the target record: the
// document's when its packet was parsed, else the template's, which then becomes the new packet.
//
// Nothing is made up and nothing settled is touched: a side that already holds the chosen value
// keeps its bytes, a date no side can read is not replaced by the current time, and the
// modification dates, the last-modified stamp and a fresh instance identifier are written only
// when something else changed (or the two modification dates disagree). A run on a document
// in step therefore changes nothing, and a second run after a repair changes nothing either.
//
// A PDF 2.0 file, or one that claims a part whose /Info may hold ModDate alone (PDF/A-4), gets
// no new /Info key; for the latter every key but ModDate is reported (and left where it is).
//
// The proceed flag is the host's standing consent. It starts true; every mismatch report and
// the ModDate unusable-date report replace it with the callback's answer, which then governs
// every later repair of the same call. The CreationDate unusable-date report governs only its
// own repair; the other reports (encoding, damaged text, removed characters, cut text, wrong
// shape, value not text, a key beside ModDate) never change it. With fixing off nothing is written,
// whatever the callbacks answer.
#pragma once

#include "core/WellKnownProperties.h"

#include <pdfxmp/IssueIds.h>
#include <pdfxmp/MetadataHelperBase.h>

#include <string>

namespace pdfxmp::detail {

class DocInfoMatcher {
public:
    // `packetRewritten`: the caller writes the packet back in any case (regen).
    DocInfoMatcher(CMetadataHelperBase& helper,
                   bool metadataParsed,
                   bool preferDocInfo,
                   bool packetRewritten = false);
    void Run();
    // Only the stamp of a changed document, for an edit the matching did not make.
    void StampChanged();

private:
    using Setter = void (CMetadataHelperBase::*)(MetadataNodesToSet*, wxString&);

    // One text key: the XMP entry (its row of the well-known properties gives the /Info key,
    // which is also the key's name in reports; the entry's qualified name is the property's
    // name in reports) and its setter.
    struct TextKey {
        MetadataNodeEntry MetadataNodesToSet::*entry;
        Setter setter;
    };
    static const TextKey kTextKeys[];
    // The dates are handled after this many text keys (after Subject, before Creator); the order
    // matters because consent carries from one key to the next.
    static constexpr std::size_t kTextKeysBeforeDates = 3;

    // One side of a key as the matching sees it: blank text reads as empty on both sides.
    struct Side {
        bool held = false;    // the /Info key or the XMP property exists
        std::wstring value;   // its text; for a date key, the PDF date form
        bool damaged = false; // it holds U+FFFD, or came from packet bytes that were not UTF-8
        bool infoIsUnicode = false; // /Info only: the string is stored as UTF-16
    };

    // ---- the keys (DocInfoMatching.cpp, DocInfoDates.cpp)
    void ReadClock();
    void MatchTextKey(const TextKey& key);
    void
    WriteText(const TextKey& key, const Side& info, const Side& xmp, const std::wstring& value);
    void MatchCreationDate();
    void WriteCreationDate(const Side& info, const std::string& xmpDate);
    void MatchModDate();
    void MatchDocumentID();
    void StampModification();

    // ---- the two sides and the chosen value (DocInfoSides.cpp)
    Side ReadXmpSide(const WellKnownProperty& property) const;
    Side ReadInfoSide(const char* infoKey) const;
    // False (after reporting it) when /Info holds something other than a text string under
    // the key, or the XMP property has a shape its value cannot take: the key is left alone.
    bool KeyUsable(const WellKnownProperty& property);
    std::wstring Choose(const std::wstring& info, const std::wstring& xmp) const;
    // The value chosen for a text key: by the mode, except that damaged text never overwrites
    // readable text; cleaned of characters XML cannot carry and, in a PDF/A-1 document, cut to
    // the longest string PDF/A-1 allows. Each of these is reported.
    std::wstring ChooseText(const WellKnownProperty& property, const Side& info, const Side& xmp);
    bool Repairing() const;
    // /Info takes keys it did not have: not in a PDF 2.0 file, whose /Info is deprecated.
    bool InfoTakesNewKeys() const;
    // The packet claims a part whose /Info may hold ModDate alone (PDF/A-4).
    bool ClaimsModDateOnlyInfo() const;
    void ReportKeysBesideModDate();
    void WriteInfo(const char* infoKey, const std::wstring& value);

    // ---- reports (DocInfoSides.cpp)
    bool ReportMismatch(const char* infoKey, const MetadataNodeEntry& target);
    void ReportUnicodeEncoding(const char* infoKey);
    bool ReportUnusableDate(const char* infoKey, const std::wstring& value);
    void ReportAbout(const char* infoKey, MessageId<1> id);
    // Damaged text kept off the readable side (kDocInfoMangledTextKept) or, being all there is,
    // copied to the empty side (kDocInfoMangledTextCopied).
    void ReportDamagedText(const WellKnownProperty& property, MessageId<2> id);

    CMetadataHelperBase& m_helper;
    const bool m_metadataParsed;
    const bool m_preferDocInfo;
    const bool m_comparing;
    const bool m_packetRewritten;
    MetadataNodesToSet& m_source;
    MetadataNodesToSet* m_target;
    bool m_proceed = true;
    // Something was written to either side; the modification dates follow.
    bool m_changed = false;
    // The modification dates may be stamped: fixing on and consent as it stood at ModDate.
    bool m_stampAllowed = false;
    bool m_modDatesDisagree = false;
    bool m_hadModDate = false;
    std::string m_nowXmp; // the current time as an XMP date, «YYYY-MM-DDThh:mm:ssZ»
    std::string m_nowPdf; // the same as a PDF date, «D:YYYYMMDDHHmmSSZ»
};

} // namespace pdfxmp::detail
