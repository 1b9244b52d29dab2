// Timings of the metadata pipeline, run by hand (not by CTest):
//   SyncMetadataDocInfo       the one-call pipeline over an in-memory document whose ~5 KB packet
//                             and /Info agree, as most real documents' do;
//   ParseAndSaveFloor         parsing that packet into a wxXmlDocument and saving it back: the
//                             floor under any load-and-write-back;
//   ApplyMetadataObject       writing that packet, loaded and parsed, back into its stream;
//   LoadMetadataTemplate      reading and parsing the shipped template alone;
//   PackMetadata/<n>          wrapping serialised XML holding n processing instructions, which
//                             must stay linear in the text size;
//   TreeOfSmallItems          the heap that the parsed tree of an 8 MB packet made of 128,000
//                             short dc:subject items holds (the "items" shape of
//                             packet_scaling.sh), per byte of the packet: the floor under the
//                             peak memory of any command that loads such a packet.
// After the table it prints the ratio of SyncMetadataDocInfo to ParseAndSaveFloor: the whole
// sync, /Info matching and write-back included, against wx's bare parse and save of the packet.
#include <pdfxmp/MetadataHelperBase.h>
#include <pdfxmp/PdfDatabase.h>

#include "core/XmlParsing.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// A typical packet as office suites and PDF producers write it: xmp, dc with language
// alternatives, sequences and bags, pdf, xmpMM with a history, photoshop, PDF/A identification
// and a PDF/A extension schema block describing a custom schema.
const char* const kPacketBody =
    R"(<x:xmpmeta xmlns:x="adobe:ns:meta/" x:xmptk="Adobe XMP Core 5.6-c017">
   <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
      <rdf:Description rdf:about=""
            xmlns:xmp="http://ns.adobe.com/xap/1.0/">
         <xmp:CreateDate>2021-03-04T09:15:27+01:00</xmp:CreateDate>
         <xmp:ModifyDate>2021-03-05T17:42:03+01:00</xmp:ModifyDate>
         <xmp:MetadataDate>2021-03-05T17:42:03+01:00</xmp:MetadataDate>
         <xmp:CreatorTool>Writer 7.1 (Linux)</xmp:CreatorTool>
      </rdf:Description>
      <rdf:Description rdf:about=""
            xmlns:dc="http://purl.org/dc/elements/1.1/">
         <dc:format>application/pdf</dc:format>
         <dc:title>
            <rdf:Alt>
               <rdf:li xml:lang="x-default">Annual Report 2020: Operations, Finance and Outlook</rdf:li>
               <rdf:li xml:lang="de-DE">Jahresbericht 2020: Betrieb, Finanzen und Ausblick</rdf:li>
            </rdf:Alt>
         </dc:title>
         <dc:creator>
            <rdf:Seq>
               <rdf:li>Jane Q. Writer</rdf:li>
               <rdf:li>Max Mustermann</rdf:li>
            </rdf:Seq>
         </dc:creator>
         <dc:description>
            <rdf:Alt>
               <rdf:li xml:lang="x-default">Results of the financial year with the board's comments and the plan for the coming year.</rdf:li>
            </rdf:Alt>
         </dc:description>
         <dc:subject>
            <rdf:Bag>
               <rdf:li>annual report</rdf:li>
               <rdf:li>finance</rdf:li>
               <rdf:li>2020</rdf:li>
            </rdf:Bag>
         </dc:subject>
         <dc:rights>
            <rdf:Alt>
               <rdf:li xml:lang="x-default">Copyright 2021 Example Corporation. All rights reserved.</rdf:li>
            </rdf:Alt>
         </dc:rights>
      </rdf:Description>
      <rdf:Description rdf:about=""
            xmlns:pdf="http://ns.adobe.com/pdf/1.3/">
         <pdf:Producer>Example PDF Library 10.2</pdf:Producer>
         <pdf:Keywords>annual report, finance, 2020</pdf:Keywords>
         <pdf:PDFVersion>1.7</pdf:PDFVersion>
      </rdf:Description>
      <rdf:Description rdf:about=""
            xmlns:xmpMM="http://ns.adobe.com/xap/1.0/mm/"
            xmlns:stEvt="http://ns.adobe.com/xap/1.0/sType/ResourceEvent#">
         <xmpMM:DocumentID>uuid:6f1c2b7e-3d4a-4e59-9a1b-2c3d4e5f6a7b</xmpMM:DocumentID>
         <xmpMM:InstanceID>uuid:0a9b8c7d-6e5f-4a3b-8c2d-1e0f9a8b7c6d</xmpMM:InstanceID>
         <xmpMM:VersionID>3</xmpMM:VersionID>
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
      <rdf:Description rdf:about=""
            xmlns:photoshop="http://ns.adobe.com/photoshop/1.0/">
         <photoshop:AuthorsPosition>Head of Finance</photoshop:AuthorsPosition>
      </rdf:Description>
      <rdf:Description rdf:about=""
            xmlns:pdfaid="http://www.aiim.org/pdfa/ns/id/">
         <pdfaid:part>2</pdfaid:part>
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
                        <rdf:li rdf:parseType="Resource">
                           <pdfaProperty:name>fiscalYear</pdfaProperty:name>
                           <pdfaProperty:valueType>Integer</pdfaProperty:valueType>
                           <pdfaProperty:category>external</pdfaProperty:category>
                           <pdfaProperty:description>Fiscal year covered by the report</pdfaProperty:description>
                        </rdf:li>
                        <rdf:li rdf:parseType="Resource">
                           <pdfaProperty:name>department</pdfaProperty:name>
                           <pdfaProperty:valueType>Text</pdfaProperty:valueType>
                           <pdfaProperty:category>external</pdfaProperty:category>
                           <pdfaProperty:description>Department that issued the report</pdfaProperty:description>
                        </rdf:li>
                     </rdf:Seq>
                  </pdfaSchema:property>
               </rdf:li>
            </rdf:Bag>
         </pdfaExtension:schemas>
      </rdf:Description>
      <rdf:Description rdf:about=""
            xmlns:report="http://ns.example.com/report/1.0/">
         <report:fiscalYear>2020</report:fiscalYear>
         <report:department>Finance</report:department>
      </rdf:Description>
   </rdf:RDF>
</x:xmpmeta>)";

// Wraps the body in the xpacket header and trailer and puts padding between them: ten lines of 100
// spaces and a newline, 1,010 bytes in all. XMP writers leave such room so that a packet can grow
// in place, so the benchmarks read it as part of the input.
std::string Packet() {
    // The three escaped bytes are the UTF-8 byte order mark, which the packet header carries as
    // the value of begin. The closing quote ends the last hex escape because it is not a hex
    // digit; a letter from a to f there would be drawn into it.
    std::string packet = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n";
    packet += kPacketBody;
    packet += "\n";
    for (int i = 0; i < 10; ++i) {
        packet += std::string(100, ' ') + "\n";
    }
    return packet + "<?xpacket end='w'?>";
}

// /Info as the producer wrote it, in step with the packet.
const std::pair<const char*, const char*> kInfo[] = {
    {"Title", "Annual Report 2020: Operations, Finance and Outlook"},
    {"Author", "Jane Q. Writer"},
    {"Subject",
     "Results of the financial year with the board's comments and the plan for the "
     "coming year."},
    {"Keywords", "annual report, finance, 2020"},
    {"Creator", "Writer 7.1 (Linux)"},
    {"Producer", "Example PDF Library 10.2"},
    {"CreationDate", "D:20210304091527+01'00'"},
    {"ModDate", "D:20210305174203+01'00'"},
};

// A document: catalog 1, /Info 2, the metadata stream 3.
std::unique_ptr<CPdfMemoryDataBase> MakeDocument(const std::string& packet) {
    // The objects are created with new and handed over as raw pointers, and nothing here deletes
    // them. The unique_ptr passes the database itself to the caller.
    auto db = std::make_unique<CPdfMemoryDataBase>();
    auto* catalog = new CPdfDictionary();
    catalog->AddDictionaryItem("Type", new CPdfNamedObject("Catalog"));
    // The reference names object 3 before that object exists. The number has to match the
    // AddObject call for the stream further down, or the catalog would point at nothing.
    catalog->AddDictionaryItem("Metadata", CPdfReference(3, 0));
    db->AddObject(1, catalog);
    db->SetRootObjectNumber(1);
    auto* info = new CPdfDictionary();
    for (const auto& [key, value] : kInfo) {
        info->AddDictionaryItem(key, new CPdfStringObject(value));
    }
    db->AddObject(2, info);
    db->SetInfoObjectNumber(2);
    auto* dictionary = new CPdfDictionary();
    dictionary->AddDictionaryItem("Type", new CPdfNamedObject("Metadata"));
    dictionary->AddDictionaryItem("Subtype", new CPdfNamedObject("XML"));
    // The stream is given the raw database pointer. That pointer stays valid after the return,
    // because moving a unique_ptr does not move the object it holds.
    auto* stream = new CPdfStreamObj(dictionary, db.get());
    stream->AddToStream(packet.data(), packet.size());
    // Comes after the bytes are added, since the length is not settled before that. Adding more
    // data below this line would need another call.
    stream->UpdateLength();
    db->AddObject(3, stream);
    // New objects are to be numbered from 10, clear of the numbers 1 to 3 used above; 4 to 9 stay
    // unused.
    db->SetNextObjectNumber(10);
    return db;
}

// Each iteration syncs a newly built document, so that no iteration starts from one that an
// earlier sync has already worked on. Building and destroying it happen with the timer paused,
// which leaves the sync call as the measured work.
void SyncMetadataDocInfoBench(benchmark::State& state) {
    const std::string packet = Packet();
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CPdfMemoryDataBase> db = MakeDocument(packet);
        state.ResumeTiming();
        written += SyncMetadataDocInfo(db.get());
        state.PauseTiming();
        // Released by hand while the timer is paused. Left to the end of the scope, the destructor
        // would run after ResumeTiming and be counted as part of the sync.
        db.reset();
        // The timer must be running again when the loop body ends, because the library stops it
        // itself after the last iteration and expects to find it running.
        state.ResumeTiming();
    }
    // Divides the summed return values by the number of iterations: 500 iterations that each
    // return 1 show as 1. A change in this figure means that the timed call now does different
    // work, so its time is no longer comparable with earlier ones.
    state.counters["written"] = benchmark::Counter(written, benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
}
// The name set here is the key under which RatioReporter stores the time, and main looks it up by
// the same text. Renaming it in one place only makes the ratio line disappear without an error.
BENCHMARK(SyncMetadataDocInfoBench)->Name("SyncMetadataDocInfo");

// The time covers more than the parser and the writer: the bytes are decoded into a wxString, the
// input stream encodes that string again for the parser, and the output is decoded into another
// string. The document's destruction at the end of each iteration counts too.
void ParseAndSaveFloor(benchmark::State& state) {
    const std::string packet = Packet();
    for (auto _ : state) {
        wxString text = wxString::FromUTF8(packet.data(), packet.size());
        wxStringInputStream in(text);
        wxXmlDocument doc(in, wxS("UTF-8"));
        wxString xml;
        // The stream writes into xml, which is declared before it and therefore outlives it.
        wxStringOutputStream out(&xml, wxConvUTF8);
        // The 2 is the indentation step per nesting level, so the saved text is laid out afresh
        // and need not match the input byte for byte.
        doc.Save(out, 2);
        // Makes the result count as used, so that the compiler may not drop the work that produced
        // it.
        benchmark::DoNotOptimize(xml);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
}
BENCHMARK(ParseAndSaveFloor);

// The helper is built once, outside the loop, which keeps loading and parsing out of the time. All
// iterations share one helper and one document, so from the second one on the stream being written
// has already been written by the one before.
void WriteBackBench(benchmark::State& state) {
    const std::string packet = Packet();
    std::unique_ptr<CPdfMemoryDataBase> db = MakeDocument(packet);
    // Declared after db and so destroyed before it; the helper was given a raw pointer to that
    // database, so this order should be kept.
    CMetadataHelperBase helper(db.get(), false);
    int written = 0;
    for (auto _ : state) {
        // Counts the calls that return true. The reported average is 1 when each call did and 0.5
        // when half of them did, which tells a real write from a quick refusal.
        written += helper.ApplyMetadataObject() ? 1 : 0;
    }
    state.counters["written"] = benchmark::Counter(written, benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
}
BENCHMARK(WriteBackBench)->Name("ApplyMetadataObject");

// The document is the least the helper is given to work with: an empty root dictionary and no
// metadata stream. One helper loads the template again and again, so each load after the first
// also replaces what the previous one left.
void LoadMetadataTemplateBench(benchmark::State& state) {
    CPdfMemoryDataBase db;
    db.AddObject(1, new CPdfDictionary());
    db.SetRootObjectNumber(1);
    CMetadataHelperBase helper(&db, false);
    // The resource directory is a macro that must expand to a string literal, because it is joined
    // to the file name by literal concatenation. The path is fixed at build time, so the program
    // depends on the source tree still being there.
    const wxString path = wxString::FromUTF8(PDFXMP_SOURCE_RESOURCES "/metadata.xml");
    int loaded = 0;
    for (auto _ : state) {
        loaded += helper.LoadMetadataTemplate(path.wc_str()) ? 1 : 0;
    }
    // Below 1 when some loads returned false, for example because the template is not at the
    // built-in path. The time then does not describe a full load.
    state.counters["loaded"] = benchmark::Counter(loaded, benchmark::Counter::kAvgIterations);
}
BENCHMARK(LoadMetadataTemplateBench)->Name("LoadMetadataTemplate");

// Each repetition of the text is 19 characters long, so n = 64 gives 1,216 characters and n =
// 65,536 gives 1,245,184. The text is built before the loop and is not timed.
void PackMetadataBench(benchmark::State& state) {
    wxString xml;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        xml += wxS("<?pi x?><a>text</a>");
    }
    for (auto _ : state) {
        // Each iteration packs its own copy, so the text never arrives already wrapped. The copy
        // is timed as well, but its cost is linear in the length and cannot hide growth that is
        // worse than linear.
        wxString packet = xml;
        CMetadataHelperBase::PackMetadata(packet);
        benchmark::DoNotOptimize(packet);
    }
    // The fit is made against the length in characters, not against n, so the coefficient printed
    // is time per character.
    state.SetComplexityN(static_cast<std::int64_t>(xml.length()));
}
// With the library's default step of 8 the range runs 64, 512, 4,096, 32,768 and 65,536.
// Complexity() without an argument lets the library choose the best fitting curve; anything
// steeper than N in that row means that packing is no longer linear.
BENCHMARK(PackMetadataBench)->Name("PackMetadata")->Range(64, 64 << 10)->Complexity();

// A packet of `count` dc:subject items of 64 bytes each, as packet_scaling.sh's "items" shape.
std::string SmallItemsPacket(int count) {
    std::string xml = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                      "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
                      "rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:subject>"
                      "<rdf:Bag>";
    // An item takes 68 bytes with its leading newline, 69 with the terminating zero. Even a
    // ten-digit index adds only two more, so the text is not cut off at 80.
    char item[80];
    for (int i = 0; i < count; ++i) {
        // The index is padded to eight digits, which gives all items the same length up to
        // 99,999,999 and makes the packet size a plain multiple of the count.
        std::snprintf(item,
                      sizeof item,
                      "\n<rdf:li>keyword number %08d of a long list of subjects</rdf:li>",
                      i);
        xml += item;
    }
    return xml + "</rdf:Bag></dc:subject></rdf:Description></rdf:RDF></x:xmpmeta>";
}

// Memory is the result here and the time is secondary. The heap in use is read before and after
// the parse, and the difference is what the returned tree still holds; buffers that the parser has
// freed by then do not count, so this is not the peak.
void TreeOfSmallItems(benchmark::State& state) {
    const std::string packet = SmallItemsPacket(128000);
    // Built once before the loop, so its own buffer is in both readings and cancels out.
    double perByte = 0;
    for (auto _ : state) {
        // In glibc, uordblks counts the bytes in use in the arenas, while large blocks mapped on
        // their own are counted in a different field. That suits a tree of many small nodes and
        // strings, but would miss one big buffer.
        const std::size_t before = mallinfo2().uordblks;
        std::unique_ptr<wxXmlDocument> tree = pdfxmp::ParseXmlBytes(packet);
        const std::size_t held = mallinfo2().uordblks - before;
        // A packet of 8.7 MB whose tree holds 87 MB would give 10. The value is overwritten in
        // each iteration, so the last one is reported.
        perByte = static_cast<double>(held) / static_cast<double>(packet.size());
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.counters["heap_per_packet_byte"] = perByte;
}
// The iteration count is fixed because the library would otherwise repeat this slow parse until
// its minimum time is reached, without making the heap figure any better.
BENCHMARK(TreeOfSmallItems)->Unit(benchmark::kMillisecond)->Iterations(3);

// The console table, with each benchmark's mean real time per iteration kept for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // OO_None gives plain output without colours or tabular counters. As main passes this reporter
    // explicitly, the command line flags for the console format do not replace it.
    RatioReporter() : ConsoleReporter(OO_None) {
    }

    // Prints through the base class first, then records the times. The library may call this
    // several times for one benchmark, first with the single runs and then with their aggregates,
    // so the state is kept in members.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the benchmark; otherwise its one run does.
        for (const Run& run : runs) {
            // The function name leaves out the arguments, so the five PackMetadata sizes share one
            // entry and the last one stays. A ratio therefore makes sense only for benchmarks
            // without arguments.
            const std::string& name = run.run_name.function_name;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Skips failed runs, aggregates other than the median (mean, deviation, complexity
            // fit), and single runs once a median is known. With repetitions of 10, 11 and 14 the
            // entry holds 14 after the runs, and then the median 11 replaces it.
            if (run.error_occurred || (!median && run.run_type != Run::RT_Iteration) ||
                (!median && m_medians.count(name) != 0)) {
                continue;
            }
            // The time is per iteration and in the benchmark's own unit, so two benchmarks can be
            // divided only if both use the same one. The pair compared in main both keep the
            // default.
            m_time[name] = run.GetAdjustedRealTime();
            if (median) {
                m_medians.insert(name);
            }
        }
    }

    // Prints nothing if either time is absent, as when a filter on the command line left one
    // benchmark out, or if the divisor is not positive. Times of 30 and 50 print 0.600. The target
    // is only shown next to the ratio and not compared with it.
    void PrintRatio(const char* name, const char* over, double target) const {
        auto a = m_time.find(name);
        auto b = m_time.find(over);
        if (a == m_time.end() || b == m_time.end() || b->second <= 0) {
            return;
        }
        std::printf("%s / %s: %.3f (target <= %.2f)\n", name, over, a->second / b->second, target);
    }

private:
    std::map<std::string, double> m_time;
    // The names whose entry in m_time is a median and must not be overwritten by a single run.
    std::set<std::string> m_medians;
};

} // namespace

// Written out instead of using BENCHMARK_MAIN, because the ratio needs a custom reporter and a
// step after the run.
int main(int argc, char** argv) {
    // Removes the flags it knows from argv, so whatever is left for the next check is unknown to
    // the library.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Has to follow the run, which fills the reporter. A ratio above 0.75 does not change the exit
    // code.
    reporter.PrintRatio("SyncMetadataDocInfo", "ParseAndSaveFloor", 0.75);
    benchmark::Shutdown();
    return 0;
}
