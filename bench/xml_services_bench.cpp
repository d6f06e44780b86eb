// Assembling a board property document from a listing with ImportFrom references and reading
// it into its property tree, beside pugixml alone copying the assembled result.

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <sstream>
#include <stdexcept>
#include <string>

#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/src/xml_import_resolver.h"
#include "qorin_api/top_level_api/src/xml_read.h"

namespace {

constexpr int kChannels = 16;
// With six values imported into each property, the resolved document holds 16 x 20 x 6 = 1,920 ID
// elements.
constexpr int kProperties = 20; // per channel: 320 properties in all

// Three levels: a channel imports its template group, the group imports the property
// definitions, each property imports its permitted values and looks up its unit.
const std::string& listingText()
{
    // Built on the first call and then shared. That call comes from the Sources constructor, so it
    // stays outside the timed loops.
    static const std::string text = [] {
        std::string t = "<Listing><Ranges><Voltage>";
        // Halves with integer shifts: ID0 to ID5 hold 10, 5, 2, 1, 0 and 0.
        for (int i = 0; i < 6; ++i)
            t += "<ID" + std::to_string(i) + ">" + std::to_string(10 >> i) + "</ID" + std::to_string(i) + ">";
        t += "</Voltage></Ranges><Units><Default>mV</Default></Units><Props>";
        for (int p = 0; p < kProperties; ++p)
            t += "<P" + std::to_string(p) + " Default=\"0\" Unit=\"[Ctx:Units/Default]\">"
                 "<ImportFrom src=\"[Ctx:Ranges/Voltage]\"/></P" + std::to_string(p) + ">";
        // The wildcard covers P0 to P19, so this one import brings in the whole property set.
        t += "</Props><Templates><AI><Group><ImportFrom src=\"Ctx:Props/*\"/></Group></AI></Templates></Listing>";
        return t;
    }();
    return text;
}

const std::string& boardDocument()
{
    static const std::string text = [] {
        std::string t = "<BoardProperties><AcquisitionProperties/><BoardFeatures/><ChannelProperties>";
        // Channels AI0 to AI15 differ only in their element name; all import the same group, so
        // the resolver repeats equal work 16 times.
        for (int c = 0; c < kChannels; ++c)
            t += "<AI" + std::to_string(c) + " Name=\"$CURRENT_PARENT\"><ImportFrom src=\"Ctx:Templates/AI[1]/Group\"/></AI" +
                 std::to_string(c) + ">";
        return t + "</ChannelProperties><SharedChannelProperties/></BoardProperties>";
    }();
    return text;
}

struct Sources {
    pugi::xml_document listing;
    pugi::xml_document board;
    Sources()
    {
        // The parse result converts to false on an error. pugixml parses its own copy of the
        // string, so the documents do not depend on the text afterwards.
        if (!listing.load_string(listingText().c_str()) || !board.load_string(boardDocument().c_str()))
            throw std::runtime_error("benchmark documents do not parse");
    }
};

void assemble(const Sources& sources, pugi::xml_document& doc)
{
    // Resolving changes the document in place, so it works on a deep copy; the board in sources
    // keeps its imports for the next iteration.
    doc.reset(sources.board);
    XMLImportResolver resolver(0);
    // Must come before resolve, which needs the name Ctx to find its sources. Paths start below
    // the Listing element, as in Ctx:Ranges/Voltage.
    resolver.registerContext(sources.listing.document_element(), "Ctx");
    resolver.resolve(doc.document_element());
}

void BM_ResolveAndReadBoardDocument(benchmark::State& state)
{
    const Sources sources;
    // Document and board are new in each round, so channels cannot pile up, and their destruction
    // is part of the measured time.
    for (auto _ : state) {
        pugi::xml_document doc;
        assemble(sources, doc);
        Prop::Board board(0);
        benchmark::DoNotOptimize(ProcessBoardProp(doc.document_element(), &board));
        benchmark::DoNotOptimize(board.channels.size());
    }
}
BENCHMARK(BM_ResolveAndReadBoardDocument)->Unit(benchmark::kMicrosecond);

// Baseline: pugixml copying the assembled document.
void BM_PugixmlCopyOfTheResult(benchmark::State& state)
{
    const Sources sources;
    pugi::xml_document assembled;
    assemble(sources, assembled);
    // A leftover import would make the baseline copy a smaller document than the one the library
    // produces.
    if (XMLImportResolver::countImportFrom(assembled) != 0)
        throw std::runtime_error("the benchmark document did not resolve");
    for (auto _ : state) {
        pugi::xml_document doc;
        doc.reset(assembled);
        benchmark::DoNotOptimize(doc.first_child());
    }
}
BENCHMARK(BM_PugixmlCopyOfTheResult)->Unit(benchmark::kMicrosecond);

// Baseline: pugixml parsing the assembled document's text.
void BM_PugixmlParseOfTheResult(benchmark::State& state)
{
    const Sources sources;
    pugi::xml_document assembled;
    assemble(sources, assembled);
    std::ostringstream printed;
    // Raw format adds no indentation or line breaks, so the parser is not timed on padding.
    assembled.save(printed, "", pugi::format_raw);
    const std::string text = printed.str();
    for (auto _ : state) {
        pugi::xml_document doc;
        // load_buffer copies its input before parsing, which leaves the text intact for the next
        // iteration; that copy is timed too.
        benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PugixmlParseOfTheResult)->Unit(benchmark::kMicrosecond);

} // namespace
