// The writing pipeline. The input is never opened for writing: the result goes to a temporary
// file that replaces the target only once it is complete (and, for --in-place, read back).
#include "WritePipeline.h"

#include "Commands.h"
#include "FieldSnapshot.h"
#include "PdfFile.h"
#include "PdfSave.h"
#include "Report.h"
#include "Signatures.h"
#include "Text.h"

#include <memory>

namespace pdfxmp::cli {

namespace {

struct WriteResult {
    std::string target; // as the user named it
    std::vector<Change> changes;
    std::vector<Finding> findings;
    std::vector<std::string> warnings;
};

// The well-known fields as the database holds them now. The helper only reads.
Snapshot SnapshotOf(QpdfDatabase& db) {
    CMetadataHelperBase reader(&db, false);
    return TakeSnapshot(reader);
}

OutputTarget TargetOf(const std::string& input, const CommonOptions& options) {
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

// The one place that decides how a changed document is written.
void WriteDocument(Document& document, const OutputTarget& target, const CommonOptions& options) {
    SaveOptions save;
    save.verify = options.inPlace;
    if (options.inPlace) {
        save.mode = FileMode(target.path);
    }
    SavePdf(document.qpdf, target, save);
}

// Refuses to rewrite a signed file unless forced, before any work is done.
void CheckSignatures(Document& document, const CommonOptions& options) {
    if (!options.force && HasSignatures(document.qpdf)) {
        throw CliError(document.shown +
                       ": the file is signed, and rewriting it would break its signatures; "
                       "nothing was written (give --force to rewrite it anyway)");
    }
}

WriteResult Process(const std::string& input,
                    const CommonOptions& options,
                    const MetadataOperation& operation) {
    WriteResult result;
    OutputTarget target = TargetOf(input, options);
    result.target = target.named;
    std::unique_ptr<Document> document = OpenDocument(input, options.password);
    CheckSignatures(*document, options);
    QpdfDatabase& db = *document->db;
    Snapshot before = SnapshotOf(db);
    if (!operation(db, result.findings)) {
        throw CliError(document->shown +
                       ": no metadata was written (is the template metadata.xml installed?)");
    }
    result.changes = DiffSnapshots(before, SnapshotOf(db));
    for (const std::string& problem : db.GetProblems()) {
        document->warnings.push_back(document->shown + ": " + problem);
    }
    try {
        db.WriteBack();
    } catch (std::exception& e) {
        throw CliError(document->shown + ": cannot store the new metadata: " + e.what());
    }
    WriteDocument(*document, target, options);
    CollectWarnings(*document);
    result.warnings = std::move(document->warnings);
    return result;
}

void PrintText(const std::string& input, const WriteResult& result, const Style& style) {
    std::string out = std::string(style.Bold()) + SanitizeUtf8(input) + style.Reset();
    if (result.target != input) {
        out += " -> " + SanitizeUtf8(result.target);
    }
    out += "\n";
    PrintFindings(out, result.findings, style);
    PrintChanges(out, result.changes, style);
    Emit(out);
}

void WriteJson(JsonWriter& json,
               const std::string& input,
               const WriteResult* result,
               const std::string& error) {
    json.BeginObject();
    json.Key("file");
    json.String(input);
    if (result == nullptr) {
        json.Key("error");
        json.String(error);
        json.EndObject();
        return;
    }
    json.Key("output");
    json.String(result->target);
    json.Key("changes");
    WriteChangesJson(json, result->changes);
    json.Key("findings");
    WriteFindingsJson(json, result->findings);
    json.Key("warnings");
    json.BeginArray();
    for (const std::string& warning : result->warnings) {
        json.String(warning);
    }
    json.EndArray();
    json.EndObject();
}

} // namespace

int RunWriteCommand(const CommonOptions& options, const MetadataOperation& operation) {
    InstallInterruptCleanup();
    if (!options.inPlace && options.output == std::string(kStandardStream)) {
        SetReportStream(stderr);
    }
    std::string jsonText;
    JsonWriter json(jsonText);
    if (options.json) {
        json.BeginArray();
    }
    int exitCode = kExitOk;
    for (const std::string& input : options.files) {
        try {
            WriteResult result = Process(input, options, operation);
            for (const std::string& warning : result.warnings) {
                PrintWarning(warning);
            }
            if (options.json) {
                WriteJson(json, input, &result, std::string());
            } else {
                PrintText(input, result, StyleFor(ReportStream()));
            }
        } catch (CliError& e) {
            PrintError(e.what());
            if (options.json) {
                WriteJson(json, input, nullptr, e.what());
            }
            exitCode = kExitError;
        }
    }
    if (options.json) {
        json.EndArray();
        Emit(jsonText);
    }
    return exitCode;
}

} // namespace pdfxmp::cli
