// Switches wxWidgets logging off for a scope and restores the previous setting on every path,
// so that XML parser messages never reach the user.
#pragma once

#include <wx/log.h>

namespace pdfxmp::detail {

class LogSilencer {
public:
    LogSilencer() : m_previous(wxLog::EnableLogging(false)) {
    }
    ~LogSilencer() {
        wxLog::EnableLogging(m_previous);
    }
    LogSilencer(const LogSilencer&) = delete;
    LogSilencer& operator=(const LogSilencer&) = delete;

private:
    bool m_previous;
};

} // namespace pdfxmp::detail
