// The packets of a document's objects (pages, images, fonts, forms, annotations) as validate,
// fix and show --all meet them, on small PDFs assembled here: which packets are found (the
// adapter reads objects straight from the file's bytes, so its syntax cases are here too), the
// place each finding names, the repair and its read-back by other tools.
#include "CliRunner.h"
#include "JsonAccess.h"
#include "PdfBuilder.h"

#include <pdfxmp-qpdf/Job.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

// The catalog's own packet: a conforming PDF/A-2B one, with `more` descriptions.
std::string DocumentPacket(const std::string& more = "") {
    // The packet claims part 2, conformance B, so under --mode 2b it adds no findings of its own
    // and the exit code depends on the object packets alone. `more` is joined after these
    // descriptions, inside the same packet.
    XmpFields fields;
    fields.title = "T";
    fields.pdfaPart = "2";
    fields.pdfaConformance = "B";
    return XmpPacket(XmpDescriptions(fields) + more);
}

// An extension schema declaring arc:ShelfMark, and a packet that uses it.
const char kShelfMarkSchema[] =
    R"(<rdf:Description rdf:about="" xmlns:pdfaExtension="http://www.aiim.org/pdfa/ns/extension/")"
    R"( xmlns:pdfaSchema="http://www.aiim.org/pdfa/ns/schema#")"
    R"( xmlns:pdfaProperty="http://www.aiim.org/pdfa/ns/property#"><pdfaExtension:schemas>)"
    R"(<rdf:Bag><rdf:li rdf:parseType="Resource"><pdfaSchema:schema>Archive</pdfaSchema:schema>)"
    R"(<pdfaSchema:namespaceURI>http://example.org/archive/ns/</pdfaSchema:namespaceURI>)"
    R"(<pdfaSchema:prefix>arc</pdfaSchema:prefix><pdfaSchema:property><rdf:Seq>)"
    R"(<rdf:li rdf:parseType="Resource"><pdfaProperty:name>ShelfMark</pdfaProperty:name>)"
    R"(<pdfaProperty:valueType>Text</pdfaProperty:valueType>)"
    R"(<pdfaProperty:category>external</pdfaProperty:category>)"
    R"(<pdfaProperty:description>where it is kept</pdfaProperty:description></rdf:li>)"
    R"(</rdf:Seq></pdfaSchema:property></rdf:li></rdf:Bag></pdfaExtension:schemas>)"
    R"(</rdf:Description>)";
// The description stands apart from the schema so that rows can use the property both with and
// without its declaration. The two belong together through the namespace URI, which must be the
// same in both.
const char kShelfMarkDescription[] =
    R"(<rdf:Description rdf:about="" xmlns:arc="http://example.org/archive/ns/">)"
    R"(<arc:ShelfMark>B-12</arc:ShelfMark></rdf:Description>)";

// The same schema in both packets: the catalog's declares the value type Location (its field
// loc:Shelf), the page's a property of that type and a value type of its own under the same
// field prefix, for another namespace; the page's packet uses the catalog's.
std::string ArchiveSchema(const std::string& property, const std::string& type) {
    return R"(<rdf:Description rdf:about="" xmlns:pdfaExtension="http://www.aiim.org/pdfa/ns/extension/")"
           R"( xmlns:pdfaSchema="http://www.aiim.org/pdfa/ns/schema#")"
           R"( xmlns:pdfaProperty="http://www.aiim.org/pdfa/ns/property#")"
           R"( xmlns:pdfaType="http://www.aiim.org/pdfa/ns/type#")"
           R"( xmlns:pdfaField="http://www.aiim.org/pdfa/ns/field#"><pdfaExtension:schemas>)"
           R"(<rdf:Bag><rdf:li rdf:parseType="Resource"><pdfaSchema:schema>Archive</pdfaSchema:schema>)"
           R"(<pdfaSchema:namespaceURI>http://example.org/archive/ns/</pdfaSchema:namespaceURI>)"
           R"(<pdfaSchema:prefix>arc</pdfaSchema:prefix><pdfaSchema:property><rdf:Seq>)"
           R"(<rdf:li rdf:parseType="Resource"><pdfaProperty:name>)" +
           property +
           R"(</pdfaProperty:name><pdfaProperty:valueType>Location</pdfaProperty:valueType>)"
           R"(<pdfaProperty:category>external</pdfaProperty:category>)"
           R"(<pdfaProperty:description>where</pdfaProperty:description></rdf:li>)"
           R"(</rdf:Seq></pdfaSchema:property><pdfaSchema:valueType><rdf:Seq>)"
           R"(<rdf:li rdf:parseType="Resource"><pdfaType:type>)" +
           type + R"(</pdfaType:type><pdfaType:namespaceURI>http://example.org/)" + type +
           R"(/</pdfaType:namespaceURI><pdfaType:prefix>loc</pdfaType:prefix>)"
           R"(<pdfaType:description>a place</pdfaType:description><pdfaType:field><rdf:Seq>)"
           R"(<rdf:li rdf:parseType="Resource"><pdfaField:name>Shelf</pdfaField:name>)"
           R"(<pdfaField:valueType>Text</pdfaField:valueType>)"
           R"(<pdfaField:description>a shelf</pdfaField:description></rdf:li>)"
           R"(</rdf:Seq></pdfaType:field></rdf:li></rdf:Seq></pdfaSchema:valueType>)"
           R"(</rdf:li></rdf:Bag></pdfaExtension:schemas></rdf:Description>)";
}
const char kPlaceDescription[] =
    R"(<rdf:Description rdf:about="" xmlns:arc="http://example.org/archive/ns/")"
    R"( xmlns:loc="http://example.org/Location/"><arc:Place rdf:parseType="Resource">)"
    R"(<loc:Shelf>B-12</loc:Shelf></arc:Place></rdf:Description>)";

// Used where a packet must be readable and give no finding, so that a row tests only the walk or
// the storage of the stream.
const char kGoodDescription[] =
    R"(<rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/">)"
    R"(<dc:format>image/png</dc:format></rdf:Description>)";
// xmpRights:Marked is a Boolean, which is "True" or "False".
const char kBadValueDescription[] =
    R"(<rdf:Description rdf:about="" xmlns:xmpRights="http://ns.adobe.com/xap/1.0/rights/">)"
    R"(<xmpRights:Marked>FALSE</xmpRights:Marked></rdf:Description>)";

std::string Packet(const char* description) {
    return StreamBody("/Type /Metadata /Subtype /XML", XmpPacket(description));
}

// The markup breaks off inside the rdf:RDF start tag, so the XML cannot be parsed, while the
// xpacket header and trailer around it are present. The fix test later looks for this very break
// in the output.
std::string BrokenPacket() {
    return StreamBody("/Type /Metadata /Subtype /XML",
                      "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF\n<?xpacket end=\"w\"?>");
}

// One pixel of 8-bit gray takes exactly one byte of data. It is built with a count because a
// string made from the literal "\0" would be empty.
std::string Image(const std::string& entries) {
    return StreamBody("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                      "/BitsPerComponent 8 " +
                          entries,
                      std::string(1, '\0'));
}

// Catalog 1 (its packet 2), pages 3, one page 4 with `page` among its entries, and `more`.
std::string Document(const std::string& page,
                     std::vector<PdfObjectText> more,
                     const std::string& catalog = "",
                     const std::string& catalogDescriptions = "") {
    // Numbers 1 to 4 are taken here, so the objects in `more` start at 5; they need not come in
    // numeric order, and several rows list 7 before 6. `catalog` is put directly before the
    // closing ">>", which is why its caller ends it with a space.
    std::vector<PdfObjectText> objects = {
        {1, 0, "<< /Type /Catalog /Pages 3 0 R /Metadata 2 0 R " + catalog + ">>"},
        {2, 0, StreamBody("/Type /Metadata /Subtype /XML", DocumentPacket(catalogDescriptions))},
        {3, 0, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>"},
        {4, 0, "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 10 10] " + page + " >>"},
    };
    objects.insert(objects.end(), more.begin(), more.end());
    return AssemblePdf(objects, "/Root 1 0 R");
}

// Each run in these tests is given one input, so its report is the first entry of "files".
JSON FirstFile(const RunResult& run) {
    return Item(Member(JSON::parse(run.out), "files"), 0);
}

// Each finding about an object packet as "<object>: <message id>".
std::vector<std::string> ObjectFindings(const JSON& findings) {
    // A finding whose "object" is null is left out, as it names no object. The order of the report
    // and any repeats are kept, so a comparison with the result checks both.
    std::vector<std::string> found;
    findings.forEachArrayItem([&](JSON finding) {
        JSON object = Member(finding, "object");
        if (!object.isNull()) {
            found.push_back(Text(object) + ": " + Text(Member(finding, "message")));
        }
    });
    return found;
}

// The rows start their texts with std::string(...) before adding this, since two C strings cannot
// be joined with +.
const char kBadValue[] = "PDFA_LOG_MSG_Metadata_IncorrectValue";

// The last two fields have defaults, so most rows stop at `expected`. A row that changes only the
// mode must still write {} for the environment, as the PDF/A-4 row does.
struct FindRow {
    const char* name;
    std::string pdf;
    std::vector<std::string> expected; // ObjectFindings of validate --mode `mode`
    std::vector<std::string> environment = {};
    const char* mode = "2b";
};

// Each row writes its PDF to a fresh scratch directory, validates it with --json and compares the
// findings that name an object. The place in a finding is the path from the page through the
// resource names to the holder, as in "page 1, form Fm1, image Im2"; a holder no page leads to is
// named by its number, as in "object 7 0".
TEST(ValidateOnObjectPackets, FindsEachPacketAndNamesItsObject) {
    // The image only refers to object 6, and what each row stores there decides the outcome, so
    // the row with a good packet uses the same image.
    const std::string badImage = Image("/Metadata 6 0 R");
    const FindRow rows[] = {
        {"a good image packet",
         Document("/Resources << /XObject << /Im1 5 0 R >> >>",
                  {{5, 0, badImage}, {6, 0, Packet(kGoodDescription)}}),
         {}},
        {"a wrong value in an image's packet",
         Document("/Resources << /XObject << /Im1 5 0 R >> >>",
                  {{5, 0, badImage}, {6, 0, Packet(kBadValueDescription)}}),
         {std::string("page 1, image Im1: ") + kBadValue}},
        {"a page's packet that is not XML",
         Document("/Metadata 6 0 R", {{6, 0, BrokenPacket()}}),
         {"page 1: PDFA_LOG_MSG_Metadata_IncorrectTrailer",
          "page 1: PDFA_LOG_MSG_Metadata_XMLCorrupted"}},
        {"an image inside a form, the form drawing itself",
         Document("/Resources << /XObject << /Fm1 5 0 R >> >>",
                  {{5,
                    0,
                    StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << "
                               "/XObject << /Im2 7 0 R /Me 5 0 R >> >>",
                               "")},
                   {7, 0, Image("/Metadata 6 0 R")},
                   {6, 0, Packet(kBadValueDescription)}}),
         {std::string("page 1, form Fm1, image Im2: ") + kBadValue}},
        {"a font descriptor's packet",
         Document("/Resources << /Font << /F1 5 0 R >> >>",
                  {{5, 0, "<< /Type /Font /Subtype /Type1 /BaseFont /X /FontDescriptor 7 0 R >>"},
                   {7, 0, "<< /Type /FontDescriptor /FontName /X /Metadata 6 0 R >>"},
                   {6, 0, Packet(kBadValueDescription)}}),
         {std::string("page 1, font F1: ") + kBadValue}},
        {"an annotation's appearance",
         Document(
             "/Annots [5 0 R]",
             {{5, 0, "<< /Type /Annot /Subtype /Square /Rect [0 0 1 1] /AP << /N 7 0 R >> >>"},
              {7,
               0,
               StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Metadata 6 0 R", "")},
              {6, 0, Packet(kBadValueDescription)}}),
         {std::string("page 1, annotation 1: ") + kBadValue}},
        {"a holder reached from no page",
         Document("",
                  {{5, 0, "<< /Type /StructTreeRoot /K [7 0 R] >>"},
                   {7, 0, "<< /Type /StructElem /S /P /Metadata 6 0 R >>"},
                   {6, 0, Packet(kBadValueDescription)}},
                  "/StructTreeRoot 5 0 R "),
         {std::string("object 7 0: ") + kBadValue}},
        // Only the catalog's metadata stream must be stored unencoded.
        {"an encoded page packet",
         Document("/Metadata 6 0 R",
                  {{6,
                    0,
                    StreamBody("/Type /Metadata /Subtype /XML /Filter /FlateDecode",
                               Deflate(XmpPacket(kGoodDescription)))}}),
         {}},
        // The catalog's extension schemas declare properties for every packet of the file.
        {"a property the catalog's extension schema declares",
         Document("/Metadata 6 0 R", {{6, 0, Packet(kShelfMarkDescription)}}, "", kShelfMarkSchema),
         {}},
        {"a value type the catalog's packet declares for a schema both packets declare",
         Document("/Metadata 6 0 R",
                  {{6, 0, Packet((ArchiveSchema("Place", "Room") + kPlaceDescription).c_str())}},
                  "",
                  ArchiveSchema("Origin", "Location")),
         {}},
        {"a property no schema declares",
         Document("/Metadata 6 0 R", {{6, 0, Packet(kShelfMarkDescription)}}),
         {"page 1: PDFA_LOG_MSG_Metadata_NoSchemaDefinition",
          "page 1: PDFA_LOG_MSG_Metadata_PropertyShallUseEmbeddedSchema"}},
        {"a packet nothing refers to", Document("", {{6, 0, Packet(kBadValueDescription)}}), {}},
        // The adapter's own reader of the file's bytes: what looks like a reference inside a
        // string or a comment is none, and a name may be written with #xx escapes.
        {"a reference in a string, a comment and an escaped name",
         Document("/T (a \\) (/Metadata 6 0 R\\))) /U <2F4D> % /Metadata 6 0 R\n"
                  "/Meta#64ata 7 0 R",
                  {{6, 0, Packet(kBadValueDescription)}, {7, 0, Packet(kBadValueDescription)}}),
         {std::string("page 1: ") + kBadValue}},
        // PDF/A-4 checks no property of an object's packet, but wants it in UTF-8.
        {"a Latin-1 page packet in PDF/A-4",
         Document("/Metadata 6 0 R",
                  {{6,
                    0,
                    Packet("<rdf:Description rdf:about=\"\" "
                           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                           "<dc:format>caf\xE9</dc:format></rdf:Description>")}}),
         {"page 1: PDFA_LOG_MSG_Metadata_PacketNotUtf8"},
         {},
         "4"},
        {"the walk turned off",
         Document("/Metadata 6 0 R", {{6, 0, BrokenPacket()}}),
         {},
         {"PDFXMP_NO_OBJECT_PACKETS=1"}},
    };
    for (const FindRow& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        WriteFile(dir.File("in.pdf"), row.pdf);
        RunInput input;
        input.environment = row.environment;
        RunResult run =
            RunCli({"validate", "--mode", row.mode, "--json", dir.File("in.pdf")}, input);
        const std::vector<std::string> found = ObjectFindings(Member(FirstFile(run), "findings"));
        // The whole list is compared, so a packet reported twice fails too. That matters for the
        // form that draws itself: the walk must come to an end there and report the image inside
        // once.
        EXPECT_EQ(found, row.expected);
        // The document's packet conforms to PDF/A-2B, not to the other parts.
        if (std::string(row.mode) == "2b") {
            // With a conforming document packet, any error comes from an object packet: a row that
            // expects findings must exit with 1, a row that expects none with 0. In mode 4 the
            // document's packet may have findings of its own, so the code is not compared.
            EXPECT_EQ(run.exitCode, row.expected.empty() ? 0 : 1) << run.out << run.err;
        }
    }
}

// The same file is validated under two modes: in 3b the wrong value must be reported, in 1b no
// finding may name an object.
TEST(ValidateOnObjectPackets, ChecksPropertiesInPdfA2AndA3OnlyAndNamesTheObjectInText) {
    ScratchDir dir;
    WriteFile(dir.File("in.pdf"),
              Document("/Metadata 6 0 R", {{6, 0, Packet(kBadValueDescription)}}));
    RunResult text = RunCli({"validate", "--mode", "3b", dir.File("in.pdf")});
    // In text output the place stands between the severity and the message, and the message quotes
    // the value as the packet has it. Only this part of the line is looked for, since the
    // document's packet claims part 2 and other lines may be printed.
    EXPECT_NE(text.out.find("error: page 1: The value \"FALSE\" of xmpRights:Marked"),
              std::string::npos)
        << text.out;
    // PDF/A-1 holds the document's packet alone to its property rules.
    RunResult a1 = RunCli({"validate", "--mode", "1b", "--json", dir.File("in.pdf")});
    // Only the findings that name an object are looked at, not the exit code, because the
    // document's packet claims part 2 and is checked here against part 1.
    EXPECT_TRUE(ObjectFindings(Member(FirstFile(a1), "findings")).empty()) << a1.out;
}

// Objects in object streams are not in the file's bytes as such: the adapter reads them through
// qpdf, and finds the same.
TEST(ValidateOnObjectPackets, FindsPacketsWhoseHoldersAreInObjectStreams) {
    // A stream cannot be stored in an object stream, so the image and its packet stay objects of
    // their own. What qpdf packs are dictionaries such as the page, and the walk has to go through
    // the page to reach the image.
    ScratchDir dir;
    WriteFile(dir.File("in.pdf"),
              Document("/Resources << /XObject << /Im1 5 0 R >> >>",
                       {{5, 0, Image("/Metadata 6 0 R")}, {6, 0, Packet(kBadValueDescription)}}));
    ASSERT_EQ(
        RunQpdf({"--object-streams=generate", dir.File("in.pdf"), dir.File("packed.pdf")}).exitCode,
        0);
    RunResult run = RunCli({"validate", "--mode", "2b", "--json", dir.File("packed.pdf")});
    // qpdf may give the objects new numbers when it writes the file. The expected text still holds
    // because it names the page and the resource, not an object number.
    EXPECT_EQ(ObjectFindings(Member(FirstFile(run), "findings")),
              (std::vector<std::string>{std::string("page 1, image Im1: ") + kBadValue}))
        << run.out;
}

// The file test comes first, so that && starts the interpreter only when it exists. The import
// then shows by its exit code whether the module can be loaded.
bool HavePikepdf() {
    struct stat info {};
    return stat("/usr/bin/python3", &info) == 0 &&
           RunProgram("/usr/bin/python3", {"-c", "import pikepdf"}).exitCode == 0;
}

// The repair is checked from several sides: the change that fix reports, the structure of the
// output through qpdf, a second validation of the written file, and the packet as pikepdf reads
// it.
TEST(FixOnObjectPackets, RepairsThePacketNamesTheChangeAndOtherReadersReadIt) {
    ScratchDir dir;
    WriteFile(dir.File("in.pdf"),
              Document("/Resources << /XObject << /Im1 5 0 R >> >>",
                       {{5, 0, Image("/Metadata 6 0 R")}, {6, 0, Packet(kBadValueDescription)}}));
    // Exit code 0 means no error is left after the repair, unlike the unreadable packet in the
    // next test, which ends with 1.
    RunResult fix = RunCli({"fix", "--mode", "2b", dir.File("in.pdf"), "-o", dir.File("out.pdf")});
    EXPECT_EQ(fix.exitCode, 0) << fix.out << fix.err;
    EXPECT_NE(fix.out.find("page 1, image Im1: XMP xmpRights:Marked: \"FALSE\" -> \"False\""),
              std::string::npos)
        << fix.out;
    EXPECT_EQ(RunQpdf({"--check", dir.File("out.pdf")}).exitCode, 0);
    EXPECT_EQ(RunCli({"validate", "--mode", "2b", dir.File("out.pdf")}).exitCode, 0);
    // The skip comes after the checks that need no Python, so those run on every machine. It
    // leaves the test at this point, and a failure recorded earlier still counts as a failure.
    if (!HavePikepdf()) {
        GTEST_SKIP() << "pikepdf is not installed";
    }
    // With -c, sys.argv[0] is "-c" and the path is sys.argv[1]. The script reaches the packet by
    // way of the page's resources, so it also shows that the image still refers to it, and
    // read_bytes gives the decoded data however the stream is stored.
    RunResult read = RunProgram("/usr/bin/python3",
                                {"-c",
                                 "import sys, pikepdf\n"
                                 "pdf = pikepdf.open(sys.argv[1])\n"
                                 "image = pdf.pages[0].Resources.XObject.Im1\n"
                                 "print(image.Metadata.read_bytes().decode())\n",
                                 dir.File("out.pdf")});
    EXPECT_NE(read.out.find("<xmpRights:Marked>False</xmpRights:Marked>"), std::string::npos)
        << read.out << read.err;
}

// The packet cannot be parsed, so there is nothing to repair: fix must still write the output,
// warn on standard error with the place, and exit with 1.
TEST(FixOnObjectPackets, LeavesAnUnreadablePacketAsItIs) {
    ScratchDir dir;
    WriteFile(dir.File("in.pdf"), Document("/Metadata 6 0 R", {{6, 0, BrokenPacket()}}));
    RunResult fix = RunCli({"fix", "--mode", "2b", dir.File("in.pdf"), "-o", dir.File("out.pdf")});
    // The error stays, in the file as written.
    EXPECT_EQ(fix.exitCode, 1) << fix.out << fix.err;
    EXPECT_NE(fix.err.find("page 1: its XMP packet cannot be read; it is left as it is"),
              std::string::npos)
        << fix.err;
    // The packet is looked up by number, so this relies on fix keeping it as object 6.
    // --filtered-stream-data undoes the stream's filters, so the text is found whether or not the
    // output compresses it. The broken tag followed directly by the trailer is the sign that
    // nothing was completed or cut.
    RunResult stream = RunQpdf({"--show-object=6", "--filtered-stream-data", dir.File("out.pdf")});
    EXPECT_NE(stream.out.find("<rdf:RDF\n<?xpacket end"), std::string::npos) << stream.out;
}

// The page holds the broken packet 7 and its image the good packet 6, so the listing shows both
// states, and its order cannot be mistaken for that of the object numbers.
TEST(ShowAllOnObjectPackets, ListsThemInTextAndJson) {
    ScratchDir dir;
    WriteFile(dir.File("in.pdf"),
              Document("/Metadata 7 0 R /Resources << /XObject << /Im1 5 0 R >> >>",
                       {{5, 0, Image("/Metadata 6 0 R")},
                        {6, 0, Packet(kGoodDescription)},
                        {7, 0, BrokenPacket()}}));
    RunResult text = RunCli({"show", "--all", dir.File("in.pdf")});
    // Both lines are searched for as one string, which also checks that they follow each other
    // directly, the page before its image. The number in brackets is the packet's stream, not its
    // holder.
    EXPECT_NE(text.out.find("  page 1: packet unusable (object 7 0)\n"
                            "  page 1, image Im1: packet parsed (object 6 0)\n"),
              std::string::npos)
        << text.out;
    RunResult json = RunCli({"show", "--all", "--json", dir.File("in.pdf")});
    JSON packets = Member(FirstFile(json), "objectPackets");
    // The count must be right before entry 1, the image's, is read. It is two because the
    // catalog's own packet, object 2, is not part of this list.
    ASSERT_EQ(Count(packets), 2) << json.out;
    EXPECT_EQ(Text(Member(Item(packets, 1), "object")), "page 1, image Im1");
    EXPECT_EQ(Text(Member(Item(packets, 1), "stream")), "6 0");
    EXPECT_EQ(Text(Member(Item(packets, 1), "packet")), "parsed");
}

// An embedder gets the same through the job API.
TEST(TheJobApiOnObjectPackets, NamesTheObjectOfAFindingAndListsThePackets) {
    pdfxmp::job::Document document = pdfxmp::job::Document::FromBytes(
        Document("/Metadata 6 0 R", {{6, 0, Packet(kBadValueDescription)}}), "in.pdf");
    pdfxmp::job::ValidateResult checked = pdfxmp::job::Validate(document, "2b");
    std::vector<std::string> objects;
    for (const pdfxmp::job::Finding& finding : checked.findings) {
        // `object` is tested before it is read, since a finding need not have one. The text is put
        // together just as in ObjectFindings, so the expected string has the form used for the
        // command line.
        if (finding.object) {
            objects.push_back(*finding.object + ": " + finding.messageId);
        }
    }
    EXPECT_EQ(objects, (std::vector<std::string>{std::string("page 1: ") + kBadValue}));
    pdfxmp::job::ShowResult shown = pdfxmp::job::Show(document);
    // The size is asserted first because indexing an empty vector is undefined. One entry is
    // right, as the catalog's packet is not listed here either.
    ASSERT_EQ(shown.objectPackets.size(), 1u);
    EXPECT_EQ(shown.objectPackets[0].object, "page 1");
    EXPECT_EQ(shown.objectPackets[0].stream, "6 0");
    // "parsed" speaks of the XML only: this packet holds the wrong value reported above and still
    // counts as parsed.
    EXPECT_EQ(shown.objectPackets[0].packet, "parsed");
}

} // namespace
