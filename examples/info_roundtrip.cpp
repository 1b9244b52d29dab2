// A small host: builds an in-memory document, fills /Info through the library and prints it
// back. Shows how a host hands a document to libpdfxmp.
#include <pdfxmp/MetadataHelperBase.h>

#include <clocale>
#include <cstdio>
#include <string>

int main() {
    std::setlocale(LC_ALL, "");
    CPdfMemoryDataBase db;
    db.AddObject(1, new CPdfDictionary());
    db.SetRootObjectNumber(1);

    // The bool constructor loads the document's packet; this document has none yet.
    CMetadataHelperBase helper(&db, false);
    helper.SetDocInfoField("Title", L"Quarterly report", false);
    helper.SetDocInfoField("Author", L"Jörg Müller", false);
    helper.SetDocInfoField("CreationDate", L"D:20261223091500Z", true);

    const char* keys[] = {"Title", "Author", "CreationDate", "Subject"};
    for (const char* key : keys) {
        std::wstring value;
        bool isUnicode = false;
        if (helper.GetDocInfoField(key, value, &isUnicode)) {
            std::printf("%-13s %ls%s\n", key, value.c_str(), isUnicode ? "  (UTF-16)" : "");
        } else {
            std::printf("%-13s (absent)\n", key);
        }
    }
    return 0;
}
