// Issue reporting: the base class's callbacks, which accept every finding and report nothing,
// and the sink through which all findings reach them.
#include "core/IssueSink.h"

// Turns a finding into one call of a helper callback, chosen by how many arguments its message
// takes. Deliver copies the arguments into three slots, counts them and hands severity, ids,
// arguments, clause and standard to the callback for that count; the callback's answer goes back
// through IssueSink::Report to the caller. The versions here answer true, which is consent, so a
// helper that keeps them agrees to whatever is reported.
bool CMetadataHelperBase::_WriteIssue(int /*severity*/,
                                      const wchar_t* /*checkId*/,
                                      const wchar_t* /*messageId*/,
                                      const wchar_t* /*clause*/,
                                      const wchar_t* /*standard*/) {
    return true;
}

bool CMetadataHelperBase::_WriteIssue1(int /*severity*/,
                                       const wchar_t* /*checkId*/,
                                       const wchar_t* /*messageId*/,
                                       const wchar_t* /*arg1*/,
                                       const wchar_t* /*clause*/,
                                       const wchar_t* /*standard*/) {
    return true;
}

bool CMetadataHelperBase::_WriteIssue2(int /*severity*/,
                                       const wchar_t* /*checkId*/,
                                       const wchar_t* /*messageId*/,
                                       const wchar_t* /*arg1*/,
                                       const wchar_t* /*arg2*/,
                                       const wchar_t* /*clause*/,
                                       const wchar_t* /*standard*/) {
    return true;
}

bool CMetadataHelperBase::_WriteIssue3(int /*severity*/,
                                       const wchar_t* /*checkId*/,
                                       const wchar_t* /*messageId*/,
                                       const wchar_t* /*arg1*/,
                                       const wchar_t* /*arg2*/,
                                       const wchar_t* /*arg3*/,
                                       const wchar_t* /*clause*/,
                                       const wchar_t* /*standard*/) {
    return true;
}

namespace pdfxmp::detail {

bool IssueSink::Deliver(CMetadataHelperBase& helper,
                        eSeverity severity,
                        const FindingCheck& check,
                        const wchar_t* messageId,
                        std::initializer_list<const wchar_t*> args) {
    // The count, not a null test, decides the callback: a null argument still takes its slot and
    // is passed on as null.
    const wchar_t* a[3] = {nullptr, nullptr, nullptr};
    std::size_t count = 0;
    for (const wchar_t* arg : args) {
        // Keeps the write inside the three slots; a fourth argument would be dropped.
        if (count < 3) {
            a[count++] = arg;
        }
    }
    // Both are null for a check given by its bare id, so a callback must expect null in its last
    // two parameters.
    const wchar_t* clause = check.clause;
    const wchar_t* standard = check.standard;
    switch (count) {
    case 0:
        return helper._WriteIssue(severity, check.id, messageId, clause, standard);
    case 1:
        return helper._WriteIssue1(severity, check.id, messageId, a[0], clause, standard);
    case 2:
        return helper._WriteIssue2(severity, check.id, messageId, a[0], a[1], clause, standard);
    // The count stops at 3, so this is the three-argument case alone: two arguments end with count
    // 2 and go to _WriteIssue2, three go here.
    default:
        return helper._WriteIssue3(
            severity, check.id, messageId, a[0], a[1], a[2], clause, standard);
    }
}

} // namespace pdfxmp::detail
