// Client XPath texts. The string values of a text over 4 MiB of text, in text nodes of 1,100
// bytes between empty elements and in one text node: the library's answer (compiled and
// evaluated in a child process, stopped at the limit of a request), beside pugixml's own
// evaluation of each shape and a memcpy of the text. pugixml copies a string value of many text
// nodes as it builds it, the square of its length; the counter "refused" says whether the
// library answered.
//
// And every linear form (xpath_linear_form.h) over the documents that cost it most
// (xpath_linear_form_shapes.h), each at the largest a client's document may hold: the CPU time
// of each is what an evaluation under the API mutex costs at most. The counters give the
// document's nodes and the time of one.
//
// And the unions of merged trees in the order that costs pugixml's sort most and in others, and
// texts clients ask of the documents the library holds for the boards of the default node (unions
// taken first or last, the ancestors, siblings and followers of a name's elements): the library's
// answer through the exported getter (in a child where the text is of no linear form, its
// processor time counted as "child_cpu") beside pugixml alone on the same document and the form
// test alone; and a small text evaluated in a child process while this process holds 80 MB and
// 270 MB, beside the same text evaluated here: what a fork costs.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "driver_bench_environment.h"
#include "resident_bytes.h"
#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/api_props/eeprom_document_gate.h"
#include "qorin_api/top_level_api/parameters/api_props/xml_target_root.h"
#include "qorin_api/top_level_api/parameters/param_text/setter_value_check.h"
#include "qorin_api/top_level_api/src/client_xpath.h"
#include "qorin_api/top_level_api/src/test/xpath_linear_form_shapes.h"
#include "qorin_api/top_level_api/src/test/xpath_sort_adversary.h"
#include "qorin_api/top_level_api/src/xpath_child_evaluation.h"
#include "qorin_api/top_level_api/src/xpath_linear_form.h"
#include "testing/cpu_scaling.h"
#include "testing/xml_cost_shapes.h"
#include "xml_wrapper/xpugi_size.h"

namespace {

constexpr size_t kTextBytes = 4U << 20U;

const char* const kExpressions[] = {"string(/)", "concat(/, /)", "string-length(/) + string-length(/)"};

const xpugi::DocumentPtr& shape(int64_t index)
{
    static const xpugi::DocumentPtr smallNodes = qn_testing::textInSmallNodes(kTextBytes, 1100);
    static const xpugi::DocumentPtr oneNode = qn_testing::textInOneNode(kTextBytes);
    return index == 0 ? smallNodes : oneNode;
}

void label(benchmark::State& state)
{
    state.SetLabel(std::string(kExpressions[state.range(0)]) +
                   (state.range(1) == 0 ? " over text in nodes of 1,100 bytes" : " over text in one node"));
}

size_t evaluated(const pugi::xpath_query& query, const pugi::xml_node& context)
{
    if (query.return_type() == pugi::xpath_type_number)
        return static_cast<size_t>(query.evaluate_number(context));
    return query.evaluate_string(context).size();
}

void BM_MemcpyOfTheText(benchmark::State& state)
{
    const std::string text(kTextBytes, 't');
    std::vector<char> copy(kTextBytes);
    for (auto _ : state) {
        std::memcpy(copy.data(), text.data(), text.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kTextBytes));
}
BENCHMARK(BM_MemcpyOfTheText)->Unit(benchmark::kMillisecond);

// pugixml alone, whatever the text costs.
void BM_PugixmlAlone(benchmark::State& state)
{
    label(state);
    const pugi::xpath_query query(kExpressions[state.range(0)]);
    const pugi::xml_node root = shape(state.range(1))->document_element();
    for (auto _ : state)
        benchmark::DoNotOptimize(evaluated(query, root));
}
BENCHMARK(BM_PugixmlAlone)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

// The library's evaluation of a client's text, with a request's limit; false where it refused.
bool clientAnswer(const std::string& expression, const pugi::xml_node& root)
{
    ClientXPathRequest request;
    XPathEvaluated evaluated;
    const bool answered =
        evaluateClientXPath(expression, root, XPathWanted::anyValue, request.limit(), evaluated) == ERR_NONE;
    benchmark::DoNotOptimize(evaluated);
    return answered;
}

// What the library does for a client's text: the form test, then the evaluation here or in a
// child process.
void BM_ClientXPath(benchmark::State& state)
{
    label(state);
    const std::string expression = kExpressions[state.range(0)];
    const pugi::xml_node root = shape(state.range(1))->document_element();
    bool refused = false;
    const double childrenBefore = qn_testing::childrenCpuSeconds();
    for (auto _ : state)
        refused = !clientAnswer(expression, root);
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["child_cpu"] = benchmark::Counter(qn_testing::childrenCpuSeconds() - childrenBefore, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ClientXPath)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

// A small text evaluated in a child process while this process holds that many megabytes
// resident (its pages written, as a daemon's are), beside the same text evaluated here: the
// fork, the child's evaluation and its end, measured together.
void BM_EvaluationInAChild(benchmark::State& state)
{
    const int64_t target = state.range(0) << 20;
    const bool inChild = state.range(1) != 0;
    std::vector<uint8_t> held;
    if (const int64_t missing = target - qn_bench::residentBytes(); missing > 0)
        held.assign(static_cast<size_t>(missing), 1);
    const xpugi::DocumentPtr document = xpugi::newDocument();
    pugi::xml_node root = document->append_child("R");
    root.append_child("a");
    root.append_child("b");
    const std::string text = "count(/*/*)";
    const pugi::xpath_query query(text.c_str());
    const double childrenBefore = qn_testing::childrenCpuSeconds();
    const XPathText asked(text, root);
    for (auto _ : state) {
        XPathAnswer answer;
        if (inChild)
            evaluateXPathTextsInChild({&asked, 1}, 0, {&answer, 1}, kClientXPathCpu);
        else
            answer.value.number = query.evaluate_number(root);
        benchmark::DoNotOptimize(answer);
    }
    state.counters["resident_mb"] = static_cast<double>(qn_bench::residentBytes() >> 20);
    state.counters["child_cpu"] = benchmark::Counter(qn_testing::childrenCpuSeconds() - childrenBefore, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EvaluationInAChild)->ArgsProduct({{80, 270}, {0, 1}})->Unit(benchmark::kMillisecond);

// The shape as large as the XML parameter calls let a client grow a document (sixteen times its
// test size), or as a whole-document set of 4 MiB makes it (its text at most that long), built
// once for every cell that asks it.
const xpugi::DocumentPtr& worstDocument(const xpath_linear_form_shapes::Shape& shape, bool wholeSet)
{
    static std::map<std::pair<const xpath_linear_form_shapes::Shape*, bool>, xpugi::DocumentPtr> built;
    xpugi::DocumentPtr& document = built[{&shape, wholeSet}];
    if (document)
        return document;
    size_t scale = 16;
    document = shape.build(scale * shape.size);
    while (wholeSet) {
        xpugi::DocumentPtr larger = shape.build(2 * scale * shape.size);
        if (xpugi::toString(*larger, false).size() > kMaxSetterValueBytes)
            break;
        document = std::move(larger);
        scale *= 2;
    }
    return document;
}

// A linear form over its costliest document at the largest a client's document may be,
// evaluated in this process as the library does: what it holds the API mutex at most.
void BM_LinearFormAtItsWorst(benchmark::State& state, const std::string* text,
                             const xpath_linear_form_shapes::Shape* shape, bool wholeSet)
{
    const xpugi::DocumentPtr& document = worstDocument(*shape, wholeSet);
    const pugi::xml_node root = document->document_element();
    const XPathLinearForm form = *linearXPathForm(*text);
    const pugi::xpath_query query(textEvaluatedHere(form, *text).c_str());
    for (auto _ : state) {
        XPathEvaluated evaluated;
        benchmark::DoNotOptimize(linearOnDocument(form, root));
        evaluateXPathHere(query, root, evaluated, form.setOrder);
        benchmark::DoNotOptimize(evaluated);
    }
    const xpugi::SubtreeSize size = xpugi::measureSubtree(*document);
    const auto nodes = static_cast<double>(size.nodes + size.attributes);
    state.counters["nodes"] = nodes;
    state.counters["passes"] = static_cast<double>(form.passes);
    // What a pass over a node or attribute costs: the measure of the request's budget.
    state.counters["per_pass_node"] =
        benchmark::Counter(nodes * static_cast<double>(std::max<size_t>(form.passes, 1)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Sets a client's union may stand in any order, of trees it may merge into a board's document:
// the leaves of 20 x 32 x 16 or 64 x 8 x 8 elements in the order that costs pugixml's sort the
// most, in a random order, and cut by two predicates into two runs interleaved as costs it most;
// the children of one element that each hold 64 (apart in memory), and the attributes of one
// element, in the worst order. Each at its size, through the library (in a child process, stopped
// at the limit) and by pugixml alone.
struct SortCase {
    xpugi::DocumentPtr document;
    std::string text;
};

struct SortShape {
    const char* what;
    size_t size;
    std::function<SortCase(size_t)> make;
};

SortCase leavesOf(const xpath_sort_adversary::LeafTree& tree, const std::vector<size_t>& order)
{
    return {tree.build(), xpath_sort_adversary::firstOfUnion(order, [&tree](size_t rank) { return tree.path(rank); })};
}

SortCase twoRunsOf(const xpath_sort_adversary::LeafTree& tree, size_t n)
{
    SortCase made {tree.build(), "(//c[@k = 'a'] | //c[@k = 'b'])[last()]"};
    const std::vector<size_t> order = xpath_sort_adversary::twoRunWorstOrder(n, n / 2);
    std::vector<pugi::xml_node> leaves;
    for (const pugi::xpath_node& leaf : pugi::xpath_query("//c").evaluate_node_set(*made.document))
        leaves.push_back(leaf.node());
    for (size_t entry = 0; entry < n; ++entry)
        leaves[order[entry]].append_attribute("k") = entry < n / 2 ? "a" : "b";
    return made;
}

SortCase spreadChildren(size_t n)
{
    SortCase made {xpugi::newDocument(), {}};
    pugi::xml_node root = made.document->append_child("SerialNumber");
    for (size_t i = 0; i < n; ++i) {
        pugi::xml_node child = root.append_child("a");
        for (size_t k = 0; k < 64; ++k)
            child.append_child("s");
    }
    made.text = xpath_sort_adversary::firstOfUnion(xpath_sort_adversary::worstOrder(n),
                                                   [](size_t rank) { return fmt::format("/*/a[{}]", rank + 1); });
    return made;
}

SortCase attributesOfOne(size_t n)
{
    SortCase made {xpugi::newDocument(), {}};
    pugi::xml_node element = made.document->append_child("SerialNumber").append_child("a");
    for (size_t i = 0; i < n; ++i)
        element.append_attribute(fmt::format("n{}", i).c_str()) = "";
    made.text = xpath_sort_adversary::firstOfUnion(xpath_sort_adversary::worstOrder(n),
                                                   [](size_t rank) { return fmt::format("/*/a/@n{}", rank); });
    return made;
}

const xpath_sort_adversary::LeafTree kWideTree {20, 32, 16};
const xpath_sort_adversary::LeafTree kNarrowTree {64, 8, 8};

const SortShape kSortShapes[] = {
    {"10,240 leaves of 20 x 32 x 16, the sort's worst order", kWideTree.leaves(),
     [](size_t n) { return leavesOf(kWideTree, xpath_sort_adversary::worstOrder(n)); }},
    {"3,328 leaves of 20 x 32 x 16, the sort's worst order", 3328,
     [](size_t n) { return leavesOf(kWideTree, xpath_sort_adversary::worstOrder(n)); }},
    {"10,240 leaves of 20 x 32 x 16, a random order", kWideTree.leaves(),
     [](size_t n) { return leavesOf(kWideTree, xpath_sort_adversary::randomOrder(n)); }},
    {"10,240 leaves of 20 x 32 x 16 in two runs at their worst", kWideTree.leaves(),
     [](size_t n) { return twoRunsOf(kWideTree, n); }},
    {"4,096 leaves of 64 x 8 x 8, the sort's worst order", kNarrowTree.leaves(),
     [](size_t n) { return leavesOf(kNarrowTree, xpath_sort_adversary::worstOrder(n)); }},
    {"1,008 children of one element holding 64 each, the sort's worst order", 1008, spreadChildren},
    {"640 attributes of one element, the sort's worst order", 640, attributesOfOne},
};

void BM_SortThroughTheLibrary(benchmark::State& state, const SortShape* shape, bool library)
{
    static std::map<const SortShape*, SortCase> made;
    auto at = made.find(shape);
    if (at == made.end())
        at = made.emplace(shape, shape->make(shape->size)).first;
    const pugi::xml_node root = at->second.document->document_element();
    const std::string& text = at->second.text;
    const pugi::xpath_query query(text.c_str());
    bool refused = false;
    const double childrenBefore = qn_testing::childrenCpuSeconds();
    for (auto _ : state) {
        if (library)
            refused = !clientAnswer(text, root);
        else
            benchmark::DoNotOptimize(evaluated(query, root));
    }
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["child_cpu"] = benchmark::Counter(qn_testing::childrenCpuSeconds() - childrenBefore, benchmark::Counter::kAvgIterations);
}

// The driver on the boards of the default node, started once for the rows that ask its documents.
struct DefaultNode : qn_bench::DriverBenchEnvironment {
    DefaultNode() : DriverBenchEnvironment(QN_LISTING_ARCHIVE_DIR)
    {
        int boards = 0;
        if (const int result = KaLoDriverInit(&boards); result != 0)
            throw std::runtime_error("start-up failed: " + std::to_string(result));
    }
    ~DefaultNode() { KaLoDriverDeInit(); }
    DefaultNode(const DefaultNode&) = delete;
    DefaultNode& operator=(const DefaultNode&) = delete;

    static DefaultNode& started()
    {
        static DefaultNode node;
        return node;
    }
};

// The document of "BoardID<n>/boardproperties" or "BoardID<n>/baseeeprom" as the getter reads it.
std::shared_ptr<pugi::xml_document> documentOf(int board, bool properties)
{
    const int32_t type = properties ? 31 : 29;
    std::shared_ptr<pugi::xml_document> document;
    if (GetXmlTargetDocument(document, board, 0, type) != ERR_NONE)
        return nullptr;
    if (std::shared_ptr<pugi::xml_document> shown = eepromDocumentGate().shownDocument({type, board, 0}))
        document = std::move(shown);
    return document;
}

// pugixml's answer of the text, of the type it has.
size_t pugixmlAnswer(const pugi::xpath_query& query, const pugi::xml_node& context)
{
    switch (query.return_type()) {
    case pugi::xpath_type_node_set: return query.evaluate_node_set(context).first() ? 1 : 0;
    case pugi::xpath_type_number: return static_cast<size_t>(query.evaluate_number(context));
    case pugi::xpath_type_boolean: return query.evaluate_boolean(context) ? 1 : 0;
    default: return query.evaluate_string(context).size();
    }
}

// Through the exported getter, by pugixml alone, or the form test alone (which has the library
// evaluate the text here or in a child).
enum class Answerer { library, pugixml, form };

bool linearHere(const char* text, const pugi::xml_node& root)
{
    const std::optional<XPathLinearForm> form = linearXPathForm(text);
    return form && linearOnDocument(*form, root);
}

void BM_ShippedDocument(benchmark::State& state, const char* text, int board, bool properties, Answerer answerer)
{
    DefaultNode::started();
    const std::shared_ptr<pugi::xml_document> document = documentOf(board, properties);
    if (!document) {
        state.SkipWithError("no such document");
        return;
    }
    const pugi::xml_node root = document->document_element();
    const std::string target = fmt::format("BoardID{}/{}", board, properties ? "boardproperties" : "baseeeprom");
    std::vector<char> answer(4U << 20U);
    int result = 0;
    const double childrenBefore = qn_testing::childrenCpuSeconds();
    if (answerer == Answerer::library) {
        std::string t = target;
        std::string item = text;
        for (auto _ : state)
            benchmark::DoNotOptimize(result = KaLoGetParamXML_str(t.data(), item.data(), answer.data(),
                                                                  static_cast<uint32_t>(answer.size())));
    } else if (answerer == Answerer::pugixml) {
        const pugi::xpath_query query(text);
        for (auto _ : state)
            benchmark::DoNotOptimize(pugixmlAnswer(query, root));
    } else {
        for (auto _ : state)
            benchmark::DoNotOptimize(linearHere(text, root));
    }
    state.counters["in_child"] = linearHere(text, root) ? 0 : 1;
    state.counters["child_cpu"] = benchmark::Counter(qn_testing::childrenCpuSeconds() - childrenBefore, benchmark::Counter::kAvgIterations);
    state.counters["refused"] = answerer == Answerer::library && result == ERR_PARAM_INVALID ? 1 : 0;
}

const struct {
    const char* text;
    std::vector<int> boards;
    bool properties = true;
} kShippedTexts[] = {
    {"(//ID0 | //ID1)[1]", {10}},
    {"(//ID0 | //ID1)[last()]", {10}},
    {"(//ID0 | //ID1)[2]", {10}},
    {"(//Entry | //Mode)[1]", {10}},
    {"(//@Default | //@Unit)[1]", {10}},
    {"(//ID0/.. | //ID1/..)[1]", {10}},
    {"(//*[@Default] | //*[@Unit])[1]", {0, 1, 3, 7, 8, 9, 14, 15, 16, 20}},
    {"(//*[@Default] | //*[@Unit])[1]", {3}, false},
    {"(//ID0/ancestor::*)[1]", {0, 1, 3, 9, 20}},
    {"(//ID0/following-sibling::*)[1]", {0, 1, 3, 9, 20}},
    {"(//Range/following::*)[1]", {0, 1, 3, 9}},
    {"(//SerialNumber/preceding::*)[1]", {3, 20}},
    {"(//Mode/preceding::*)[1]", {3, 20}},
    {"(//Range/preceding::*)[1]", {3}},
    {"(//Entry/@Val | //Entry/@PhyVal)[1]", {10}},
    {"/*", {0, 10}},
    {"name(/*)", {0, 10}},
    {"count(//Range)", {0, 10}},
    {"BoardInfo/SerialNumber", {0, 10}},
};

const bool kRegistered = [] {
    for (const auto& shipped : kShippedTexts)
        for (const int board : shipped.boards)
            for (const auto& [answerer, how] : {std::pair {Answerer::library, "through the library"},
                                                std::pair {Answerer::pugixml, "by pugixml alone"},
                                                std::pair {Answerer::form, "the form test alone"}})
                benchmark::RegisterBenchmark(fmt::format("BM_ShippedDocument/{} on BoardID{}/{} {}", shipped.text, board,
                                                         shipped.properties ? "boardproperties" : "baseeeprom", how)
                                                 .c_str(),
                                             BM_ShippedDocument, shipped.text, board, shipped.properties, answerer)
                    ->Unit(benchmark::kMillisecond);
    for (const SortShape& shape : kSortShapes)
        for (const bool library : {true, false})
            benchmark::RegisterBenchmark(fmt::format("BM_SortThroughTheLibrary/{} {}", shape.what,
                                                     library ? "through the library" : "by pugixml alone")
                                             .c_str(),
                                         BM_SortThroughTheLibrary, &shape, library)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
    for (const xpath_linear_form_shapes::Form& form : xpath_linear_form_shapes::linearForms())
        for (const xpath_linear_form_shapes::Shape* shape : form.shapes)
            for (const bool wholeSet : {false, true})
                benchmark::RegisterBenchmark(("BM_LinearFormAtItsWorst/" + form.text.substr(0, 60) + " over " +
                                              shape->what + (wholeSet ? ", a 4 MiB set" : ", grown by XML sets"))
                                                 .c_str(),
                                             BM_LinearFormAtItsWorst, &form.text, shape, wholeSet)
                    ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
