// Parsing, walking and printing a board-like document of about 1 MB through xpugi, beside
// pugixml alone on the same document; the walk every print makes first for what a strict parser
// would refuse, on the clean document beside pugixml's own print of it, and the print of a copy
// mended for one bad text; an element of very many attributes, half of them repeating one name,
// beside one of as many names of their own; and the shapes that cost the XML layer most
// (testing/xml_cost_shapes.h: a long namespace name, many prefixes declared above a part, names
// chosen for one slot of std::hash, a deep chain), each at sizes four times apart, their growth
// fitted by Google Benchmark's Complexity; the document printed without the first child of a root
// of many attributes and many children, as the board's property getter prints it without its
// variables, beside pugixml printing a document that lacks the child, and copying the document
// to print it without the child.

#include <benchmark/benchmark.h>

#include <string>

#include <pugixml.hpp>

#include "testing/xml_cost_shapes.h"
#include "xml_wrapper/xml_print_repair.h"
#include "xml_wrapper/xml_text.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"
#include "xml_wrapper/xpugi_traversal.h"

namespace {

// Boards with channels, each channel a list of properties with attributes, values and units.
const std::string& boardDocument()
{
    static const std::string text = [] {
        std::string t = "<?xml version=\"1.0\"?>\n<BoardList>\n";
        for (int board = 0; t.size() < 1'000'000; ++board) {
            t += "  <Board Id=\"" + std::to_string(board) + "\" Type=\"7324_DLV\" Serial=\"SN" +
                 std::to_string(100000 + board) + "\">\n    <Features><CanFd/><Sync in=\"1\" out=\"2\"/></Features>\n";
            for (int channel = 0; channel < 8; ++channel) {
                t += "    <AI index=\"" + std::to_string(channel) + "\" name=\"AI" + std::to_string(channel) + "\">\n";
                for (int property = 0; property < 6; ++property) {
                    t += "      <Property name=\"P" + std::to_string(property) +
                         "\" type=\"enum\" available=\"Mode == 2 &amp;&amp; Range &gt; 1\">\n"
                         "        <Value unit=\"V\"> " + std::to_string(property * 2.5) + " </Value>\n"
                         "        <Default>10</Default><Description><![CDATA[Input range <V>]]></Description>\n"
                         "      </Property>\n";
                }
                t += "    </AI>\n";
            }
            t += "  </Board>\n";
        }
        return t + "</BoardList>\n";
    }();
    return text;
}

struct TextLength : pugi::xml_tree_walker {
    size_t total = 0;
    bool for_each(pugi::xml_node& node) override
    {
        if (node.type() == pugi::node_element)
            total += std::char_traits<char>::length(node.child_value());
        return true;
    }
};

size_t pugiWalk(pugi::xml_node root)
{
    TextLength walker;
    root.traverse(walker);
    return walker.total;
}

size_t xpugiWalk(const pugi::xml_node& root)
{
    size_t total = 0;
    xpugi::Traversal::special::TreeWalker walker(
        xpugi::Traversal::MaskElement, [&](pugi::xml_node& node) { total += xpugi::getNodeText(node).size(); }, {});
    xpugi::Traversal::special::traverse(root, walker);
    return total;
}

void setBytes(benchmark::State& state, size_t perIteration)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * perIteration));
}

void BM_PugiParse(benchmark::State& state)
{
    const std::string& text = boardDocument();
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size()));
    }
    setBytes(state, text.size());
}

void BM_XpugiParse(benchmark::State& state)
{
    const std::string& text = boardDocument();
    for (auto _ : state) {
        bool ok = false;
        benchmark::DoNotOptimize(xpugi::parseDocument(text, ok));
    }
    setBytes(state, text.size());
}

void BM_PugiParseAndWalk(benchmark::State& state)
{
    const std::string& text = boardDocument();
    for (auto _ : state) {
        pugi::xml_document doc;
        doc.load_buffer(text.data(), text.size());
        benchmark::DoNotOptimize(pugiWalk(doc));
    }
    setBytes(state, text.size());
}

void BM_XpugiParseAndWalk(benchmark::State& state)
{
    const std::string& text = boardDocument();
    for (auto _ : state) {
        bool ok = false;
        const xpugi::DocumentPtr doc = xpugi::parseDocument(text, ok);
        benchmark::DoNotOptimize(xpugiWalk(*doc));
    }
    setBytes(state, text.size());
}

void BM_PugiWalk(benchmark::State& state)
{
    pugi::xml_document doc;
    doc.load_buffer(boardDocument().data(), boardDocument().size());
    for (auto _ : state)
        benchmark::DoNotOptimize(pugiWalk(doc));
    setBytes(state, boardDocument().size());
}

void BM_XpugiWalk(benchmark::State& state)
{
    pugi::xml_document doc;
    doc.load_buffer(boardDocument().data(), boardDocument().size());
    for (auto _ : state)
        benchmark::DoNotOptimize(xpugiWalk(doc));
    setBytes(state, boardDocument().size());
}

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

void BM_PugiPrintCompact(benchmark::State& state)
{
    pugi::xml_document doc;
    doc.load_buffer(boardDocument().data(), boardDocument().size());
    size_t size = 0;
    for (auto _ : state) {
        StringWriter writer;
        doc.save(writer, "", pugi::format_raw);
        size = writer.text.size();
        benchmark::DoNotOptimize(writer.text.data());
    }
    setBytes(state, size);
}

void printCompact(benchmark::State& state, const pugi::xml_document& doc)
{
    size_t size = 0;
    for (auto _ : state) {
        const std::string text = xpugi::toString(doc, false);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    setBytes(state, size);
}

void BM_XpugiPrintCompact(benchmark::State& state)
{
    pugi::xml_document doc;
    doc.load_buffer(boardDocument().data(), boardDocument().size());
    printCompact(state, doc);
}

// The check every print makes, alone: the tree's names and structure, the texts in what the
// print wrote; nothing found, nothing copied.
void BM_PrintCheckOfACleanDocument(benchmark::State& state)
{
    pugi::xml_document doc;
    doc.load_buffer(boardDocument().data(), boardDocument().size());
    const std::string printed = xpugi::toString(doc, false);
    for (auto _ : state) {
        pugi::xml_document holder;
        benchmark::DoNotOptimize(xpugi::printableNode(doc, xpugi::PrintedPart::Document, holder, xpugi::TextCheck::InPrint).node);
        benchmark::DoNotOptimize(xpugi::isPrintedXmlText(printed));
    }
    setBytes(state, boardDocument().size());
}

// The same with the texts checked in the tree, as the setters check what they are given.
void BM_TreeCheckOfACleanDocument(benchmark::State& state)
{
    pugi::xml_document doc;
    doc.load_buffer(boardDocument().data(), boardDocument().size());
    for (auto _ : state) {
        pugi::xml_document holder;
        benchmark::DoNotOptimize(xpugi::printableNode(doc, xpugi::PrintedPart::Document, holder).node);
    }
    setBytes(state, boardDocument().size());
}

// One text of the last board holds U+0001: the walk, the copy, its mending and the print.
void BM_XpugiPrintCompactMended(benchmark::State& state)
{
    pugi::xml_document doc;
    doc.load_buffer(boardDocument().data(), boardDocument().size());
    doc.document_element().last_child().child("AI").child("Property").child("Default").text().set("1\x01");
    printCompact(state, doc);
}

// One element of 64,000 attributes, as a file could hold it: every other one repeats the name
// "k" (each repeat mended away, told once), or all have names of their own.
pugi::xml_document elementOfManyAttributes(bool repeated)
{
    pugi::xml_document doc;
    pugi::xml_node element = doc.append_child("BoardProperties").append_child("SerialNumber");
    for (int i = 0; i < 32000; ++i) {
        const std::string number = std::to_string(i);
        element.append_attribute(std::string(1, 'a').append(number).c_str()) = i;
        element.append_attribute(repeated ? "k" : std::string(1, 'b').append(number).c_str()) = 1;
    }
    return doc;
}

void toldNothing(const xpugi::PrintRepair&) {}

void printElementOfManyAttributes(benchmark::State& state, bool repeated)
{
    const pugi::xml_document doc = elementOfManyAttributes(repeated);
    const xpugi::PrintRepairReporter previous = xpugi::setPrintRepairReporter(&toldNothing);
    printCompact(state, doc);
    xpugi::setPrintRepairReporter(previous);
}

void BM_XpugiPrintRepeatedAttributes(benchmark::State& state)
{
    printElementOfManyAttributes(state, true);
}

void BM_XpugiPrintDistinctAttributes(benchmark::State& state)
{
    printElementOfManyAttributes(state, false);
}

// A root of that many attributes and that many children, printed without its first child.
void BM_XpugiPrintWithoutFirstChild(benchmark::State& state)
{
    const xpugi::DocumentPtr doc = qn_testing::rootOfAttributesAndChildren(static_cast<size_t>(state.range(0)));
    size_t size = 0;
    for (auto _ : state) {
        const std::string text = xpugi::toStringWithout(*doc, doc->document_element().first_child());
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    setBytes(state, size);
}

// The same answer through pugixml alone, which can leave the child out of a document it shares
// only from a copy: the copy, the child removed, the print.
void BM_PugiCopyPrintWithoutFirstChild(benchmark::State& state)
{
    const xpugi::DocumentPtr doc = qn_testing::rootOfAttributesAndChildren(static_cast<size_t>(state.range(0)));
    size_t size = 0;
    for (auto _ : state) {
        pugi::xml_document copy;
        copy.reset(*doc);
        copy.document_element().remove_child(copy.document_element().first_child());
        StringWriter writer;
        copy.save(writer, "", pugi::format_raw);
        size = writer.text.size();
        benchmark::DoNotOptimize(writer.text.data());
    }
    setBytes(state, size);
}

// pugixml's print of the same answer: the document already without the child.
void BM_PugiPrintWithoutFirstChild(benchmark::State& state)
{
    const xpugi::DocumentPtr doc = qn_testing::rootOfAttributesAndChildren(static_cast<size_t>(state.range(0)));
    doc->document_element().remove_child(doc->document_element().first_child());
    size_t size = 0;
    for (auto _ : state) {
        StringWriter writer;
        doc->save(writer, "", pugi::format_raw);
        size = writer.text.size();
        benchmark::DoNotOptimize(writer.text.data());
    }
    setBytes(state, size);
}

// Each walk of a shape at the size the benchmark's argument gives, which Complexity fits.
template <class Walk>
void walkShape(benchmark::State& state, const xpugi::DocumentPtr& document, Walk walk)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(walk(*document));
    state.SetComplexityN(state.range(0));
}

pugi::xml_node part(const pugi::xml_document& document)
{
    return document.document_element().first_child();
}

void BM_XpugiCheckLongNamespaceName(benchmark::State& state)
{
    walkShape(state, qn_testing::longNamespaceName(static_cast<size_t>(state.range(0))),
              [](const pugi::xml_document& d) { return xpugi::firstUnreadableItem(d).has_value(); });
}

void BM_XpugiPrintLongNamespaceName(benchmark::State& state)
{
    walkShape(state, qn_testing::longNamespaceName(static_cast<size_t>(state.range(0))),
              [](const pugi::xml_document& d) { return xpugi::toString(d, false); });
}

void BM_XpugiPartPrintOfPrefixesDeclaredAbove(benchmark::State& state)
{
    walkShape(state, qn_testing::prefixesDeclaredAbove(static_cast<size_t>(state.range(0)), false),
              [](const pugi::xml_document& d) { return xpugi::toString(part(d), false); });
}

void BM_XpugiChildrenPrintOfPrefixesDeclaredAbove(benchmark::State& state)
{
    walkShape(state, qn_testing::prefixesDeclaredAbove(static_cast<size_t>(state.range(0)), true),
              [](const pugi::xml_document& d) { return xpugi::childrenToString(part(d)); });
}

void BM_XpugiPrintNamesOfOneStdHashSlot(benchmark::State& state)
{
    walkShape(state, qn_testing::attributesOfOneStdHashSlot(static_cast<size_t>(state.range(0)), 32),
              [](const pugi::xml_document& d) { return xpugi::toString(d, false); });
}

void BM_XpugiPrettyPrintOfADeepChain(benchmark::State& state)
{
    walkShape(state, qn_testing::chainOf(static_cast<size_t>(state.range(0))),
              [](const pugi::xml_document& d) { return xpugi::toString(d, true); });
}

void BM_XpugiCheckOfADeepChain(benchmark::State& state)
{
    walkShape(state, qn_testing::chainOf(static_cast<size_t>(state.range(0))),
              [](const pugi::xml_document& d) { return xpugi::firstUnreadableItem(d).has_value(); });
}

BENCHMARK(BM_PugiParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XpugiParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugiWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XpugiWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugiParseAndWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XpugiParseAndWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugiPrintCompact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XpugiPrintCompact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintCheckOfACleanDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeCheckOfACleanDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XpugiPrintCompactMended)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XpugiPrintRepeatedAttributes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XpugiPrintDistinctAttributes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugiPrintWithoutFirstChild)->Arg(16 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugiCopyPrintWithoutFirstChild)->Arg(16 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XpugiPrintWithoutFirstChild)->Arg(16 << 10)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_XpugiCheckLongNamespaceName)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XpugiPrintLongNamespaceName)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XpugiPartPrintOfPrefixesDeclaredAbove)->RangeMultiplier(4)->Range(1 << 10, 64 << 10)
    ->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XpugiChildrenPrintOfPrefixesDeclaredAbove)->RangeMultiplier(4)->Range(1 << 10, 64 << 10)
    ->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XpugiPrintNamesOfOneStdHashSlot)->RangeMultiplier(4)->Range(32, qn_testing::kMostNamesOfOneSlot)
    ->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XpugiPrettyPrintOfADeepChain)->RangeMultiplier(4)->Range(4 << 10, 256 << 10)
    ->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XpugiCheckOfADeepChain)->RangeMultiplier(4)->Range(4 << 10, 256 << 10)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
