// A helper that records every finding and answers with scripted consent.
#pragma once

#include "support/Finding.h"

#include <pdfxmp/MetadataHelperBase.h>

#include <functional>
#include <string>
#include <vector>

// Derives from `Base` (CMetadataHelperBase, or a class derived from it) and records findings.
template <class Base = CMetadataHelperBase> class RecordingHelperT : public Base {
public:
    using Base::Base;

    // Findings in the order they were reported, including those that `consent` turned down.
    // Nothing here clears the list, so a test that reuses a helper sees earlier findings as well.
    std::vector<Finding> findings;
    // Consent given for a finding; by default every finding is accepted.
    std::function<bool(const Finding&)> consent = [](const Finding&) {
        return true;
    };

    // Exposes the protected parts of the helper to tests.
    using Base::CheckPacketProperties;
    using Base::CheckRDFDescription;
    using Base::m_doFixing;
    using Base::m_metadataObject;
    using Base::SetAuthor;
    using Base::SetCreateDate;
    using Base::SetCreatorTool;
    using Base::SetDocumentID;
    using Base::SetInstanceID;
    using Base::SetKeywords;
    using Base::SetMetadataDate;
    using Base::SetModifyDate;
    using Base::SetProducer;
    using Base::SetSubject;
    using Base::SetTitle;

protected:
    // The four overrides differ only in how many message arguments they keep. The trailing unnamed
    // strings are dropped, so comparing findings says nothing about them. Here no argument is kept
    // and `args` stays empty.
    bool _WriteIssue(int severity,
                     const wchar_t* checkId,
                     const wchar_t* messageId,
                     const wchar_t*,
                     const wchar_t*) override {
        return Record(severity, checkId, messageId, {});
    }
    bool _WriteIssue1(int severity,
                      const wchar_t* checkId,
                      const wchar_t* messageId,
                      const wchar_t* a1,
                      const wchar_t*,
                      const wchar_t*) override {
        return Record(severity, checkId, messageId, {a1});
    }
    bool _WriteIssue2(int severity,
                      const wchar_t* checkId,
                      const wchar_t* messageId,
                      const wchar_t* a1,
                      const wchar_t* a2,
                      const wchar_t*,
                      const wchar_t*) override {
        return Record(severity, checkId, messageId, {a1, a2});
    }
    // The argument order is kept, which matters because Finding compares `args` element by
    // element.
    bool _WriteIssue3(int severity,
                      const wchar_t* checkId,
                      const wchar_t* messageId,
                      const wchar_t* a1,
                      const wchar_t* a2,
                      const wchar_t* a3,
                      const wchar_t*,
                      const wchar_t*) override {
        return Record(severity, checkId, messageId, {a1, a2, a3});
    }

private:
    // Shared end of the four overrides: it copies the strings into a Finding, stores it, and
    // returns the answer of `consent` to the library as the result of the callback.
    bool Record(int severity,
                const wchar_t* checkId,
                const wchar_t* messageId,
                std::initializer_list<const wchar_t*> args) {
        Finding f;
        f.severity = severity;
        // A std::wstring must not be built from a null pointer, so null becomes a visible marker.
        // A null id and the literal text "(null)" therefore compare equal.
        f.checkId = checkId != nullptr ? checkId : L"(null)";
        f.messageId = messageId != nullptr ? messageId : L"(null)";
        for (const wchar_t* a : args) {
            f.args.emplace_back(a != nullptr ? a : L"(null)");
        }
        findings.push_back(f);
        // The finding is stored before the question is asked, so a refusal is still recorded and
        // `consent` can already see it in `findings`. It receives the local copy, which stays
        // valid even if the callback changes the vector.
        return consent(f);
    }
};

using RecordingHelper = RecordingHelperT<>;
