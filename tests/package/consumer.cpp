// A program built against an installed pdfxmp, as a packager's consumer would build it: gives a
// small in-memory document to the library's one-call sync, which needs the installed templates.
#include <pdfxmp/MetadataHelperBase.h>
#include <pdfxmp/Version.h>

#include <cstdio>

static_assert(PDFXMP_VERSION_AT_LEAST(0, 1, 0), "the installed headers are too old");

int main() {
    CPdfMemoryDataBase db;
    auto* info = new CPdfDictionary();
    info->AddDictionaryItem("Title", new CPdfStringObject("Installed"));
    db.AddObject(1, new CPdfDictionary());
    db.AddObject(2, info);
    db.SetRootObjectNumber(1);
    db.SetInfoObjectNumber(2);
    if (SyncMetadataDocInfo(&db) != 1) {
        std::puts("no metadata written: the templates were not found");
        return 1;
    }
    CMetadataHelperBase helper(&db, false);
    std::wstring title;
    if (!helper.GetTitle(title) || title != L"Installed") {
        std::puts("the packet written does not hold the title");
        return 1;
    }
    std::printf("pdfxmp %s: ok\n", PDFXMP_VERSION_STRING);
    return 0;
}
