// Timings of the PDF/A validation, run by hand (not by CTest), against the cached PDF/A-2
// template:
//   ParseFloor/<size>          parsing the packet into a wxXmlDocument: the floor;
//   BuildValidator/<size>      building a validator over a document holding the packet, its
//                              parse included;
//   ValidateMetadata/<size>    ValidateMetadata(true) with fixing on, alone: each iteration
//                              gets a freshly built validator whose build is not timed;
//   ValidateMetadataNoFinal/<size>
//                              the same with ValidateMetadata(false): without the final
//                              required-property step and the new parse of the field record.
// <size> 0 is a typical packet of about 5 KB with one extension schema and a few defects to
// repair; 1 is a packet of about 1 MB with thousands of properties and array items. Bytes per
// second are reported so that the two sizes compare per byte.
#include <pdfxmp/MetadataHelperBaseEx.h>
#include <pdfxmp/PdfDatabase.h>

#include "core/XmlParsing.h"

#include <benchmark/benchmark.h>
#include <wx/xml/xml.h>

#include <memory>
#include <string>

namespace {

// The text stops inside the open rdf:Bag of dc:subject, so the items can be appended directly. It
// departs from XMP on purpose in several places: ModifyDate has an offset without minutes,
// x-default is not the first title, dc:creator is a Bag instead of a Seq, and dc:rights is plain
// text instead of a language alternative. Tidying these up would take work away from the
// validation being timed.
const char* const kHead =
    R"(<x:xmpmeta xmlns:x="adobe:ns:meta/" x:xmptk="Adobe XMP Core 5.6-c017">
   <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
      <rdf:Description rdf:about="" xmlns:xap="http://ns.adobe.com/xap/1.0/">
         <xap:CreateDate>2021-03-04T09:15:27+01:00</xap:CreateDate>
         <xap:ModifyDate>2021-03-05T17:42:03+01</xap:ModifyDate>
         <xap:MetadataDate>2021-03-05T17:42:03+01:00</xap:MetadataDate>
         <xap:CreatorTool>Writer 7.1 (Linux)</xap:CreatorTool>
      </rdf:Description>
      <rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/">
         <dc:format>application/pdf</dc:format>
         <dc:title>
            <rdf:Alt>
               <rdf:li xml:lang="de-DE">Jahresbericht 2020: Betrieb, Finanzen und Ausblick</rdf:li>
               <rdf:li xml:lang="x-default">Annual Report 2020: Operations, Finance and Outlook</rdf:li>
            </rdf:Alt>
         </dc:title>
         <dc:creator>
            <rdf:Bag>
               <rdf:li>Jane Q. Writer</rdf:li>
               <rdf:li>Max Mustermann</rdf:li>
            </rdf:Bag>
         </dc:creator>
         <dc:description>
            <rdf:Alt>
               <rdf:li xml:lang="x-default">Results of the financial year with the board's comments and the plan for the coming year.</rdf:li>
            </rdf:Alt>
         </dc:description>
         <dc:rights>Copyright 2021 Example Corporation. All rights reserved.</dc:rights>
         <dc:subject>
            <rdf:Bag>
)";

// Closes the subject bag and stops inside the open rdf:Seq of the schema's property list, where
// the declarations go. The packet claims part 1, while the benchmarks cache a PDF/A-2 template.
const char* const kMiddle =
    R"(            </rdf:Bag>
         </dc:subject>
      </rdf:Description>
      <rdf:Description rdf:about="" xmlns:pdf="http://ns.adobe.com/pdf/1.3/">
         <pdf:Producer>Example PDF Library 10.2</pdf:Producer>
         <pdf:Keywords>annual report, finance, 2020</pdf:Keywords>
         <pdf:PDFVersion>1.7</pdf:PDFVersion>
      </rdf:Description>
      <rdf:Description rdf:about="" xmlns:xmpMM="http://ns.adobe.com/xap/1.0/mm/"
            xmlns:xmpRights="http://ns.adobe.com/xap/1.0/rights/"
            xmlns:stEvt="http://ns.adobe.com/xap/1.0/sType/ResourceEvent#">
         <xmpMM:DocumentID>uuid:6f1c2b7e-3d4a-4e59-9a1b-2c3d4e5f6a7b</xmpMM:DocumentID>
         <xmpMM:InstanceID>uuid:0a9b8c7d-6e5f-4a3b-8c2d-1e0f9a8b7c6d</xmpMM:InstanceID>
         <xmpMM:VersionID>3</xmpMM:VersionID>
         <xmpRights:Marked>true</xmpRights:Marked>
         <xmpMM:History>
            <rdf:Seq>
               <rdf:li rdf:parseType="Resource">
                  <stEvt:action>created</stEvt:action>
                  <stEvt:when>2021-03-04T09:15:27+01:00</stEvt:when>
                  <stEvt:softwareAgent>Writer 7.1 (Linux)</stEvt:softwareAgent>
               </rdf:li>
               <rdf:li rdf:parseType="Resource">
                  <stEvt:action>converted</stEvt:action>
                  <stEvt:when>2021-03-05T17:42:03+01:00</stEvt:when>
                  <stEvt:softwareAgent>Example PDF Library 10.2</stEvt:softwareAgent>
               </rdf:li>
            </rdf:Seq>
         </xmpMM:History>
      </rdf:Description>
      <rdf:Description rdf:about="" xmlns:pdfaid="http://www.aiim.org/pdfa/ns/id/">
         <pdfaid:part>1</pdfaid:part>
         <pdfaid:conformance>B</pdfaid:conformance>
      </rdf:Description>
      <rdf:Description rdf:about=""
            xmlns:pdfaExtension="http://www.aiim.org/pdfa/ns/extension/"
            xmlns:pdfaSchema="http://www.aiim.org/pdfa/ns/schema#"
            xmlns:pdfaProperty="http://www.aiim.org/pdfa/ns/property#">
         <pdfaExtension:schemas>
            <rdf:Bag>
               <rdf:li rdf:parseType="Resource">
                  <pdfaSchema:schema>Example report schema</pdfaSchema:schema>
                  <pdfaSchema:namespaceURI>http://ns.example.com/report/1.0/</pdfaSchema:namespaceURI>
                  <pdfaSchema:prefix>report</pdfaSchema:prefix>
                  <pdfaSchema:property>
                     <rdf:Seq>
)";

// Closes the extension schema and opens the description that holds the report values. Its
// namespace URI must equal the namespaceURI declared in kMiddle, since that is what ties the
// values to their declarations.
const char* const kDeclarationsEnd =
    R"(                     </rdf:Seq>
                  </pdfaSchema:property>
               </rdf:li>
            </rdf:Bag>
         </pdfaExtension:schemas>
      </rdf:Description>
      <rdf:Description rdf:about="" xmlns:report="http://ns.example.com/report/1.0/">
)";

const char* const kTail = R"(      </rdf:Description>
   </rdf:RDF>
</x:xmpmeta>)";

// Builds one entry of the property list. Name and type go in unescaped, so they must not contain
// characters that are special in XML.
std::string Declaration(const std::string& name, const char* type) {
    return "                        <rdf:li rdf:parseType=\"Resource\">\n"
           "                           <pdfaProperty:name>" +
           name + "</pdfaProperty:name>\n                           <pdfaProperty:valueType>" +
           type +
           "</pdfaProperty:valueType>\n"
           "                           <pdfaProperty:category>external</pdfaProperty:category>\n"
           "                           <pdfaProperty:description>A report property"
           "</pdfaProperty:description>\n                        </rdf:li>\n";
}

// A packet with `subjects` items in dc:subject and `customs` custom properties beyond the two
// every packet has.
std::string PacketBody(int subjects, int customs) {
    // The pieces fit together in this order only, since each constant begins where the one before
    // it, plus the generated lines, leaves elements open.
    std::string body = kHead;
    for (int i = 0; i < subjects; ++i) {
        body += "               <rdf:li>subject " + std::to_string(i) + "</rdf:li>\n";
    }
    body += kMiddle;
    body += Declaration("fiscalYear", "Integer") + Declaration("department", "Text");
    for (int i = 0; i < customs; ++i) {
        body += Declaration("item" + std::to_string(i), "Text");
    }
    body += kDeclarationsEnd;
    body += "         <report:fiscalYear>2020</report:fiscalYear>\n"
            "         <report:department>Finance</report:department>\n";
    // Uses the same names, item0 upwards, as the declaration loop above. If the two loops drifted
    // apart, the packet would hold properties that its extension schema does not declare.
    for (int i = 0; i < customs; ++i) {
        body += "         <report:item" + std::to_string(i) + ">value " + std::to_string(i) +
                "</report:item" + std::to_string(i) + ">\n";
    }
    return body + kTail;
}

// Zero gives 3 subjects and no extra properties; any other value gives 20,000 subjects and 1,500
// properties. The large form has subject lines of 42 to 46 bytes, about 0.9 MB for these alone.
std::string Body(int size) {
    return size == 0 ? PacketBody(3, 0) : PacketBody(20000, 1500);
}

// Adds the header, 1,010 bytes of padding and the trailer around the body. This is what goes into
// the document, while the throughput figures count the body alone.
std::string Packet(const std::string& body) {
    std::string packet = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n";
    packet += body + "\n";
    for (int i = 0; i < 10; ++i) {
        packet += std::string(100, ' ') + "\n";
    }
    return packet + "<?xpacket end='w'?>";
}

// Sets up a catalog as object 1 and the metadata stream as object 3. There is no /Info dictionary,
// and number 2 stays free.
std::unique_ptr<CPdfMemoryDataBase> MakeDocument(const std::string& packet) {
    auto db = std::make_unique<CPdfMemoryDataBase>();
    auto* catalog = new CPdfDictionary();
    catalog->AddDictionaryItem("Type", new CPdfNamedObject("Catalog"));
    // Must name the number under which the stream is added below.
    catalog->AddDictionaryItem("Metadata", CPdfReference(3, 0));
    db->AddObject(1, catalog);
    db->SetRootObjectNumber(1);
    auto* dictionary = new CPdfDictionary();
    dictionary->AddDictionaryItem("Type", new CPdfNamedObject("Metadata"));
    dictionary->AddDictionaryItem("Subtype", new CPdfNamedObject("XML"));
    auto* stream = new CPdfStreamObj(dictionary, db.get());
    stream->AddToStream(packet.data(), packet.size());
    stream->UpdateLength();
    db->AddObject(3, stream);
    db->SetNextObjectNumber(10);
    return db;
}

// Caches the PDF/A-2 template for the process, as a host's first validator does.
void CacheTemplate() {
    // A function-local static is initialised once per process, so the validator is built on the
    // first call and later calls only test a flag. The object itself is dropped at once; what
    // counts is what its construction leaves behind.
    static const bool cached = [] {
        CMetadataHelperBaseEx first(nullptr, nullptr, PdfA2b);
        return true;
    }();
    benchmark::DoNotOptimize(cached);
}

// Parses the body without the packet wrapper or padding. Freeing the tree at the end of each
// iteration is part of the time.
void ParseFloor(benchmark::State& state) {
    const std::string body = Body(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<wxXmlDocument> doc = pdfxmp::ParseXmlBytes(body);
        benchmark::DoNotOptimize(doc.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

void BuildValidator(benchmark::State& state) {
    // Called before the loop in each benchmark that builds validators, because a filter can make
    // any of them the first to run. Without it, the first iteration would also pay for loading the
    // template.
    CacheTemplate();
    const std::string body = Body(static_cast<int>(state.range(0)));
    const std::string packet = Packet(body);
    std::unique_ptr<CPdfMemoryDataBase> db = MakeDocument(packet);
    for (auto _ : state) {
        // A local of the loop body, so its destruction is timed along with its construction. All
        // iterations read the same document.
        CMetadataHelperBaseEx validator(db.get(), true);
        benchmark::DoNotOptimize(validator.GetLoadedMetadataXmlDocument());
    }
    // Counts the body, as ParseFloor does, so that the rates of the benchmarks can be set against
    // each other directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

// The flag is passed on to ValidateMetadata and is the only difference between the two
// registrations below, so the gap between their times is the cost of the final step.
void ValidateMetadataBench(benchmark::State& state, bool finalRepairs) {
    CacheTemplate();
    const std::string body = Body(static_cast<int>(state.range(0)));
    const std::string packet = Packet(body);
    std::unique_ptr<CPdfMemoryDataBase> db = MakeDocument(packet);
    int ok = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new validator for each iteration, because with fixing on a second pass over the same
        // one could find the repairs already made and measure less work.
        auto validator = std::make_unique<CMetadataHelperBaseEx>(db.get(), true);
        // Must come before the validation and stays outside the timed part.
        validator->DoFixing(true);
        state.ResumeTiming();
        ok += validator->ValidateMetadata(finalRepairs) ? 1 : 0;
        state.PauseTiming();
        // Destroyed while the timer is paused, unlike in BuildValidator, where it counts.
        validator.reset();
        state.ResumeTiming();
    }
    // The number of successes is not reported; this only keeps the results in use so that the
    // calls are not optimised away.
    benchmark::DoNotOptimize(ok);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

} // namespace

// The arguments 0 and 1 are selectors for Body, not sizes, so the rows end in /0 and /1 and the
// bytes per second have to be used to compare them.
BENCHMARK(ParseFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BuildValidator)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
// Binds true to finalRepairs. The label final would otherwise appear in the reported name, which
// Name replaces.
BENCHMARK_CAPTURE(ValidateMetadataBench, final, true)
    ->Name("ValidateMetadata")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
// The same function with finalRepairs false; the arguments and unit match the registration above
// so that the rows can be subtracted.
BENCHMARK_CAPTURE(ValidateMetadataBench, walk, false)
    ->Name("ValidateMetadataNoFinal")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
