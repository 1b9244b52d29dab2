// pdfxmp show: the /Info and XMP values of each file side by side, with the findings of loading
// the packet and of comparing it with /Info. Nothing is changed and nothing is written.
#include "CommandLine.h"
#include "Commands.h"
#include "PdfFile.h"
#include "QpdfDatabase.h"
#include "Report.h"
#include "Text.h"

#include <cstdio>

namespace pdfxmp::cli {

namespace {

const char kShowHelp[] = R"(Usage: pdfxmp show [OPTIONS] FILE...

Shows the document information (/Info) and the XMP metadata of each FILE side by side:
title, author, subject, keywords, creator tool, producer, dates, document and instance
IDs, and the PDF/A identification. Lists what is wrong with the XMP packet and where
/Info and XMP disagree (marked with "!"). Never changes FILE.

Options:
      --json           print JSON instead: one object per file in an array
      --password=PW    password of encrypted files (visible to other users in
                       the process list: prefer the next two)
      --password-file=FILE
                       read the password from the first line of FILE
                       (PDFXMP_PASSWORD in the environment also gives it)
  -h, --help           show this help

Exit status: 0 no errors found, 1 errors were found in the metadata, 2 a file could
not be read or the command line is wrong.
)";

const char* PacketStateName(PacketState state) {
    switch (state) {
    case PacketState::kAbsent:
        return "absent";
    case PacketState::kUnusable:
        return "unusable";
    case PacketState::kLoaded:
        return "not understood";
    case PacketState::kParsed:
        return "parsed";
    }
    return "absent";
}

struct ShowResult {
    PacketState packet = PacketState::kAbsent;
    Snapshot snapshot;
    std::vector<Finding> findings;
    std::vector<std::string> warnings;
};

ShowResult Inspect(const std::string& path, const CommonOptions& options) {
    ShowResult result;
    std::unique_ptr<Document> document = OpenDocument(path, options.password);
    ReportingHelper helper(document->db.get());
    result.packet = helper.LoadDocumentPacket();
    if (result.packet == PacketState::kParsed) {
        // Fixing is off: this compares and reports, and writes nothing.
        helper.MatchDocInfoToMetadata(true, false);
    }
    result.snapshot = TakeSnapshot(helper);
    result.findings = helper.GetFindings();
    for (const std::string& problem : document->db->GetProblems()) {
        document->warnings.push_back(document->shown + ": " + problem);
    }
    CollectWarnings(*document);
    result.warnings = std::move(document->warnings);
    return result;
}

void PrintText(const std::string& path, const ShowResult& result, const Style& style) {
    std::string out = std::string(style.Bold()) + SanitizeUtf8(path) + style.Reset() + "\n";
    PrintFieldTable(out, result.snapshot, result.findings, PacketStateName(result.packet), style);
    PrintFindings(out, result.findings, style);
    Emit(out);
}

void WriteJson(JsonWriter& json, const std::string& path, const ShowResult& result) {
    json.BeginObject();
    json.Key("file");
    json.String(path);
    json.Key("packet");
    json.String(std::string_view(PacketStateName(result.packet)));
    json.Key("fields");
    WriteFieldsJson(json, result.snapshot, result.findings);
    json.Key("pdfa");
    WritePdfaJson(json, result.snapshot);
    json.Key("findings");
    WriteFindingsJson(json, result.findings);
    json.Key("warnings");
    json.BeginArray();
    for (const std::string& warning : result.warnings) {
        json.String(warning);
    }
    json.EndArray();
    json.EndObject();
}

void WriteErrorJson(JsonWriter& json, const std::string& path, const std::string& error) {
    json.BeginObject();
    json.Key("file");
    json.String(path);
    json.Key("error");
    json.String(error);
    json.EndObject();
}

int ShowOne(const std::string& path, const CommonOptions& options, JsonWriter* json, bool first) {
    try {
        ShowResult result = Inspect(path, options);
        for (const std::string& warning : result.warnings) {
            PrintWarning(warning);
        }
        if (json != nullptr) {
            WriteJson(*json, path, result);
        } else {
            if (!first) {
                Emit("\n");
            }
            PrintText(path, result, StyleFor(stdout));
        }
        bool errors = false;
        for (const Finding& finding : result.findings) {
            errors = errors || finding.severity >= 2;
        }
        return errors ? kExitFindings : kExitOk;
    } catch (CliError& e) {
        PrintError(e.what());
        if (json != nullptr) {
            WriteErrorJson(*json, path, e.what());
        }
        return kExitError;
    }
}

} // namespace

int RunShow(int argc, char** argv) {
    static const option kLongOptions[] = {
        {"json", no_argument, nullptr, kOptionJson},
        {"password", required_argument, nullptr, kOptionPassword},
        {"password-file", required_argument, nullptr, kOptionPasswordFile},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    CommonOptions options;
    if (!ParseOptions(argc, argv, ":h", kLongOptions, options, [](int) {
            return false;
        })) {
        return kExitError;
    }
    if (options.help) {
        Emit(kShowHelp);
        return kExitOk;
    }
    if (options.files.empty()) {
        PrintUsageError(argv[0], "no input file given");
        return kExitError;
    }
    std::string jsonText;
    JsonWriter json(jsonText);
    if (options.json) {
        json.BeginArray();
    }
    int exitCode = kExitOk;
    for (std::size_t i = 0; i < options.files.size(); ++i) {
        int code = ShowOne(options.files[i], options, options.json ? &json : nullptr, i == 0);
        exitCode = std::max(exitCode, code);
    }
    if (options.json) {
        json.EndArray();
        Emit(jsonText);
    }
    return exitCode;
}

} // namespace pdfxmp::cli
