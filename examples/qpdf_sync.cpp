// Brings /Info and XMP of a real PDF into agreement, with the job layer of libpdfxmp-qpdf:
//     qpdf_sync IN.pdf OUT.pdf
// Build: c++ -std=c++17 qpdf_sync.cpp $(pkg-config --cflags --libs pdfxmp-qpdf)
#include <pdfxmp-qpdf/Job.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN.pdf OUT.pdf\n", argv[0]);
        return 2;
    }
    try {
        pdfxmp::job::Document document = pdfxmp::job::Document::Open(argv[1]);
        for (const pdfxmp::job::Change& change : pdfxmp::job::Sync(document).changes) {
            std::printf("%s %s: %s\n",
                        change.inInfo ? "/Info" : "XMP",
                        change.name.c_str(),
                        change.after.value_or("(removed)").c_str());
        }
        // Atomically; an existing OUT survives any failure. A signed file gets an update.
        document.Save(pdfxmp::job::SaveOptions::To(argv[2]));
    } catch (const pdfxmp::job::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return 0;
}
