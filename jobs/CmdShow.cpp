// pdfxmp show: the /Info and XMP values of a file side by side, with the findings of loading
// the packet and of comparing it with /Info. Nothing is changed and nothing is written.
#include "JobOptions.h"
#include "Jobs.h"
#include "PacketGuard.h"
#include "PdfFile.h"
#include "ReportModel.h"

namespace pdfxmp::cli {

namespace {

// Every property the packet holds, as it stands: nothing is validated or changed. Values are
// shown as stored, dates included.
std::vector<PropertyValue> AllProperties(Document& document) {
    ValidatingHelper helper(&document.Database(), PdfA2b);
    std::vector<PropertyValue> properties;
    if (helper.LoadDocumentPacket() != PacketState::kParsed) {
        return properties;
    }
    for (PropertyRead& read : helper.GetAllProperties()) {
        PropertyValue property;
        property.name = read.name;
        if (read.form == ePropertyForm::kText && read.items.size() == 1 &&
            read.items.front().field.empty()) {
            property.value = read.items.front().text;
        } else {
            property.form = read.form;
            property.items = std::move(read.items);
        }
        properties.push_back(std::move(property));
    }
    return properties;
}

} // namespace

bool RunShow(Document& document, const JobOptions& options, FileReport& report) {
    if (options.raw) {
        report.raw = StoredPacket(document);
    }
    if (options.all) {
        report.properties = AllProperties(document);
    }
    ReportingHelper helper(&document.Database());
    report.packet = helper.LoadDocumentPacket();
    if (report.packet == PacketState::kParsed) {
        // Fixing is off: this compares and reports, and writes nothing.
        helper.MatchDocInfoToMetadata(true, false);
    }
    report.fields = TakeSnapshot(helper);
    report.findings = helper.GetFindings();
    return true;
}

} // namespace pdfxmp::cli
