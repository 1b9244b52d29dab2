// The parsed metadata template, read from its file once per process.
//
// Every helper starts from the template, and a command that opens several files (or a host
// that makes a helper per page) would otherwise read and parse the same file each time.
// The cache holds one parse per path, never handed out itself: each caller gets a copy, which
// it may change freely. A file replaced on disk (another size or modification time) is read
// again, so a host that edits its template sees the edit.
#include "core/TemplateCache.h"

#include "core/LogSilencer.h"

#include <map>
#include <mutex>
#include <string>
#include <system_error>

namespace pdfxmp::detail {

namespace {

struct CachedTemplate {
    TemplateFileStamp stamp;
    std::unique_ptr<wxXmlDocument> doc;
};

std::unique_ptr<wxXmlDocument> ParseTemplate(const wchar_t* path) {
    LogSilencer silence;
    return std::make_unique<wxXmlDocument>(wxString(path), wxS("UTF-8"));
}

} // namespace

bool StampTemplateFile(const std::wstring& path, TemplateFileStamp& stamp) {
    std::error_code error;
    const std::filesystem::path file(path);
    stamp.size = std::filesystem::file_size(file, error);
    if (error) {
        return false;
    }
    stamp.modified = std::filesystem::last_write_time(file, error);
    return !error;
}

// A file whose stamp cannot be taken is parsed every time and not cached.
std::unique_ptr<wxXmlDocument> TemplateDocument(const wchar_t* path) {
    static std::mutex mutex;
    static std::map<std::wstring, CachedTemplate> cache;
    TemplateFileStamp stamp;
    if (!StampTemplateFile(path, stamp)) {
        return ParseTemplate(path);
    }
    const std::lock_guard<std::mutex> lock(mutex);
    CachedTemplate& cached = cache[path];
    if (cached.doc == nullptr || !(cached.stamp == stamp)) {
        cached.doc = ParseTemplate(path);
        cached.stamp = stamp;
    }
    return std::make_unique<wxXmlDocument>(*cached.doc);
}

} // namespace pdfxmp::detail
