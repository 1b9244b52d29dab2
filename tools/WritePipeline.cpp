// The writing pipeline. The input is never opened for writing: the result goes to a temporary
// file that replaces the target only once it is complete (and, for --in-place, read back), or
// into a device, FIFO or standard output named as the target.
#include "WritePipeline.h"

#include "PdfFile.h"
#include "PdfSave.h"
#include "Signatures.h"

namespace pdfxmp::cli {

namespace {

// The well-known fields as the database holds them now. The helper only reads.
Snapshot SnapshotOf(QpdfDatabase& db) {
    CMetadataHelperBase reader(&db, false);
    return TakeSnapshot(reader);
}

OutputTarget TargetOf(const std::string& input, const Options& options) {
    if (!options.inPlace) {
        OutputTarget target = ResolveOutputTarget(*options.output);
        CheckNotSameFile(input, target);
        return target;
    }
    if (input == kStandardStream) {
        throw CliError("standard input cannot be rewritten in place; use -o OUT");
    }
    OutputTarget target = ResolveOutputTarget(input);
    if (target.kind != OutputTarget::Kind::kFile) {
        Fail(input, "is not a regular file and cannot be rewritten in place; use -o OUT");
    }
    return target;
}

// Refuses to rewrite a signed file unless forced, before any work is done.
void CheckSignatures(Document& document, const Options& options) {
    if (!options.force && HasSignatures(document.qpdf)) {
        throw CliError(document.shown +
                       ": the file is signed, and rewriting it would break its signatures; "
                       "nothing was written (give --force to rewrite it anyway)");
    }
}

// The one place that decides how a changed document is written.
void WriteDocument(Document& document, const OutputTarget& target, const Options& options) {
    SaveOptions save;
    save.verify = options.inPlace;
    if (options.inPlace) {
        save.mode = FileMode(target.path);
    }
    SavePdf(document.qpdf, target, save);
}

} // namespace

void ProcessWriting(const CommandSpec& command,
                    const std::string& input,
                    const Options& options,
                    FileReport& report) {
    OutputTarget target = TargetOf(input, options);
    std::unique_ptr<Document> document = OpenDocument(input, options.password);
    CheckSignatures(*document, options);
    QpdfDatabase& db = *document->db;
    Snapshot before = SnapshotOf(db);
    if (!command.run(*document, options, report)) {
        throw CliError(document->shown +
                       ": no metadata was written (is the template metadata.xml installed?)");
    }
    report.changes = DiffSnapshots(before, SnapshotOf(db));
    for (const std::string& problem : db.GetProblems()) {
        document->warnings.push_back(document->shown + ": " + problem);
    }
    try {
        db.WriteBack();
    } catch (std::exception& e) {
        throw CliError(document->shown + ": cannot store the new metadata: " + e.what());
    }
    WriteDocument(*document, target, options);
    report.output = target.named;
    CollectWarnings(*document);
    report.warnings = std::move(document->warnings);
}

} // namespace pdfxmp::cli
