// fix on files other tools wrote, read before and after by pikepdf: every value that is gone or
// changed is named in the run's change list, the values a declaration can keep (a custom
// property, every list item, dc:rights, dc:subject) are never gone (exiftool reads them the same
// too, when it is installed), the written file passes qpdf's check, and a second fix changes no
// byte. Skipped without pikepdf; the files of ../shared/corpus-other join in when it is there.
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char kPython[] = "/usr/bin/python3";

bool HavePikepdf() {
    struct stat info {};
    return stat(kPython, &info) == 0 && RunProgram(kPython, {"-c", "import pikepdf"}).exitCode == 0;
}

// Writes the named variant: pikepdf's own writing (namespaces on the property elements, lists,
// an attribute-form custom property), a packet as Ghostscript writes it (an instruction before
// the root, a uuid: subject, the older xapMM prefix), and one declaring its namespaces on
// rdf:RDF, with custom properties of several shapes; "blank" has no packet, for exiftool to
// write one.
const char kMake[] = R"(
import sys, pikepdf
variant, path = sys.argv[1], sys.argv[2]
pdf = pikepdf.new()
pdf.add_blank_page()
if variant == 'pikepdf':
    with pdf.open_metadata(set_pikepdf_as_editor=False) as m:
        m['pdfaid:part'] = '2'
        m['pdfaid:conformance'] = 'B'
        m['dc:title'] = 'Archiv'
        m['dc:rights'] = 'CC-BY 4.0'
        m['dc:subject'] = ['Archiv', 'pikepdf']
        m['dc:creator'] = ['Jörg Müller', 'Zoë Ångström']
        m['{http://example.org/archive/ns/}ShelfMark'] = 'A-123/7'
    pdf.docinfo['/Author'] = 'Jörg Müller; Zoë Ångström'
elif variant == 'blank':
    pass
elif variant == 'ghostscript':
    about = "rdf:about='uuid:c5ba9ef1-9bc5-11f0-0000-ae2ab0d3c3b9'"
    xmp = ("<?xpacket begin='\ufeff' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
           '<?adobe-xap-filters esc="CRLF"?>\n'
           "<x:xmpmeta xmlns:x='adobe:ns:meta/' x:xmptk='XMP toolkit 2.9.1-13, framework 1.6'>\n"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'"
           " xmlns:iX='http://ns.adobe.com/iX/1.0/'>\n"
           "<rdf:Description " + about + " xmlns:pdf='http://ns.adobe.com/pdf/1.3/'"
           " pdf:Producer='GPL Ghostscript 10.00.0'/>\n"
           "<rdf:Description " + about + " xmlns:xapMM='http://ns.adobe.com/xap/1.0/mm/'"
           " xapMM:DocumentID='uuid:c5ba9ef1-9bc5-11f0-0000-ae2ab0d3c3b9'/>\n"
           "<rdf:Description " + about + " xmlns:dc='http://purl.org/dc/elements/1.1/'"
           " dc:format='application/pdf'><dc:title><rdf:Alt><rdf:li xml:lang='x-default'>gs"
           "</rdf:li></rdf:Alt></dc:title></rdf:Description>\n"
           "<rdf:Description " + about + " xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id/'"
           " pdfaid:part='2' pdfaid:conformance='B'/>\n"
           "</rdf:RDF>\n</x:xmpmeta>\n" + (' ' * 100 + '\n') * 20 + "<?xpacket end='w'?>")
    pdf.Root.Metadata = pdf.make_stream(xmp.encode('utf-8'))
    pdf.docinfo['/Producer'] = 'GPL Ghostscript 10.00.0'
    pdf.docinfo['/Title'] = 'gs'
else:
    xmp = ('<?xpacket begin="\ufeff" id="W5M0MpCehiHzreSzNTczkc9d"?>'
           '<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF'
           ' xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"'
           ' xmlns:pdfaid="http://www.aiim.org/pdfa/ns/id/"'
           ' xmlns:dc="http://purl.org/dc/elements/1.1/"'
           ' xmlns:arc="http://example.org/archive/ns/">'
           '<rdf:Description rdf:about="" pdfaid:part="1" pdfaid:conformance="B"/>'
           '<rdf:Description rdf:about=""><dc:rights><rdf:Alt>'
           '<rdf:li xml:lang="x-default">CC-BY 4.0</rdf:li></rdf:Alt></dc:rights>'
           '<arc:ShelfMark>A-123/7</arc:ShelfMark>'
           '<arc:Collection>Nachlass Müller</arc:Collection>'
           '<arc:Tags><rdf:Bag><rdf:li>eins</rdf:li><rdf:li>zwei</rdf:li></rdf:Bag></arc:Tags>'
           '<arc:Location rdf:parseType="Resource"><arc:Room>12</arc:Room></arc:Location>'
           '</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end="w"?>')
    pdf.Root.Metadata = pdf.make_stream(xmp.encode('utf-8'))
if variant not in ('pikepdf', 'blank'):
    pdf.Root.Metadata.Type = pikepdf.Name.Metadata
    pdf.Root.Metadata.Subtype = pikepdf.Name.XML
pdf.save(path)
)";

// Compares pikepdf's reading of two files against fix's change list (its JSON on standard
// input); prints one line per value gone or changed that the list does not name, and per value
// that must stay and is gone.
const char kCompare[] = R"(
import json, re, sys, pikepdf
def read(path):
    with pikepdf.open(path) as pdf:
        raw = pdf.Root.Metadata.read_bytes().decode('utf-8', 'replace') if '/Metadata' in pdf.Root else ''
        try:
            meta = pdf.open_metadata()
            values = {k: meta[k] for k in meta}
        except Exception:
            values = {}
    prefixes = {}
    for prefix, uri in re.findall(r'xmlns:([\w.-]+)\s*=\s*["\']([^"\']*)["\']', raw):
        prefixes.setdefault(uri, set()).add(prefix)
    return values, prefixes
before, bp = read(sys.argv[1])
after, ap = read(sys.argv[2])
names = [c['name'] for c in json.load(sys.stdin)['files'][0].get('packetChanges', [])]
for key, value in before.items():
    if after.get(key) == value:
        continue
    uri, local = key[1:].split('}', 1)
    qnames = [p + ':' + local for p in bp.get(uri, set()) | ap.get(uri, set())]
    if not any(n == q or n.startswith(q + '[') or n.startswith(q + '/') for q in qnames for n in names):
        print('not named:', key, repr(value), '->', repr(after.get(key)))
    if key not in after and (uri == 'http://example.org/archive/ns/' or
                             local in ('rights', 'subject', 'creator')):
        print('gone:', key)
    elif isinstance(value, list) and len(after.get(key, [])) != len(value):
        print('items lost:', key)
)";

bool HaveExiftool() {
    return RunProgram("exiftool", {"-ver"}).exitCode == 0;
}

// exiftool's reading of the values fix must keep (the custom namespace's tags, the rights, the
// subjects and the creators), without the file's name.
std::string KeptValuesByExiftool(const std::string& path) {
    RunResult run = RunProgram("exiftool",
                               {"-j",
                                "-G1",
                                "-XMP-arc:all",
                                "-XMP-ns0:all",
                                "-XMP-dc:Rights",
                                "-XMP-dc:Subject",
                                "-XMP-dc:Creator",
                                path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::size_t line = run.out.find('\n', run.out.find("\"SourceFile\""));
    return line == std::string::npos ? run.out : run.out.substr(line);
}

std::vector<std::string> CorpusOtherFiles() {
    const char* shared = std::getenv("PDFXMP_SHARED_DIR");
    const std::string dir = std::string(shared != nullptr ? shared : PDFXMP_SHARED_DIR);
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(dir + "/corpus-other", error)) {
        if (entry.path().extension() == ".pdf") {
            files.push_back(entry.path().string());
        }
    }
    return files;
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The mode of a corpus file's folder ("PDF_A-2b" gives 2b), or 2b.
std::string ModeOf(const std::string& path) {
    const std::size_t at = path.find("PDF_A-");
    return at != std::string::npos && at + 8 <= path.size() ? path.substr(at + 6, 2)
                                                            : std::string("2b");
}

} // namespace

TEST(TheFixCommand, NamesEveryChangeKeepsWhatItCanAndSettlesInOneRun) {
    if (!HavePikepdf()) {
        GTEST_SKIP() << "pikepdf is not installed for " << kPython;
    }
    ScratchDir dir;
    std::vector<std::pair<std::string, std::string>> inputs = {{dir.File("pikepdf.pdf"), "2b"},
                                                               {dir.File("on-rdf.pdf"), "1b"},
                                                               {dir.File("ghostscript.pdf"), "2b"}};
    for (const char* variant : {"pikepdf", "on-rdf", "ghostscript"}) {
        const std::string file = dir.File(variant + std::string(".pdf"));
        ASSERT_EQ(RunProgram(kPython, {"-c", kMake, variant, file}).exitCode, 0);
    }
    if (HaveExiftool()) {
        // A packet as exiftool writes it, into a file that had none.
        const std::string file = dir.File("exiftool.pdf");
        ASSERT_EQ(RunProgram(kPython, {"-c", kMake, "blank", file}).exitCode, 0);
        ASSERT_EQ(RunProgram("exiftool",
                             {"-q",
                              "-overwrite_original",
                              "-XMP-dc:Rights=CC-BY 4.0",
                              "-XMP-dc:Subject+=Archiv",
                              "-XMP-dc:Subject+=exiftool",
                              "-XMP-dc:Creator+=Jörg Müller",
                              "-XMP-dc:Creator+=Zoë Ångström",
                              file})
                      .exitCode,
                  0);
        inputs.emplace_back(file, "2b");
    }
    for (const std::string& file : CorpusOtherFiles()) {
        inputs.emplace_back(file, ModeOf(file));
    }
    const std::string first = dir.File("first.pdf");
    const std::string second = dir.File("second.pdf");
    for (const auto& [input, mode] : inputs) {
        SCOPED_TRACE(input);
        std::filesystem::remove(first);
        std::filesystem::remove(second);
        RunResult fix = RunCli({"fix", input, "--mode", mode, "--json", "-o", first});
        ASSERT_LE(fix.exitCode, 1) << fix.err;
        RunInput json;
        json.standardInput = fix.out;
        RunResult compare = RunProgram(kPython, {"-c", kCompare, input, first}, json);
        EXPECT_EQ(compare.exitCode, 0) << compare.err;
        EXPECT_EQ(compare.out, "");
        EXPECT_EQ(RunQpdf({"--check", first}).exitCode, 0);
        if (HaveExiftool()) {
            EXPECT_EQ(KeptValuesByExiftool(first), KeptValuesByExiftool(input));
        }
        RunResult again = RunCli({"fix", first, "--mode", mode, "-o", second});
        ASSERT_LE(again.exitCode, 1) << again.err;
        EXPECT_TRUE(Bytes(first) == Bytes(second)) << again.out;
        // In place, a file with nothing to repair is not written at all.
        struct stat old {};
        struct stat now {};
        ASSERT_EQ(stat(second.c_str(), &old), 0);
        ASSERT_LE(RunCli({"fix", second, "--mode", mode, "--in-place"}).exitCode, 1);
        ASSERT_EQ(stat(second.c_str(), &now), 0);
        EXPECT_EQ(old.st_ino, now.st_ino);
    }
}
