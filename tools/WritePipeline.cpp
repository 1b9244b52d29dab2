// The writing pipeline. The input is never opened for writing: the result goes to a temporary
// file that replaces the target only once it is complete (and, for --in-place, read back), or
// into a device, FIFO or standard output named as the target.
#include "WritePipeline.h"

#include "PdfFile.h"

namespace pdfxmp::cli {

namespace {

// The well-known fields as the database holds them now. The helper only reads.
Snapshot SnapshotOf(QpdfDatabase& db) {
    CMetadataHelperBase reader(&db, false);
    return TakeSnapshot(reader);
}

OutputTarget TargetOf(const std::string& input, const Options& options) {
    if (!options.inPlace) {
        OutputTarget target = qpdfhost::ResolveOutputTarget(*options.output);
        qpdfhost::CheckNotSameFile(input, target);
        return target;
    }
    if (input == kStandardStream) {
        throw CliError("standard input cannot be rewritten in place; use -o OUT");
    }
    OutputTarget target = qpdfhost::ResolveOutputTarget(input);
    if (target.kind != OutputTarget::Kind::kFile) {
        Fail(input, "is not a regular file and cannot be rewritten in place; use -o OUT");
    }
    return target;
}

// Refuses to rewrite a signed file unless forced, before any work is done.
void CheckSignatures(Document& document, const Options& options) {
    if (!options.force && document.IsSigned()) {
        throw CliError(document.Name() +
                       ": the file is signed, and rewriting it would break its signatures; "
                       "nothing was written (give --force to rewrite it anyway)");
    }
}

// The one place that decides how a changed document is written.
void WriteDocument(Document& document, const OutputTarget& target, const Options& options) {
    qpdfhost::SaveOptions save;
    save.verify = options.inPlace;
    if (options.inPlace) {
        save.mode = qpdfhost::FileMode(target.path);
    }
    document.Save(target, save);
}

} // namespace

void ProcessWriting(const CommandSpec& command,
                    const std::string& input,
                    const Options& options,
                    FileReport& report) {
    OutputTarget target = TargetOf(input, options);
    std::unique_ptr<Document> document = OpenDocument(input, options.password);
    CheckSignatures(*document, options);
    QpdfDatabase& db = document->Database();
    Snapshot before = SnapshotOf(db);
    if (!command.run(*document, options, report)) {
        throw CliError(document->Name() +
                       ": no metadata was written (is the template metadata.xml installed?)");
    }
    report.changes = DiffSnapshots(before, SnapshotOf(db));
    document->StoreChanges();
    WriteDocument(*document, target, options);
    report.output = target.named;
    report.warnings = document->TakeWarnings();
}

} // namespace pdfxmp::cli
