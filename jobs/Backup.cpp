// The copy of an original that --backup keeps beside a file rewritten in place.
#include "Backup.h"

#include "PdfFile.h"

#include <fstream>
#include <iterator>

namespace pdfxmp::cli {

void KeepBackup(const std::string& path, const std::string& suffix) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        Fail(path, "cannot be read to keep a backup of it; nothing was written");
    }
    SaveOptions options;
    options.mode = qpdfhost::FileMode(path);
    qpdfhost::SaveBytes(bytes, qpdfhost::ResolveOutputTarget(path + suffix), options);
}

} // namespace pdfxmp::cli
