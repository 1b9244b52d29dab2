// The validation run of the validate and fix commands.
#include "Validation.h"

#include "MemoryRelease.h"
#include "ObjectPackets.h"
#include "PdfFile.h"
#include "core/PdfaModes.h"
#include "core/QualifiedName.h"
#include "core/XmlNamespaces.h"

#include <pdfxmp/IssueIds.h>

#include <wx/xml/xml.h>

#include <cstring>
#include <iterator>

namespace pdfxmp::cli {

namespace {

constexpr wchar_t kPdfaIdNamespace[] = L"http://www.aiim.org/pdfa/ns/id/";

bool IsPartText(const wxString& text) {
    return text.length() == 1 && PdfaPartRow(static_cast<wchar_t>(text[0])) != nullptr;
}

// The part one description claims, as an attribute or as an element; L' ' when it claims none
// that reads.
wchar_t PartOfDescription(const wxXmlNode* description) {
    for (const wxXmlAttribute* a = description->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (GetLocalName(a->GetName()) == L"part" &&
            AttributeNamespace(description, a->GetName()) == kPdfaIdNamespace &&
            IsPartText(a->GetValue())) {
            return static_cast<wchar_t>(a->GetValue()[0]);
        }
    }
    for (const wxXmlNode* c = description->GetChildren(); c != nullptr; c = c->GetNext()) {
        const wxXmlNode* text = c->GetChildren();
        if (IsElementNamed(c, kPdfaIdNamespace, L"part") && text != nullptr &&
            IsPartText(text->GetContent())) {
            return static_cast<wchar_t>(text->GetContent()[0]);
        }
    }
    return L' ';
}

// The part the packet claims when its conformance is missing or not one of the part's: the
// record holds an identification only when both read.
wchar_t PartAlone(const MetadataNodesToSet& fields) {
    if (fields.m_rdfNode == nullptr) {
        return L' ';
    }
    for (const wxXmlNode* d = fields.m_rdfNode->GetChildren(); d != nullptr; d = d->GetNext()) {
        if (d->GetType() != wxXML_ELEMENT_NODE) {
            continue;
        }
        const wchar_t part = PartOfDescription(d);
        if (part != L' ') {
            return part;
        }
    }
    return L' ';
}

} // namespace

std::optional<eFileValidationMode> ModeByName(const std::string& name) {
    const PdfaModeRow* row = PdfaModeByName(name);
    return row != nullptr ? std::optional<eFileValidationMode>(row->mode) : std::nullopt;
}

std::string ModeNames() {
    std::string names;
    const std::size_t count = std::size(kPdfaModes);
    for (std::size_t i = 0; i < count; ++i) {
        names += i == 0 ? "" : i + 1 == count ? " or " : ", ";
        names += kPdfaModes[i].name;
    }
    return names;
}

const char* ModeName(eFileValidationMode mode) {
    return PdfaModeOf(mode).name;
}

std::string ModeTitle(eFileValidationMode mode) {
    const PdfaModeRow& row = PdfaModeOf(mode);
    std::string title = std::string("PDF/A-") + static_cast<char>(row.part);
    if (row.conformance != kNoConformance) {
        title += static_cast<char>(row.conformance);
    }
    return title;
}

// A file whose conformance is damaged is still validated against the part it claims (in
// that part's B mode): validating a PDF/A-1 file as PDF/A-2 would only report its part as wrong.
eFileValidationMode ModeOfFields(const MetadataNodesToSet& fields, bool& found) {
    found = false;
    const wchar_t part = fields.m_hasPdfaId ? fields.m_pdfaPart : PartAlone(fields);
    for (const PdfaModeRow& row : kPdfaModes) {
        if (row.part == part && row.conformance == fields.m_pdfaConformance) {
            found = true;
            return row.mode;
        }
    }
    const PdfaModeRow* partOnly = PdfaPartRow(part);
    found = partOnly != nullptr;
    return partOnly != nullptr ? partOnly->mode : kDefaultPdfaMode;
}

namespace {

// Appends `more` to `findings` without holding both at full size: each block of `more` is
// freed once its findings have moved.
void AppendFindings(Findings& findings, Findings more) {
    if (findings.empty()) {
        findings = std::move(more);
        return;
    }
    while (!more.empty()) {
        findings.push_back(std::move(more.front()));
        more.pop_front();
    }
}

// The mode `given`, or else the one of the packet the helper loaded.
eFileValidationMode ModeToValidate(ValidatingHelper& helper,
                                   std::optional<eFileValidationMode> given,
                                   const char*& source) {
    if (given) {
        source = "option";
        return *given;
    }
    bool found = false;
    const eFileValidationMode mode = ModeOfFields(*helper.GetMetadataFields(), found);
    source = found ? "file" : "default";
    return mode;
}

} // namespace

Verdict ValidateDocument(qpdfhost::Document& document,
                         std::optional<eFileValidationMode> given,
                         Findings& findings) {
    Verdict verdict;
    eFileValidationMode mode = kDefaultPdfaMode;
    {
        // The packet is loaded before the mode is chosen, so that the file's own mode comes
        // from the parse that is validated.
        ValidatingHelper helper(&document.Database());
        const PacketState state = helper.LoadDocumentPacket();
        const char* source = "";
        mode = ModeToValidate(helper, given, source);
        helper.SelectMode(mode);
        verdict.mode = ModeName(mode);
        verdict.modeSource = source;
        if (state == PacketState::kAbsent) {
            verdict.reason = "the file has no /Metadata stream";
        } else if (state == PacketState::kUnusable) {
            verdict.reason = "the XMP packet cannot be read";
        } else {
            // Fixing is off: nothing is repaired, and a missing required property stays
            // missing and is reported.
            helper.ValidateMetadata(true);
        }
        helper.CheckDocInfoRules(mode,
                                 state != PacketState::kAbsent && state != PacketState::kUnusable);
        AppendFindings(findings, helper.TakeFindings());
    }
    // After the document's validator is gone: one validator is bound at a time.
    ReleaseFreeMemory();
    ValidateObjectPackets(document.Database(), mode, findings);
    verdict.passed = !verdict.reason && !HasErrors(findings);
    return verdict;
}

} // namespace pdfxmp::cli
