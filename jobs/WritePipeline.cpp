// The writing pipeline. The input is never opened for writing, except to append an incremental
// update in place: a rewritten result goes to a temporary file that replaces the target only once
// it is complete (and, for --in-place, read back), or into a device, FIFO or standard output
// named as the target.
#include "WritePipeline.h"

#include "Backup.h"
#include "HeaderChange.h"
#include "IncrementalSave.h"
#include "PdfFile.h"
#include "ReportingHelper.h"

#include <pdfxmp/Identifiers.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sys/stat.h>

namespace pdfxmp::cli {

namespace {

OutputTarget TargetOf(const std::string& input, const JobOptions& options) {
    if (!options.inPlace) {
        OutputTarget target = qpdfhost::ResolveOutputTarget(*options.output);
        CheckNotInput(input, target, options.caller);
        return target;
    }
    const std::string elsewhere = PhraseFor(Phrase::kWriteElsewhere, options.caller);
    if (input == kStandardStream) {
        throw CliError("standard input cannot be rewritten in place; " + elsewhere,
                       CliError::Kind::kBadArgument);
    }
    OutputTarget target = qpdfhost::ResolveOutputTarget(input);
    if (target.kind != OutputTarget::Kind::kFile) {
        Fail(input,
             "is not a regular file and cannot be rewritten in place; " + elsewhere,
             CliError::Kind::kBadArgument);
    }
    return target;
}

// Why the document cannot be written as its input's bytes plus an update, or empty when it can.
std::string WhyNoUpdate(const Document& document, const OutputTarget& target) {
    if (document.WasRepaired()) {
        return "qpdf had to repair the file";
    }
    if (document.IsFromMemory()) {
        return "the input is not a regular file";
    }
    if (target.kind != OutputTarget::Kind::kFile) {
        return "the output is not a regular file";
    }
    return std::string();
}

// The copy of the input an incremental update to a new file goes after, started now so that it
// is made while qpdf reads the file. Null when no such update was asked for or can be made.
std::unique_ptr<PrefixCopy>
StartCopy(const std::string& input, const OutputTarget& target, const JobOptions& options) {
    if (!options.incremental || options.inPlace || input == kStandardStream ||
        target.kind != OutputTarget::Kind::kFile) {
        return nullptr;
    }
    struct stat st {};
    if (stat(input.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return nullptr;
    }
    return std::make_unique<PrefixCopy>(input, target.path, qpdfhost::SaveOptions{});
}

// The one place that decides how a changed document is written: as the input's bytes plus an
// incremental update when asked (--incremental) or when the file is signed (a rewrite would
// break its signatures), else rewritten by qpdf. A file that cannot take an update is rewritten
// with a warning; a signed one is then left alone unless --force asks for the rewrite.
void WriteDocument(Document& document,
                   const OutputTarget& target,
                   const JobOptions& options,
                   std::unique_ptr<PrefixCopy>& copy,
                   FileReport& report) {
    qpdfhost::SaveOptions save;
    save.durable = options.inPlace;
    save.keepLinearization = !options.noLinearize;
    save.beforeCommit = [&document] {
        document.CheckInputIntact();
    };
    if (options.inPlace) {
        save.mode = qpdfhost::FileMode(target.path);
    }
    bool isSigned = document.IsSigned();
    if (options.fullRewrite && isSigned && !options.force) {
        throw CliError(document.Name() +
                           ": is signed, and a full rewrite breaks its signatures; it is left as "
                           "it was",
                       CliError::Kind::kSigned);
    }
    if (!options.fullRewrite && (options.incremental || isSigned)) {
        std::string reason = WhyNoUpdate(document, target);
        if (reason.empty() && SaveIncrementally({document.Qpdf(),
                                                 document.Database().GetChangedObjects(),
                                                 document.Path(),
                                                 target.path,
                                                 options.inPlace,
                                                 save,
                                                 copy.get()},
                                                reason)) {
            return;
        }
        copy.reset();
        if (isSigned && !options.force) {
            throw CliError(document.Name() + ": is signed and cannot be updated incrementally (" +
                               reason + "); it is left as it was (" +
                               PhraseFor(Phrase::kForceRewrite, options.caller) + ")",
                           CliError::Kind::kSigned);
        }
        report.warnings.push_back(document.Name() + ": cannot be updated incrementally (" + reason +
                                  "); it is rewritten in full" +
                                  (isSigned ? ", which breaks its signatures" : ""));
    }
    document.Save(target, save);
}

// The command's check of what was written: the output file read again when it is one, else
// (a device, a FIFO, standard output) the document as it was written.
void Verify(const JobRow& command,
            Document& document,
            const OutputTarget& target,
            const JobOptions& options,
            FileReport& report) {
    if (target.kind != OutputTarget::Kind::kFile) {
        command.verify(document, options, report);
        return;
    }
    std::unique_ptr<Document> written = OpenDocument(target.path, options.password);
    command.verify(*written, options, report);
    Retire(std::move(written));
}

// A file in step is not rewritten: in place it is left untouched, and -o OUT receives a copy
// of its bytes.
void WriteUnchanged(const Document& document,
                    const OutputTarget& target,
                    const JobOptions& options) {
    if (options.inPlace) {
        return;
    }
    if (document.IsFromMemory()) {
        qpdfhost::SaveBytes(document.MemoryBytes(), target, qpdfhost::SaveOptions{});
        return;
    }
    std::ifstream in(document.Path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        Fail(document.Path(), "cannot be read again to copy it");
    }
    qpdfhost::SaveBytes(bytes, target, qpdfhost::SaveOptions{});
}

// The packet about to be written must load again: one that would not (a name XML cannot
// carry, a broken structure) loses every value in it for every reader, so nothing is written.
void ProveWrittenPacketLoads(Document& document) {
    ReportingHelper probe(&document.Database());
    if (probe.LoadDocumentPacket() == PacketState::kUnusable) {
        Fail(document.Path(),
             "the XMP packet it would write does not load again; nothing was written");
    }
}

// Adds the document's warnings after those the command made (an object packet left alone).
void AppendWarnings(FileReport& report, std::vector<std::string> warnings) {
    for (std::string& warning : warnings) {
        report.warnings.push_back(std::move(warning));
    }
}

// Writes the result: a copy of the input (or nothing, in place) when nothing changed, else the
// document with the library's changes stored into it.
void WriteResult(Document& document,
                 const OutputTarget& target,
                 const JobOptions& options,
                 bool unchanged,
                 std::unique_ptr<PrefixCopy>& copy,
                 FileReport& report) {
    report.output = target.named;
    if (unchanged) {
        WriteUnchanged(document, target, options);
        AppendWarnings(report, document.TakeWarnings());
        return;
    }
    ProveWrittenPacketLoads(document);
    if (options.inPlace && options.backupSuffix) {
        KeepBackup(document.Path(), *options.backupSuffix);
    }
    document.StoreChanges();
    AppendWarnings(report, document.TakeWarnings());
    WriteDocument(document, target, options, copy, report);
    for (std::string& warning : document.TakeWarnings()) {
        report.warnings.push_back(std::move(warning));
    }
}

// For reproducible output (SOURCE_DATE_EPOCH holding a time the library takes), the identifiers the
// run makes derive from the command and the input's bytes: the same run on the same file gives the
// same bytes, and another file or command other identifiers.
void SeedIdentifiers(const JobRow& command, const Document& document) {
    if (ReproducibleEpoch(nullptr) == 0) {
        return;
    }
    std::string seed = std::string(command.name) + '\0';
    if (document.IsFromMemory()) {
        seed += document.MemoryBytes();
    } else {
        std::ifstream in(document.Path(), std::ios::binary);
        seed.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    SeedReproducibleIdentifiers(seed.data(), seed.size());
}

} // namespace

std::optional<bool> RunWritingJob(const JobRow& command,
                                  Document& document,
                                  const JobOptions& options,
                                  FileReport& report) {
    SeedIdentifiers(command, document);
    QpdfDatabase& db = document.Database();
    std::optional<Snapshot> before;
    if (!command.reportsChanges) {
        before = ReadSnapshot(&db);
    }
    const std::optional<std::wstring> replacedInfo = NonDictionaryInfo(db);
    if (!command.run(document, options, report)) {
        if (report.leftAlone) {
            AppendWarnings(report, document.TakeWarnings());
            return std::nullopt;
        }
        throw CliError(document.Name() +
                       ": no metadata was written (is the template metadata.xml installed?)");
    }
    if (before) {
        report.changes = DiffSnapshots(*before, ReadSnapshot(&db));
    }
    if (report.changes) {
        AppendInfoReplacement(db, replacedInfo, *report.changes);
    }
    // Nothing to write: the file stays as it is, and it is in step unless a finding says that
    // something could not be reconciled.
    const bool unchanged = command.keepsFileInStep && report.changes && report.changes->empty() &&
                           !report.droppedPacket && !report.rewrite &&
                           (!report.packetChanges || report.packetChanges->empty());
    report.inStep = unchanged && !report.unresolved;
    return unchanged;
}

OutputTarget WritingTarget(const std::string& input, const JobOptions& options) {
    return TargetOf(input, options);
}

void WriteJobResult(Document& document,
                    const OutputTarget& target,
                    const JobOptions& options,
                    bool unchanged,
                    FileReport& report) {
    std::unique_ptr<PrefixCopy> copy;
    WriteResult(document, target, options, unchanged, copy, report);
}

void ProcessWriting(const JobRow& command,
                    const std::string& input,
                    const JobOptions& options,
                    FileReport& report) {
    // --check and --dry-run open and run everything, and write nothing.
    const bool writes = !options.check && !options.dryRun;
    std::optional<OutputTarget> target;
    if (writes) {
        target = TargetOf(input, options);
    }
    std::unique_ptr<PrefixCopy> copy = writes ? StartCopy(input, *target, options) : nullptr;
    std::unique_ptr<Document> document = OpenDocument(input, options.password);
    const std::optional<bool> unchanged = RunWritingJob(command, *document, options, report);
    if (!unchanged) {
        return;
    }
    if (!writes) {
        // --check asks only whether a run would change something.
        if (options.check) {
            report.unresolved = !*unchanged;
        }
        AppendWarnings(report, document->TakeWarnings());
        return;
    }
    WriteResult(*document, *target, options, *unchanged, copy, report);
    if (command.verify != nullptr) {
        Verify(command, *document, *target, options, report);
    }
    Retire(std::move(document));
}

} // namespace pdfxmp::cli
