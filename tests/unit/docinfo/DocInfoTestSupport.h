// Shared pieces of the /Info matching, maintenance and sync tests: XMP snippets, /Info bytes,
// the expected findings, and a recording helper that also records the properties the setters
// ask to have created.
#pragma once

#include "fakes/RecordingHelper.h"
#include "fakes/TestDocument.h"

#include <pdfxmp/IssueIds.h>

#include <wx/xml/xml.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace docinfo_test {

// Records every GenerateMissedPropertyNode request (the base class creates nothing, so this is
// the only trace a setter leaves for a missing property).
class MatchingHelper : public RecordingHelper {
public:
    using RecordingHelper::m_doFixing;
    using RecordingHelper::RecordingHelper;

    // Equality over both strings lets a test compare the whole list of requests with the expected
    // one in a single assertion.
    struct Creation {
        std::wstring name;
        std::wstring value;
        bool operator==(const Creation& other) const {
            return name == other.name && value == other.value;
        }
    };
    // Filled in call order, duplicates included, and never cleared here, so a test that runs two
    // steps on one helper sees the requests of both.
    std::vector<Creation> creations;

protected:
    wxXmlNode* GenerateMissedPropertyNode(wxString qualifiedName,
                                          wxString& value,
                                          wxXmlNode*& /*description*/,
                                          wxXmlNode* /*rdfRoot*/,
                                          bool& /*flag*/) override {
        // Copies both strings at the time of the call, because value is a reference to the
        // caller's own string, which may change afterwards.
        creations.push_back({qualifiedName.ToStdWstring(), value.ToStdWstring()});
        // Null means that no node was made. The description reference and the flag are left as the
        // caller set them.
        return nullptr;
    }
};

// GoogleTest finds this operator through the namespace of its argument, so it has to stay beside
// MatchingHelper. The wide strings are turned into UTF-8 because a narrow stream cannot print them
// as text.
inline std::ostream& operator<<(std::ostream& out, const MatchingHelper::Creation& creation) {
    return out << "{" << wxString(creation.name).utf8_str() << ", "
               << wxString(creation.value).utf8_str() << "}";
}

// ---- XMP snippets ---------------------------------------------------------------------------
inline std::string Xmp(const std::string& properties) {
    // Like the wrappers below, this passes Description a declaration for one prefix, which is the
    // prefix the properties are expected to use.
    return Description("xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"", properties);
}
inline std::string Dc(const std::string& properties) {
    return Description("xmlns:dc=\"http://purl.org/dc/elements/1.1/\"", properties);
}
inline std::string Pdf(const std::string& properties) {
    return Description("xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"", properties);
}
inline std::string XmpMM(const std::string& properties) {
    return Description("xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\"", properties);
}
// Without arguments this gives part 1 and conformance B; PdfaId("2", "U") gives part 2 and
// conformance U.
inline std::string PdfaId(const std::string& part = "1", const std::string& conformance = "B") {
    return Description("xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"",
                       "<pdfaid:part>" + part + "</pdfaid:part><pdfaid:conformance>" + conformance +
                           "</pdfaid:conformance>");
}
// Inserts the value as it stands, without escaping. AltItem and SeqItem depend on that to pass
// markup as the value, so a caller who wants a literal ampersand or less-than sign must write the
// entity.
inline std::string Element(const std::string& name, const std::string& value) {
    return "<" + name + ">" + value + "</" + name + ">";
}
// Wraps one x-default entry in a language alternative, the XMP form of properties such as
// dc:title.
inline std::string AltItem(const std::string& name, const std::string& value) {
    return Element(name,
                   "<rdf:Alt><rdf:li xml:lang=\"x-default\">" + value + "</rdf:li></rdf:Alt>");
}
// Wraps one entry in an ordered array, the XMP form of properties such as dc:creator.
inline std::string SeqItem(const std::string& name, const std::string& value) {
    return Element(name, "<rdf:Seq><rdf:li>" + value + "</rdf:li></rdf:Seq>");
}

// A packet as a PDF writer leaves it: wrapped and padded.
inline std::string Packet(const std::string& descriptions) {
    return WrapPacket(XmpBody(descriptions));
}

// ---- /Info ------------------------------------------------------------------------------------
// The Unicode form of ASCII text: 0xFE 0xFF and UTF-16BE.
inline std::string Utf16(const std::string& ascii) {
    std::string bytes = "\xFE\xFF";
    for (char c : ascii) {
        // A zero high byte goes before each character, so "AB" becomes FE FF 00 41 00 42. This
        // holds for ASCII alone: a two-byte UTF-8 character would come out as two separate
        // characters.
        bytes += '\0';
        bytes += c;
    }
    return bytes;
}

// The bytes of /Info `key`, or nothing when /Info or the key is absent or holds no string.
inline std::optional<std::string> InfoBytes(TestDocument& doc, const char* key) {
    CPdfDictionary* info = doc.info();
    if (info == nullptr) {
        return std::nullopt;
    }
    // The type is checked on the object that ResolveObject returns, and the static_cast below is
    // valid only because of that check.
    CPdfItem* item = doc.db().ResolveObject(info->GetDictionaryItem(key));
    if (item == nullptr || item->GetType() != kPdfString) {
        return std::nullopt;
    }
    return static_cast<CPdfStringObject*>(item)->GetBytes();
}

// ---- findings ---------------------------------------------------------------------------------
inline Finding Mismatch(const std::wstring& infoKey, const std::wstring& xmpName) {
    // The /Info key comes first and the XMP name second; swapping them would describe a different
    // finding.
    return {2,
            pdfxmp::check::kDocInfoSync,
            pdfxmp::msg::kDocInfoAndMetadataValuesNotSync,
            {infoKey, xmpName}};
}
inline Finding UnicodeDate(const std::wstring& infoKey) {
    return {2, pdfxmp::check::kDocInfoSync, pdfxmp::msg::kDocInfoUnicodeEncoding, {infoKey}};
}
inline Finding
WrongShape(const std::wstring& infoKey, const std::wstring& xmpName, const std::wstring& found) {
    return {2,
            pdfxmp::check::kDocInfoSync,
            pdfxmp::msg::kDocInfoWrongValueShape,
            {infoKey, xmpName, found}};
}
inline Finding NotText(const std::wstring& infoKey, const std::wstring& type) {
    return {2, pdfxmp::check::kDocInfoSync, pdfxmp::msg::kDocInfoValueNotText, {infoKey, type}};
}
inline Finding DamagedText(const std::wstring& infoKey, const std::wstring& xmpName) {
    // The leading number is 1 here and in the next three builders, but 2 in the others. Only the
    // message id sets this finding apart from DamagedTextCopied, which takes the same arguments.
    return {
        1, pdfxmp::check::kDocInfoSync, pdfxmp::msg::kDocInfoMangledTextKept, {infoKey, xmpName}};
}
inline Finding DamagedTextCopied(const std::wstring& infoKey, const std::wstring& xmpName) {
    return {
        1, pdfxmp::check::kDocInfoSync, pdfxmp::msg::kDocInfoMangledTextCopied, {infoKey, xmpName}};
}
inline Finding CharactersRemoved(const std::wstring& infoKey) {
    return {1, pdfxmp::check::kDocInfoSync, pdfxmp::msg::kDocInfoCharactersRemoved, {infoKey}};
}
inline Finding TextCut(const std::wstring& infoKey) {
    return {1, pdfxmp::check::kDocInfoSync, pdfxmp::msg::kDocInfoTextCut, {infoKey}};
}
// The rejected value goes before the key here, the reverse of WrongShape and NotText, where the
// key leads.
inline Finding UnusableDate(const std::wstring& value, const std::wstring& infoKey) {
    return {2, pdfxmp::check::kDocInfoSync, pdfxmp::msg::kProhibitedValue, {value, infoKey}};
}

// ---- the fake clocks ------------------------------------------------------------------------
// FakePlatform's default clock, 2026-12-23 10:20:30, in both forms.
inline const std::string kNowXmp = "2026-12-23T10:20:30Z";
// Names the same moment as kNowXmp, so the two constants must change together, and with the fake
// clock.
inline const std::string kNowPdf = "D:20261223102030Z";

} // namespace docinfo_test
