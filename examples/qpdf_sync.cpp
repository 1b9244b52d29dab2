// Brings /Info and XMP of a real PDF into agreement, with libpdfxmp and its qpdf adapter:
//     qpdf_sync IN.pdf OUT.pdf
// Build: c++ -std=c++17 qpdf_sync.cpp $(pkg-config --cflags --libs pdfxmp-qpdf)
#include <pdfxmp-qpdf/QpdfDocument.h>
#include <pdfxmp/MetadataHelperBase.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN.pdf OUT.pdf\n", argv[0]);
        return 2;
    }
    try {
        auto document = pdfxmp::qpdfhost::Document::Open(argv[1]);
        if (SyncMetadataDocInfo(&document->Database()) != 1) {
            std::fprintf(stderr, "%s: no metadata written\n", argv[1]);
            return 1;
        }
        document->StoreChanges();  // the library's changes into qpdf's document
        document->SaveAs(argv[2]); // atomically; an existing OUT survives any failure
    } catch (std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return 0;
}
