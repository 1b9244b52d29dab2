// The writing pipeline. The input is never opened for writing: the result goes to a temporary
// file that replaces the target only once it is complete (and, for --in-place, read back).
#include "WritePipeline.h"

#include "Commands.h"
#include "FieldSnapshot.h"
#include "IncrementalSave.h"
#include "PdfFile.h"
#include "Report.h"
#include "Signatures.h"
#include "Text.h"

#include <memory>

namespace pdfxmp::cli {

namespace {

struct WriteResult {
    std::string target; // as the user named it
    std::string file;   // the file written: the target with symbolic links resolved
    std::vector<Change> changes;
    std::vector<Finding> findings;
    std::vector<std::string> warnings;
};

// Saves the document: as the input's bytes plus an incremental update when asked, or when the
// file is signed (a rewrite would break its signatures); else rewritten by qpdf. A file that
// cannot take an update is rewritten with a warning, unless it is signed: then nothing is
// written. `repaired`: qpdf reconstructed the file on opening, so its offsets cannot be trusted.
void Save(QPDF& qpdf,
          const QpdfDatabase& db,
          const std::string& input,
          const CommonOptions& options,
          bool repaired,
          std::unique_ptr<PrefixCopy>& copy,
          WriteResult& result) {
    SaveOptions save;
    save.durable = options.inPlace;
    if (options.inPlace) {
        save.mode = static_cast<int>(FileMode(result.file));
    }
    bool isSigned = HasSignature(qpdf);
    if (options.incremental || isSigned) {
        std::string reason = "qpdf had to repair the file";
        if (!repaired && SaveIncrementally(qpdf,
                                           db.GetChangedObjects(),
                                           input,
                                           result.file,
                                           options.inPlace,
                                           save,
                                           copy.get(),
                                           reason)) {
            return;
        }
        copy.reset();
        if (isSigned) {
            throw CliError(SanitizeUtf8(input) +
                           ": is signed and cannot be updated incrementally (" + reason +
                           "); it is left as it was");
        }
        result.warnings.push_back(SanitizeUtf8(input) + ": cannot be updated incrementally (" +
                                  reason + "); it is rewritten in full");
    }
    SavePdf(qpdf, result.file, save);
}

// The copy of the input an incremental update to a new file goes after, started now so that it
// is made while qpdf reads the file. Null when no such update was asked for.
std::unique_ptr<PrefixCopy>
StartCopy(const std::string& input, const std::string& file, const CommonOptions& options) {
    if (!options.incremental || options.inPlace) {
        return nullptr;
    }
    return std::make_unique<PrefixCopy>(input, file, SaveOptions{});
}

// The well-known fields as the database holds them now. The helper only reads.
Snapshot SnapshotOf(QpdfDatabase& db) {
    CMetadataHelperBase reader(&db, false);
    return TakeSnapshot(reader);
}

WriteResult Process(const std::string& input,
                    const CommonOptions& options,
                    const MetadataOperation& operation) {
    WriteResult result;
    // A symbolic link is followed, so the file it names is replaced and the link stays.
    result.target = options.inPlace ? input : *options.output;
    result.file = ResolvedPath(result.target);
    if (!options.inPlace) {
        CheckNotSameFile(input, result.file);
    }
    CheckOutputFolder(result.file);
    std::unique_ptr<PrefixCopy> copy = StartCopy(input, result.file, options);
    QPDF qpdf;
    OpenPdf(qpdf, input, options.password ? options.password->c_str() : nullptr, result.warnings);
    bool repaired = !result.warnings.empty();
    std::unique_ptr<QpdfDatabase> db;
    try {
        db = std::make_unique<QpdfDatabase>(qpdf);
    } catch (std::exception& e) {
        throw CliError(SanitizeUtf8(input) + ": damaged beyond repair: " + e.what());
    }
    Snapshot before = SnapshotOf(*db);
    if (!operation(*db, result.findings)) {
        throw CliError(SanitizeUtf8(input) +
                       ": no metadata was written (is the template metadata.xml installed?)");
    }
    result.changes = DiffSnapshots(before, SnapshotOf(*db));
    for (const std::string& problem : db->GetProblems()) {
        result.warnings.push_back(SanitizeUtf8(input) + ": " + problem);
    }
    try {
        db->WriteBack();
    } catch (std::exception& e) {
        throw CliError(SanitizeUtf8(input) + ": cannot store the new metadata: " + e.what());
    }
    Save(qpdf, *db, input, options, repaired, copy, result);
    CollectWarnings(qpdf, input, result.warnings);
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
                PrintText(input, result, StyleFor(stdout));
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
