// get and set on whole properties: every item of a list and every language read and written,
// /Info kept in step with what the packet then holds, the document stamped as changed, names
// that XML cannot carry refused, and a packet that cannot be read never replaced unasked.
#include "CliRunner.h"
#include "JsonAccess.h"
#include "PdfBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// Passed as the attributes of Description(), so that a description declares the prefix its own
// elements use. The hand-built descriptions further down splice the same constants into their
// start tags.
const std::string kDc = "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";
const std::string kPdfaid = "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"";

// Both arguments are pasted in unescaped. `attributes` may therefore carry properties in attribute
// form, such as xmpRights:Marked="True", beside the namespace declarations, and `body` must
// already be well-formed markup.
std::string Description(const std::string& attributes, const std::string& body) {
    return "<rdf:Description rdf:about=\"\" " + attributes + ">" + body + "</rdf:Description>\n";
}

// The claim is in element form. The test of unreadable packets relies on it too: the refusal there
// must still name PDF/A-2B.
std::string Pdfaid2B() {
    return Description(kPdfaid,
                       "<pdfaid:part>2</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>");
}

// dc:title (x-default and German), two authors and three keywords in dc:subject.
std::string ListsPacket() {
    // The three containers take different edits: the Alt accepts [lang]= and refuses +=, while the
    // Seq and the Bag accept += and refuse a language. A change to these items has to be carried
    // into the expected values of nearly every test below.
    return Pdfaid2B() +
           Description(kDc,
                       "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">T</rdf:li>"
                       "<rdf:li xml:lang=\"de\">Titel</rdf:li></rdf:Alt></dc:title>"
                       "<dc:creator><rdf:Seq><rdf:li>Ann</rdf:li><rdf:li>Zoë Ångström</rdf:li>"
                       "</rdf:Seq></dc:creator>"
                       "<dc:subject><rdf:Bag><rdf:li>a</rdf:li><rdf:li>b</rdf:li>"
                       "<rdf:li>c</rdf:li></rdf:Bag></dc:subject>");
}

// The values of `info` are PDF syntax, not plain text: "(T)" is a string, "()" an empty string and
// "42" a number. The keys come without their slash.
std::string WithInfo(const std::string& descriptions,
                     std::vector<std::pair<std::string, std::string>> info) {
    DocumentContent document;
    document.packet = XmpPacket(descriptions);
    document.info = std::move(info);
    return MakeDocument(document);
}

// Packet and /Info agree from the start, so a mismatch after a run comes from that run. /Info
// holds one string for all authors, joined with "; ". The octal escapes are single bytes of the
// PDF's own text encoding: \353 is ë, \305 is Å and \366 is ö.
std::string ListsDocument() {
    return WithInfo(ListsPacket(),
                    {{"Title", "(T)"}, {"Author", "(Ann; Zo\\353 \\305ngstr\\366m)"}});
}

// `value` as compact JSON text; objects list their members by name, as qpdf's parser keeps
// them.
std::string Compact(const JSON& value) {
    // Works by recursion: containers gather their members in `text`, and anything else is left to
    // qpdf's unparse. Expected values can then be written as one plain string, with no blanks to
    // match.
    std::string text;
    if (value.isArray()) {
        value.forEachArrayItem([&](JSON item) {
            // `text` is empty just before the first item, because even an empty member yields some
            // characters ([], {} or ""). That makes it a reliable test for whether a comma is due.
            text += (text.empty() ? "" : ",") + Compact(item);
        });
        return "[" + text + "]";
    }
    if (value.isDictionary()) {
        // A title in x-default and German comes out as {"de":"Titel","x-default":"T"} whatever its
        // order in the packet, so expected objects must list their keys sorted. The key is copied
        // without escaping, which is enough for property names and language tags.
        value.forEachDictItem([&](const std::string& key, JSON item) {
            text += (text.empty() ? "\"" : ",\"") + key + "\":" + Compact(item);
        });
        return "{" + text + "}";
    }
    // Strings keep their quotes and a null becomes the bare word null, so a property that is
    // absent and one whose text is "null" compare differently.
    return value.unparse();
}

// Needs a run made with --json. Output that is not JSON makes the parser throw, so a command that
// printed nothing usable ends the test with an exception instead of an empty result.
JSON FirstFile(const RunResult& run) {
    return Item(Member(JSON::parse(run.out), "files"), 0);
}

// The value of each property get prints as JSON, in the order named.
std::vector<std::string> GetJson(const std::string& file, const std::vector<std::string>& names) {
    // The results are compared by position, so the expected vector must follow the order of
    // `names`. Strings come back with their JSON quotes, which is why callers write "\"True\"" and
    // not "True".
    std::vector<std::string> args = {"get", "--json", file};
    args.insert(args.end(), names.begin(), names.end());
    const RunResult run = RunCli(args);
    std::vector<std::string> values;
    Member(FirstFile(run), "properties").forEachArrayItem([&](JSON property) {
        values.push_back(Compact(Member(property, "value")));
    });
    return values;
}

// Reads /Info through the program's own show, at files[0].fields.FIELD.info. `field` is therefore
// show's name, such as modificationDate, and not the PDF key ModDate. The value is returned as
// plain text without quotes.
std::string InfoValue(const std::string& file, const std::string& field) {
    const RunResult show = RunCli({"show", "--json", file});
    return Text(Member(Member(Member(FirstFile(show), "fields"), field), "info"));
}

// dc:rights is not in the packet and must still take its place in the answer, as null, so that
// values and names stay aligned.
TEST(TheGetCommand, PrintsEveryItemOfAListAndEveryLanguage) {
    ScratchDir dir;
    WriteFile(dir.File("in.pdf"), ListsDocument());
    EXPECT_EQ(GetJson(dir.File("in.pdf"), {"dc:creator", "dc:subject", "dc:title", "dc:rights"}),
              (std::vector<std::string>{"[\"Ann\",\"Zoë Ångström\"]",
                                        "[\"a\",\"b\",\"c\"]",
                                        "{\"de\":\"Titel\",\"x-default\":\"T\"}",
                                        "null"}));
    // The text form names the languages in the packet's order, x-default before de, whereas the
    // JSON form above has its keys sorted.
    const RunResult text = RunCli({"get", dir.File("in.pdf"), "dc:creator", "dc:title"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("dc:creator: \"Ann\", \"Zoë Ångström\""), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("dc:title: \"T\" (x-default), \"Titel\" (de)"), std::string::npos)
        << text.out;
}

TEST(TheGetCommand, ReadsAnAttributeBesideAStructure) {
    // The structure makes the validator write the description in element form; the attribute
    // read by name must follow.
    const std::string packet =
        Pdfaid2B() +
        Description("xmlns:xmpRights=\"http://ns.adobe.com/xap/1.0/rights/\" "
                    "xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\" "
                    "xmlns:stRef=\"http://ns.adobe.com/xap/1.0/sType/ResourceRef#\" "
                    "xmpRights:Marked=\"True\"",
                    "<xmpMM:DerivedFrom rdf:parseType=\"Resource\">"
                    "<stRef:documentID>uuid:d1</stRef:documentID></xmpMM:DerivedFrom>");
    ScratchDir dir;
    WriteFile(dir.File("in.pdf"), WithInfo(packet, {}));
    // A structure reads as an object keyed by the qualified names of its fields, and the attribute
    // as an ordinary string, just as if it had been written as an element.
    EXPECT_EQ(GetJson(dir.File("in.pdf"), {"xmpRights:Marked", "xmpMM:DerivedFrom"}),
              (std::vector<std::string>{"\"True\"", "{\"stRef:documentID\":\"uuid:d1\"}"}));
}

// Dates come as PDF dates; one that does not read as a date is there all the same, as stored.
TEST(TheGetCommand, ShowsADateThatDoesNotReadAsStored) {
    XmpFields fields;
    fields.createDate = "2016-02-01T13:19:21+01:00";
    fields.modifyDate = "last Tuesday";
    ScratchDir dir;
    WriteFile(dir.File("in.pdf"), WithInfo(XmpDescriptions(fields), {}));
    // The first date is converted: 2016-02-01T13:19:21+01:00 becomes D:20160201131921+01'00'. The
    // second cannot be, and passes through unchanged.
    EXPECT_EQ(GetJson(dir.File("in.pdf"), {"xmp:CreateDate", "xmp:ModifyDate"}),
              (std::vector<std::string>{"\"D:20160201131921+01'00'\"", "\"last Tuesday\""}));
    // A date that does not parse is not a failure of get; the exit status stays 0.
    EXPECT_EQ(RunCli({"get", dir.File("in.pdf"), "xmp:ModifyDate"}).exitCode, 0);
}

// One run of set: `edits` are passed in this order as arguments on `pdf`, then `property` is read
// back from the output, and so is the /Info field where one is named.
struct SetRow {
    const char* name;
    std::string pdf;
    std::vector<std::string> edits;
    std::string property;
    std::string expected;  // get's JSON value afterwards
    std::string infoField; // show's field name; empty: none
    std::string infoValue;
};

TEST(TheSetCommand, WritesWholePropertiesAndKeepsInfoInStep) {
    // The title has a container without items while /Info still says Old. The edit must fill the
    // existing rdf:Alt and also replace the stale /Info value, so that both end as X.
    const std::string emptyAlt = WithInfo(
        Pdfaid2B() + Description(kDc, "<dc:title><rdf:Alt/></dc:title>"), {{"Title", "(Old)"}});
    // The /Info title follows x-default alone: the two [lang]= rows change or add another language
    // and leave it at T. A plain = on dc:title replaces the whole alternative, so the German title
    // is gone and {"x-default":"New"} is all that remains. The dc:subject rows name no /Info
    // field, so nothing is compared there.
    const std::vector<SetRow> rows = {
        {"= replaces the whole list",
         ListsDocument(),
         {"dc:creator=X"},
         "dc:creator",
         "[\"X\"]",
         "author",
         "X"},
        {"+= appends an item",
         ListsDocument(),
         {"dc:creator+=Cy"},
         "dc:creator",
         "[\"Ann\",\"Zoë Ångström\",\"Cy\"]",
         "author",
         "Ann; Zoë Ångström; Cy"},
        {"-= removes the items equal to the value",
         ListsDocument(),
         {"dc:subject-=b"},
         "dc:subject",
         "[\"a\",\"c\"]",
         "",
         ""},
        {"several edits in order",
         ListsDocument(),
         {"dc:creator=X", "dc:creator+=Y"},
         "dc:creator",
         "[\"X\",\"Y\"]",
         "author",
         "X; Y"},
        {"[lang]= sets one language",
         ListsDocument(),
         {"dc:title[de]=Neu"},
         "dc:title",
         "{\"de\":\"Neu\",\"x-default\":\"T\"}",
         "title",
         "T"},
        {"[lang]= adds a language",
         ListsDocument(),
         {"dc:title[fr]=Titre"},
         "dc:title",
         "{\"de\":\"Titel\",\"fr\":\"Titre\",\"x-default\":\"T\"}",
         "title",
         "T"},
        {"= on a language alternative leaves the default alone",
         ListsDocument(),
         {"dc:title=New"},
         "dc:title",
         "{\"x-default\":\"New\"}",
         "title",
         "New"},
        {"an empty container gets the item",
         emptyAlt,
         {"dc:title=X"},
         "dc:title",
         "{\"x-default\":\"X\"}",
         "title",
         "X"},
        {"a new list takes all its items",
         WithInfo(Pdfaid2B(), {}),
         {"dc:subject+=k1", "dc:subject+=k2"},
         "dc:subject",
         "[\"k1\",\"k2\"]",
         "",
         ""},
    };
    for (const SetRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A new directory for each row, so that the out.pdf of an earlier row cannot be mistaken
        // for this one's.
        ScratchDir dir;
        WriteFile(dir.File("in.pdf"), row.pdf);
        std::vector<std::string> args = {"set", dir.File("in.pdf")};
        args.insert(args.end(), row.edits.begin(), row.edits.end());
        args.insert(args.end(), {"-o", dir.File("out.pdf")});
        const RunResult set = RunCli(args);
        // Stops the test here, since without a written out.pdf the reads below would report errors
        // that hide the real one.
        ASSERT_EQ(set.exitCode, 0) << set.out << set.err;
        EXPECT_EQ(GetJson(dir.File("out.pdf"), {row.property}),
                  std::vector<std::string>{row.expected});
        if (!row.infoField.empty()) {
            EXPECT_EQ(InfoValue(dir.File("out.pdf"), row.infoField), row.infoValue);
        }
        // The edited file must also be sound as a PDF, which reading the property back would not
        // show.
        EXPECT_EQ(RunQpdf({"--check", dir.File("out.pdf")}).exitCode, 0);
    }
}

TEST(TheSetCommand, StampsTheChangedDocumentAsSyncDoes) {
    ScratchDir dir;
    XmpFields fields;
    fields.title = "T";
    // The packet and /Info both start with a date in 2020, so a stamp that reached just one of
    // them would show.
    fields.modifyDate = "2020-01-01T00:00:00Z";
    fields.instanceId = "uuid:11111111-1111-4111-8111-111111111111";
    WriteFile(
        dir.File("in.pdf"),
        WithInfo(XmpDescriptions(fields), {{"Title", "(T)"}, {"ModDate", "(D:20200101000000Z)"}}));
    // Fixes the clock for the run. 1700000000 seconds after the start of 1970 is 2023-11-14
    // 22:13:20 UTC, hence the exact D:20231114221320Z expected below.
    const RunInput epoch{"", {"SOURCE_DATE_EPOCH=1700000000"}};
    const RunResult set =
        RunCli({"set", dir.File("in.pdf"), "dc:title=New", "-o", dir.File("out.pdf")}, epoch);
    ASSERT_EQ(set.exitCode, 0) << set.err;
    const std::vector<std::string> stamped =
        GetJson(dir.File("out.pdf"), {"xmp:ModifyDate", "xmp:MetadataDate", "xmpMM:InstanceID"});
    // Guards the indexing that follows: with fewer values, stamped[2] would read past the end.
    ASSERT_EQ(stamped.size(), 3u);
    EXPECT_EQ(stamped[0], "\"D:20231114221320Z\"");
    EXPECT_EQ(stamped[1], "\"D:20231114221320Z\"");
    // Checks that the identifier changed, not what it became. The quotes are added because GetJson
    // returns JSON text.
    EXPECT_NE(stamped[2], "\"" + fields.instanceId + "\"");
    // The edit touched the title only, yet ModDate has to move along with xmp:ModifyDate.
    EXPECT_EQ(InfoValue(dir.File("out.pdf"), "modificationDate"), "D:20231114221320Z");

    // A date the user sets in the same run is the one kept.
    const RunResult dated = RunCli({"set",
                                    dir.File("in.pdf"),
                                    "dc:title=New",
                                    "xmp:ModifyDate=D:20240301120000Z",
                                    "-o",
                                    dir.File("dated.pdf")},
                                   epoch);
    ASSERT_EQ(dated.exitCode, 0) << dated.err;
    EXPECT_EQ(GetJson(dir.File("dated.pdf"), {"xmp:ModifyDate"}),
              std::vector<std::string>{"\"D:20240301120000Z\""});
    // The user's date goes to /Info as well, in place of the fixed clock's 2023 date, so the two
    // records do not part.
    EXPECT_EQ(InfoValue(dir.File("dated.pdf"), "modificationDate"), "D:20240301120000Z");
}

// A description the field record does not understand stops its walk; the properties after it
// are still the packet's, and the stamp writes them in place, named in the change list, never a
// second time beside them.
TEST(TheSetCommand, StampsThePropertiesBeyondADescriptionNotUnderstood) {
    // Holds no xmp:MetadataDate on purpose: the stamp has to replace two properties and add the
    // third, and all three must appear in the change list.
    const std::string stamped = Description("xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
                                            "xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\"",
                                            "<xmp:ModifyDate>2020-01-01T00:00:00Z</xmp:ModifyDate>"
                                            "<xmpMM:InstanceID>uuid:old</xmpMM:InstanceID>");
    // Each `first` goes in front of the stamped description, because the walk has to stop before
    // it reaches the dates. Placed after them, it would not exercise this case.
    const struct {
        const char* name;
        std::string first;
    } rows[] = {
        {"a PDF/A part no mode has",
         "<rdf:Description rdf:about=\"\" " + kPdfaid +
             " pdfaid:part=\"0\" pdfaid:conformance=\"B\"/>\n"},
        {"an empty dc:description", Description(kDc, "<dc:description/>")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        WriteFile(dir.File("in.pdf"), WithInfo(row.first + stamped, {}));
        // The edit itself concerns dc:subject alone, so whatever happens to the dates and the
        // identifier is the stamp's doing.
        const RunResult set = RunCli(
            {"set", dir.File("in.pdf"), "dc:subject+=x", "-o", dir.File("out.pdf"), "--json"});
        ASSERT_EQ(set.exitCode, 0) << set.err;
        std::vector<std::string> named;
        Member(FirstFile(set), "changes").forEachArrayItem([&](JSON change) {
            named.push_back(Text(Member(change, "name")));
        });
        for (const char* name : {"xmp:ModifyDate", "xmp:MetadataDate", "xmpMM:InstanceID"}) {
            EXPECT_NE(std::find(named.begin(), named.end(), name), named.end()) << name;
        }
        // Looks at the packet's text instead of asking get, since a lookup by name gives one value
        // and could not reveal a second copy.
        const std::string raw = RunCli({"show", "--raw", dir.File("out.pdf")}).out;
        for (const char* element : {"<xmp:ModifyDate>", "<xmpMM:InstanceID>"}) {
            const std::size_t first = raw.find(element);
            ASSERT_NE(first, std::string::npos) << raw;
            // The search resumes one character past the first hit, so any further hit is another
            // start tag of the same property.
            EXPECT_EQ(raw.find(element, first + 1), std::string::npos) << "written twice: " << raw;
        }
        // Together with the single start tag found above, this shows that the old identifier was
        // overwritten and not kept beside a new one.
        EXPECT_EQ(raw.find("uuid:old"), std::string::npos) << raw;
    }
}

// A prefix the packet declares on rdf:RDF or x:xmpmeta, which no property uses yet, names a
// namespace a new property can take.
TEST(TheSetCommand, CreatesAPropertyOfAPrefixDeclaredAboveTheDescriptions) {
    // The attribute strings begin with a blank because they are pasted straight after the
    // element's name or its last attribute.
    const struct {
        const char* name;
        const char* xmpmeta; // attributes of x:xmpmeta
        const char* rdf;     // attributes of rdf:RDF
    } rows[] = {
        {"declared on rdf:RDF", "", " xmlns:arc=\"http://example.org/archive/ns/\""},
        {"declared on x:xmpmeta", " xmlns:arc=\"http://example.org/archive/ns/\"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        DocumentContent document;
        // Spelled out by hand because the declaration under test sits on the outer elements, above
        // the descriptions. The begin attribute holds the UTF-8 byte order mark, EF BB BF.
        document.packet =
            std::string("<?xpacket begin=\"\xEF\xBB\xBF\" "
                        "id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
                        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"") +
            row.xmpmeta + "><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"" +
            row.rdf + ">" + Description(kDc, "<dc:format>application/pdf</dc:format>") +
            "</rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
        WriteFile(dir.File("in.pdf"), MakeDocument(document));
        // No property in the packet uses arc, so its namespace can be learned here just from the
        // declaration on the outer element.
        const RunResult set =
            RunCli({"set", dir.File("in.pdf"), "arc:ShelfMark=A-12", "-o", dir.File("out.pdf")});
        ASSERT_EQ(set.exitCode, 0) << set.err;
        EXPECT_EQ(GetJson(dir.File("out.pdf"), {"arc:ShelfMark"}),
                  std::vector<std::string>{"\"A-12\""});
    }
}

struct RefusedRow {
    const char* name;
    std::string argument;
    std::string error; // a part of the error line
};

TEST(TheSetCommand, RefusesWhatItCannotWriteAndWritesNothing) {
    // The first rows fail on the spelling of the name or language tag. The next ones are spelled
    // well but do not suit the property: a simple value, an alternative and a list, all present in
    // the input below. The last literal is split after \x97 because the b that follows would
    // otherwise be read as one more hex digit.
    const std::vector<RefusedRow> rows = {
        {"a blank in the name", "dc:sub ject=x", "not a property name"},
        {"two colons", "dc:a:b=x", "not a property name"},
        {"a local name starting with a digit", "dc:1x=x", "not a property name"},
        {"markup in the name", "dc:x<y=1", "not a property name"},
        {"no local name", "dc:=x", "not a property name"},
        {"a bad language tag", "dc:title[d e]=x", "not a language tag"},
        {"+= on a simple value", "pdf:Producer+=x", "not a list"},
        {"+= on a language alternative", "dc:title+=x", "[lang]=VALUE"},
        {"a language for a list", "dc:creator[de]=x", "no languages"},
        {"an unknown prefix", "nobody:thing=1", "has no namespace"},
        {"a bad date", "xmp:ModifyDate=yesterday", "a date is written"},
        // A character XML names cannot hold passes the quick check; the written packet would
        // not load again, so it is refused before anything is written.
        {"a name XML cannot load",
         "dc:a\xc3\x97"
         "b=1",
         "does not load again"},
    };
    ScratchDir dir;
    // pdf:Producer is added so that the += row meets an existing simple value; on an absent
    // property the edit would be a different case.
    WriteFile(dir.File("in.pdf"),
              WithInfo(ListsPacket() + Description("xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"",
                                                   "<pdf:Producer>P</pdf:Producer>"),
                       {{"Title", "(T)"}}));
    // The rows can share one directory because none may leave anything behind. The listing also
    // catches a temporary file, not just a finished out.pdf.
    for (const RefusedRow& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult run =
            RunCli({"set", dir.File("in.pdf"), row.argument, "-o", dir.File("out.pdf")});
        // A refused argument gives 2 and an explanation on standard error, unlike the status 1
        // with its report on standard output in the tests that follow.
        EXPECT_EQ(run.exitCode, 2) << run.out;
        EXPECT_NE(run.err.find(row.error), std::string::npos) << run.err;
        EXPECT_EQ(dir.List(), std::vector<std::string>{"in.pdf"}) << "nothing written";
    }
    // get applies the same rule to names as set, so a name with markup is an error there and not
    // merely an absent property.
    const RunResult get = RunCli({"get", dir.File("in.pdf"), "dc:x<y"});
    EXPECT_EQ(get.exitCode, 2) << get.out;
}

TEST(TheSetCommand, ReportsAnInfoValueThatIsNotText) {
    ScratchDir dir;
    // The bare 42 is a PDF number where /Info should hold a string.
    WriteFile(dir.File("in.pdf"), WithInfo(ListsPacket(), {{"Title", "42"}}));
    const RunResult set =
        RunCli({"set", dir.File("in.pdf"), "dc:title=X", "-o", dir.File("out.pdf")});
    // Status 1 here does not mean that nothing was done: the finding is reported, and the output
    // is written with the new title in its packet.
    EXPECT_EQ(set.exitCode, 1) << set.out << set.err;
    EXPECT_NE(set.out.find("/Info Title is a number"), std::string::npos) << set.out;
    EXPECT_EQ(GetJson(dir.File("out.pdf"), {"dc:title"}),
              std::vector<std::string>{"{\"x-default\":\"X\"}"});
}

TEST(TheWritingCommands, LeaveAnUnreadablePacketAloneUnlessAsked) {
    // Not well-formed (the title is never closed), and it claims PDF/A-2B.
    const std::string packet =
        XmpPacket(Pdfaid2B() + "<rdf:Description rdf:about=\"\" " + kDc +
                  "><dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">T</rdf:li></rdf:Alt>"
                  "</rdf:Description>\n");
    DocumentContent content;
    content.packet = packet;
    content.info = {{"Title", "(T)"}};
    // The first word is the command and the rest follows the file name, so the fix entry runs as:
    // fix in.pdf --mode 2b -o out.pdf.
    const std::vector<std::vector<std::string>> commands = {
        {"set", "dc:title=X"}, {"fix", "--mode", "2b"}, {"sync"}, {"regen"}};
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command.front());
        ScratchDir dir;
        WriteFile(dir.File("in.pdf"), MakeDocument(content));
        std::vector<std::string> args = {command.front(), dir.File("in.pdf")};
        args.insert(args.end(), command.begin() + 1, command.end());
        args.insert(args.end(), {"-o", dir.File("out.pdf")});
        const RunResult refused = RunCli(args);
        EXPECT_EQ(refused.exitCode, 1) << refused.out << refused.err;
        // The refusal has to tell the user which option goes ahead anyway, and which PDF/A claim
        // is at stake if the packet is replaced.
        EXPECT_NE(refused.out.find("--replace-unreadable"), std::string::npos) << refused.out;
        EXPECT_NE(refused.out.find("PDF/A-2B"), std::string::npos) << refused.out;
        EXPECT_EQ(dir.List(), std::vector<std::string>{"in.pdf"}) << "nothing written";
        // Repeats the very same call with one more option, so the different outcome can be put
        // down to that option.
        args.push_back("--replace-unreadable");
        const RunResult replaced = RunCli(args);
        // Either 0 or 1 will do, since the four commands share this check and some may still have
        // findings to report after the replacement.
        EXPECT_LE(replaced.exitCode, 1) << replaced.out << replaced.err;
        // Replacing a packet that cannot be read loses content, and the report must say so.
        EXPECT_NE(replaced.out.find("dropped"), std::string::npos) << replaced.out;
        EXPECT_EQ(RunQpdf({"--check", dir.File("out.pdf")}).exitCode, 0);
    }
}

} // namespace

namespace {

TEST(TheShowCommand, ListsEveryPropertyWithAllAndThePacketWithRaw) {
    const std::string packet =
        ListsPacket() +
        Description("xmlns:xmpRights=\"http://ns.adobe.com/xap/1.0/rights/\" "
                    "xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\" "
                    "xmlns:stRef=\"http://ns.adobe.com/xap/1.0/sType/ResourceRef#\" "
                    "xmlns:ex=\"http://ns.example.com/x/\" xmpRights:Marked=\"True\"",
                    "<ex:Custom>own value</ex:Custom>"
                    "<xmpMM:DerivedFrom rdf:parseType=\"Resource\">"
                    "<stRef:documentID>uuid:d1</stRef:documentID></xmpMM:DerivedFrom>");
    ScratchDir dir;
    WriteFile(dir.File("in.pdf"), WithInfo(packet, {{"Title", "(T)"}}));
    const RunResult text = RunCli({"show", "--all", dir.File("in.pdf")});
    // Each expected text carries its indentation and line end, so a value followed by anything
    // more would not match. A structure's field is flattened to a path here,
    // xmpMM:DerivedFrom/stRef:documentID, while the JSON below keeps it as an object.
    for (const char* line : {"  dc:subject: \"a\", \"b\", \"c\"\n",
                             "  dc:title: \"T\" (x-default), \"Titel\" (de)\n",
                             "  xmpRights:Marked: \"True\"\n",
                             "  ex:Custom: \"own value\"\n",
                             "  xmpMM:DerivedFrom/stRef:documentID: \"uuid:d1\"\n"}) {
        EXPECT_NE(text.out.find(line), std::string::npos) << line << text.out;
    }
    const RunResult json = RunCli({"show", "--json", "--all", dir.File("in.pdf")});
    std::vector<std::string> listed;
    Member(FirstFile(json), "properties").forEachArrayItem([&](JSON property) {
        // Name and value are joined into one string, so that a single search proves the pair
        // belongs together.
        listed.push_back(Text(Member(property, "name")) + "=" + Compact(Member(property, "value")));
    });
    EXPECT_NE(std::find(listed.begin(),
                        listed.end(),
                        "xmpMM:DerivedFrom={\"stRef:documentID\":\"uuid:d1\"}"),
              listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "dc:creator=[\"Ann\",\"Zoë Ångström\"]"),
              listed.end());

    // --raw gives the stream's bytes exactly as another reader decodes them.
    const RunResult raw = RunCli({"show", "--raw", dir.File("in.pdf")});
    // Writes through sys.stdout.buffer, because printing decoded text could alter the bytes that
    // are to be compared.
    const char* script = "import sys, pikepdf\n"
                         "sys.stdout.buffer.write("
                         "pikepdf.open(sys.argv[1]).Root.Metadata.read_bytes())\n";
    const RunResult stored = RunProgram("/usr/bin/python3", {"-c", script, dir.File("in.pdf")});
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    // Compares the whole output, so even an added line end after the packet would fail.
    EXPECT_EQ(raw.out, stored.out);
}

} // namespace

namespace {

TEST(TheShowCommand, TellsAnEmptyInfoStringFromAnAbsentKey) {
    ScratchDir dir;
    // Title is present but empty and Author has no key at all, though the packet has values for
    // both.
    WriteFile(dir.File("in.pdf"), WithInfo(ListsPacket(), {{"Title", "()"}}));
    const RunResult show = RunCli({"show", dir.File("in.pdf")});
    // The blanks around the label keep the search from stopping inside a longer word.
    const std::size_t title = show.out.find(" title ");
    const std::size_t author = show.out.find(" author ");
    ASSERT_NE(title, std::string::npos) << show.out;
    ASSERT_NE(author, std::string::npos) << show.out;
    // Cuts out the title's own line before looking for the empty quotes, as they could otherwise
    // be found in another field's line.
    EXPECT_NE(show.out.substr(title, show.out.find('\n', title) - title).find("\"\""),
              std::string::npos)
        << show.out;
    EXPECT_NE(show.out.substr(author, show.out.find('\n', author) - author).find("(absent)"),
              std::string::npos)
        << show.out;
}

} // namespace

namespace {

// exiftool reads what set wrote: every item, every language, and /Info in step.
TEST(TheSetCommand, WritesListsOtherReadersSee) {
    if (RunProgram("/usr/bin/exiftool", {"-ver"}).exitCode != 0) {
        GTEST_SKIP() << "no exiftool";
    }
    ScratchDir dir;
    WriteFile(dir.File("in.pdf"), ListsDocument());
    // Three kinds of edit on three properties in one run, so a change to one that disturbed
    // another would also be noticed.
    const RunResult set = RunCli({"set",
                                  dir.File("in.pdf"),
                                  "dc:creator+=Cy",
                                  "dc:title[fr]=Titre",
                                  "dc:subject-=b",
                                  "-o",
                                  dir.File("out.pdf")});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    const RunResult read = RunProgram("/usr/bin/exiftool",
                                      {"-j",
                                       "-XMP-dc:Creator",
                                       "-XMP-dc:Subject",
                                       "-XMP-dc:Title-fr",
                                       "-PDF:Author",
                                       dir.File("out.pdf")});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    // exiftool prints an array with one object per file, and the file is its first element.
    // Without a group option the keys are bare tag names, so the /Info author is simply Author.
    const JSON file = Item(JSON::parse(read.out), 0);
    EXPECT_EQ(Compact(Member(file, "Creator")), "[\"Ann\",\"Zoë Ångström\",\"Cy\"]");
    EXPECT_EQ(Compact(Member(file, "Subject")), "[\"a\",\"c\"]");
    EXPECT_EQ(Text(Member(file, "Title-fr")), "Titre");
    // The appended author must reach /Info too, in the same joined form the document started with.
    EXPECT_EQ(Text(Member(file, "Author")), "Ann; Zoë Ångström; Cy");
}

} // namespace
