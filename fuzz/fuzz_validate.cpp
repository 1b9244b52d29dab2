// Fuzz target: bytes as the content of the /Metadata stream, validated once in one of the eight
// modes, with fixing on or off as the first byte says; then (without fixing) a property written
// and read back, /Info matched, and the packet written back. Whatever the input, nothing may crash,
// and:
// - a packet the validator wrote loads again as well-formed XML;
// - a property that was written reads back as the value written;
// - after a fix, validating the written packet in the same mode finds no error that the fix
//   did not report itself (what it reports and cannot repair may remain; nothing new may come).
//
// Input: byte 0 picks the mode (low three bits), fixing (bit 3) and the property written (the
// high bits); the rest is the packet.
//
// The PDF/A template of each mode is parsed and walked once per process: the validator keeps
// one template, of the last mode, and reads another file at every change of mode, which would
// take most of each execution. The template of a mode not in use is set aside here.
#include "fuzz/FuzzSupport.h"

#include "fakes/FakePlatform.h"
#include "pdfa/ValidationContext.h"

#include <pdfxmp/MetadataHelperBaseEx.h>

#include <wx/xml/xml.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using pdfxmp::g_validationContext;

constexpr eFileValidationMode kModes[] = {
    PdfA1b, PdfA1a, PdfA2b, PdfA2a, PdfA2u, PdfA3b, PdfA3a, PdfA3u, PdfA4, PdfA4e, PdfA4f};

// Properties of each shape: simple, language alternative, ordered list, and one the packets
// rarely hold.
const char* const kWritten[] = {"pdf:Producer", "dc:title", "dc:creator", "xmp:Label"};
const char kValue[] = "fuzz value";

// Every finding accepted.
using Validator = RecordingHelperT<CMetadataHelperBaseEx>;

// The parsed templates of the modes not in use, with what the validator learnt from them.
struct ShelvedTemplate {
    std::unique_ptr<wxXmlDocument> doc;
    pdfxmp::CSchemaRegistry registry;
    std::map<wxString, pdfxmp::DeepPtr<pdfxmp::PropertyMap>> required;
};
std::map<eFileValidationMode, ShelvedTemplate> g_shelf;

// Makes `mode`'s template the validator's cached one when it was parsed before, so that the
// constructor finds it in place.
void BringTemplateOf(eFileValidationMode mode) {
    if (mode == g_validationContext.m_lastMode) {
        return;
    }
    ShelvedTemplate& current = g_shelf[g_validationContext.m_lastMode];
    current.doc = std::move(g_validationContext.m_pdfaTemplateDoc);
    std::swap(current.registry, g_validationContext.m_templateRegistry);
    std::swap(current.required, g_validationContext.m_requiredPropertiesByPrefix);
    g_validationContext.DropTemplate();
    g_validationContext.m_lastMode = mode;
    auto shelved = g_shelf.find(mode);
    if (shelved != g_shelf.end() && shelved->second.doc != nullptr) {
        g_validationContext.m_pdfaTemplateDoc = std::move(shelved->second.doc);
        std::swap(g_validationContext.m_templateRegistry, shelved->second.registry);
        std::swap(g_validationContext.m_requiredPropertiesByPrefix, shelved->second.required);
    }
}

// A property written by name reads back as written. One the packet lacked is created, and found
// by name only after the next validation (which then runs without fixing).
void WriteAndReadBack(Validator& validator, const char* name) {
    if (!validator.SetPropertyValue(name, kValue)) {
        return;
    }
    char buffer[64] = {};
    unsigned long size = sizeof buffer;
    if (!validator.GetPropertyValue(name, buffer, &size)) {
        validator.DoFixing(false);
        fuzz::Require(validator.ValidateMetadata(false), "a written packet validates again");
        size = sizeof buffer;
        fuzz::Require(validator.GetPropertyValue(name, buffer, &size),
                      "a written property is found");
    }
    if (std::strcmp(buffer, kValue) != 0) {
        std::fprintf(stderr, "%s reads back as \"%s\"\n", name, buffer);
        fuzz::Require(false, "a written property reads back as written");
    }
}

bool IsError(const Finding& f) {
    return f.severity == pdfxmp::kSeverityError;
}

// Validates the written packet in `mode` without fixing: every error found must be one the fix
// reported (and so may have been unable to repair).
void RequireFixLeftOnlyWhatItReported(TestDocument& doc,
                                      eFileValidationMode mode,
                                      const std::vector<Finding>& reported) {
    Validator again(&doc.db(), nullptr, mode);
    if (!again.LoadMetaData(fuzz::MetadataItem(doc)) || !again.ValidateMetadata(false)) {
        fuzz::Require(false, "a fixed packet validates again");
    }
    for (const Finding& f : again.findings) {
        if (IsError(f) && std::find(reported.begin(), reported.end(), f) == reported.end()) {
            std::ostringstream text;
            text << "new after the fix: " << f << "\nthe fix reported:\n";
            for (const Finding& r : reported) {
                text << "  " << r << "\n";
            }
            std::fprintf(stderr, "%s", text.str().c_str());
            fuzz::Require(false, "a fix leaves no error it did not report");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    FakePlatform platform;
    // The low three bits and bit 6 choose the mode, so that the seeds of the first eight keep it.
    const unsigned modeIndex = (data[0] & 7u) | ((data[0] >> 3) & 8u);
    const eFileValidationMode mode = kModes[modeIndex % std::size(kModes)];
    const bool fixing = (data[0] & 8) != 0;
    const char* const written = kWritten[(data[0] >> 4) % 4];
    TestDocument doc =
        fuzz::DocumentWith(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    BringTemplateOf(mode);
    std::vector<Finding> reported;
    bool stored = false;
    {
        Validator validator(&doc.db(), nullptr, mode);
        if (!validator.LoadMetaData(fuzz::MetadataItem(doc))) {
            return 0;
        }
        validator.DoFixing(fixing);
        if (!validator.ValidateMetadata(true)) {
            return 0;
        }
        reported = validator.findings;
        // A property written after a fix could itself want what the mode forbids (xmp:Label
        // has no predefined schema in PDF/A-1), so only a validation without fixing writes one.
        if (!fixing) {
            WriteAndReadBack(validator, written);
        }
        validator.MatchDocInfoToMetadata(true, false);
        stored = validator.ApplyMetadataObject();
    }
    if (!stored) {
        return 0;
    }
    fuzz::RequireWrittenPacketLoads(doc);
    if (fixing) {
        RequireFixLeftOnlyWhatItReported(doc, mode, reported);
    }
    return 0;
}
