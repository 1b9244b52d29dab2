// A metadata helper that records the library's findings instead of dropping them, for the
// command line to print.
#pragma once

#include <pdfxmp/MetadataHelperBase.h>

#include <optional>
#include <string>
#include <vector>

namespace pdfxmp::cli {

struct Finding {
    int severity = 0;
    std::wstring checkId;
    std::wstring messageId;
    // A null argument is recorded as no value.
    std::vector<std::optional<std::wstring>> args;
    std::optional<std::wstring> clause;
    std::optional<std::wstring> standard;
};

// What became of the document's packet.
enum class PacketState {
    kAbsent,   // the catalog has no /Metadata entry
    kUnusable, // the entry gave no packet the library could load
    kLoaded,   // loaded, but its structure was not understood
    kParsed,   // loaded and parsed into the field record
};

class ReportingHelper : public CMetadataHelperBase {
public:
    // The constructor that loads the metadata template and not the packet. A base class
    // constructor cannot reach this class's callbacks, so packets are loaded afterwards, by
    // LoadDocumentPacket() or by the library's own operations, for their findings to be seen.
    explicit ReportingHelper(IPdfObjectDataBase* db);

    void SetFixing(bool on) {
        m_doFixing = on;
    }
    // Loads and parses the catalog's /Metadata packet, reporting its findings.
    PacketState LoadDocumentPacket();

    const std::vector<Finding>& GetFindings() const {
        return m_findings;
    }
    // True when a finding of severity 2 was made.
    bool HasErrors() const;

protected:
    bool _WriteIssue(int severity,
                     const wchar_t* checkId,
                     const wchar_t* messageId,
                     const wchar_t* clause,
                     const wchar_t* standard) override;
    bool _WriteIssue1(int severity,
                      const wchar_t* checkId,
                      const wchar_t* messageId,
                      const wchar_t* arg1,
                      const wchar_t* clause,
                      const wchar_t* standard) override;
    bool _WriteIssue2(int severity,
                      const wchar_t* checkId,
                      const wchar_t* messageId,
                      const wchar_t* arg1,
                      const wchar_t* arg2,
                      const wchar_t* clause,
                      const wchar_t* standard) override;
    bool _WriteIssue3(int severity,
                      const wchar_t* checkId,
                      const wchar_t* messageId,
                      const wchar_t* arg1,
                      const wchar_t* arg2,
                      const wchar_t* arg3,
                      const wchar_t* clause,
                      const wchar_t* standard) override;

private:
    bool Record(int severity,
                const wchar_t* checkId,
                const wchar_t* messageId,
                std::vector<const wchar_t*> args,
                const wchar_t* clause,
                const wchar_t* standard);

    std::vector<Finding> m_findings;
};

} // namespace pdfxmp::cli
