// Client XPath texts. The string values of a text over 4 MiB of text, in text nodes of 1,100
// bytes between empty elements and in one text node: the library's answer (the bound of the
// text's work read and the text evaluated when affordable, or refused), beside pugixml's own
// evaluation of each shape and a memcpy of the text. pugixml copies a string value of many text
// nodes as it builds it, the square of its length; the counter "refused" says whether the
// library answered.
//
// And every class of texts over the shapes that cost it most (xpath_cost_classes.h), each at the
// largest tree the bound admits within what one client document may hold (its nodes, bytes and
// levels), and the largest unions of merged trees it admits, their sorts counted on the document,
// at the order that costs pugixml's sort most and others (with the bound's own time for each): the
// CPU time of each is what a request the node answers may cost at most, the dearest of them within
// 0.3 s. The counters give the tree's size, the charge, and the time of a unit.
//
// And texts clients ask of the documents the library holds for the boards of the default node
// (unions taken first or last, the ancestors, siblings, followers and the nodes before a name's
// elements): the library's answer through the exported getter beside pugixml alone on the same
// document and the bound alone, with the static charge, the charge with the sorts counted on the
// document, and whether the library refused it.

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
#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/api_props/eeprom_document_gate.h"
#include "qorin_api/top_level_api/parameters/api_props/xml_document_growth.h"
#include "qorin_api/top_level_api/parameters/api_props/xml_target_root.h"
#include "qorin_api/top_level_api/src/client_xpath.h"
#include "qorin_api/top_level_api/src/test/xpath_cost_classes.h"
#include "qorin_api/top_level_api/src/test/xpath_sort_adversary.h"
#include "qorin_api/top_level_api/src/xpath_visit_bound.h"
#include "testing/xml_cost_shapes.h"
#include "xml_wrapper/xpugi_nesting.h"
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

// What the library does for a client's text: the bound read, then the evaluation if affordable.
void BM_ClientXPath(benchmark::State& state)
{
    label(state);
    const std::string expression = kExpressions[state.range(0)];
    const pugi::xml_node root = shape(state.range(1))->document_element();
    bool refused = false;
    for (auto _ : state) {
        std::optional<pugi::xpath_query> query;
        refused = compileClientXPath(expression, root, query) != 0;
        if (!refused)
            benchmark::DoNotOptimize(evaluated(*query, root));
    }
    state.counters["refused"] = refused ? 1 : 0;
}
BENCHMARK(BM_ClientXPath)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

using xpath_cost_classes::Shape;

size_t chargeOf(const char* text, const pugi::xml_node& context)
{
    return xpathEvaluationCost(text, xpathDocumentSize(context, xpathTestedNames(text))).work;
}

// Whether a client's document may hold the tree, and the bound admit the text over it.
bool admitted(const char* text, const xpugi::DocumentPtr& document)
{
    const xpugi::SubtreeSize size = xpugi::measureSubtree(*document);
    return size.nodes + size.attributes <= kMaxXmlDocumentNodes && size.bytes <= kMaxXmlDocumentBytes &&
           xpugi::fitsClientDepth(*document) && isAffordableClientXPath(text, document->document_element());
}

// The largest size of the shape at which the text is admitted (to within a sixteenth), doubling
// from the least, then halving the step; none when even that is refused.
std::optional<size_t> largestAdmittedSize(const char* text, const Shape& shape)
{
    size_t size = 1;
    if (!admitted(text, shape.build(size)))
        return std::nullopt;
    while (admitted(text, shape.build(2 * size)))
        size *= 2;
    for (size_t step = size / 2; step >= std::max<size_t>(1, size / 16); step /= 2)
        if (admitted(text, shape.build(size + step)))
            size += step;
    return size;
}

// The tree of a cell at its largest admitted size, found once for every run of the cell.
const xpugi::DocumentPtr* admittedTree(const char* text, const Shape& shape, size_t& size)
{
    static std::map<std::pair<const char*, const Shape*>, std::pair<xpugi::DocumentPtr, size_t>> trees;
    auto found = trees.find({text, &shape});
    if (found == trees.end()) {
        const std::optional<size_t> largest = largestAdmittedSize(text, shape);
        found = trees.emplace(std::make_pair(text, &shape),
                              std::make_pair(largest ? shape.build(*largest) : nullptr, largest.value_or(0)))
                    .first;
    }
    size = found->second.second;
    return found->second.first ? &found->second.first : nullptr;
}

void BM_AdmittedAtTheBound(benchmark::State& state, const char* text, const Shape* shape)
{
    size_t size = 0;
    const xpugi::DocumentPtr* document = admittedTree(text, *shape, size);
    if (document == nullptr) {
        state.SkipWithError("refused at every size");
        return;
    }
    const pugi::xml_node root = (*document)->document_element();
    const pugi::xpath_query query(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(evaluated(query, root));
    const size_t charge = chargeOf(text, root);
    state.counters["size"] = static_cast<double>(size);
    state.counters["charge"] = static_cast<double>(charge);
    state.counters["per_unit"] = benchmark::Counter(
        static_cast<double>(charge), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Sets a client's union may stand in any order, of trees it may merge into a board's document:
// the leaves of 20 x 32 x 16 or 64 x 8 x 8 elements in the order that costs pugixml's sort the
// most, in a random order, and cut by two predicates into two runs interleaved as costs it most;
// the children of one element that each hold 64 (apart in memory), and the attributes of one
// element, in the worst order. Each at the largest size the bound admits (to within a sixteenth),
// where the sort's charge is its count on the document: pugixml's evaluation of the text, and the
// bound's own time for it (the static charge, the set evaluated ahead and its sort counted).
struct SortCase {
    xpugi::DocumentPtr document;
    std::string text;
};

struct SortShape {
    const char* what;
    size_t most;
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
    {"leaves of 20 x 32 x 16, the sort's worst order", kWideTree.leaves(),
     [](size_t n) { return leavesOf(kWideTree, xpath_sort_adversary::worstOrder(n)); }},
    {"leaves of 20 x 32 x 16, a random order", kWideTree.leaves(),
     [](size_t n) { return leavesOf(kWideTree, xpath_sort_adversary::randomOrder(n)); }},
    {"leaves of 20 x 32 x 16 in two runs at their worst", kWideTree.leaves(),
     [](size_t n) { return twoRunsOf(kWideTree, n); }},
    {"leaves of 64 x 8 x 8, the sort's worst order", kNarrowTree.leaves(),
     [](size_t n) { return leavesOf(kNarrowTree, xpath_sort_adversary::worstOrder(n)); }},
    {"children of one element holding 64 each, the sort's worst order", 3000, spreadChildren},
    {"attributes of one element, the sort's worst order", 3000, attributesOfOne},
};

bool sortAdmitted(const SortCase& made)
{
    return isAffordableClientXPath(made.text, made.document->document_element());
}

// The shape at its largest admitted size, found once for its rows.
const std::pair<SortCase, size_t>& sortAtTheBound(const SortShape& shape)
{
    static std::map<const SortShape*, std::pair<SortCase, size_t>> found;
    auto at = found.find(&shape);
    if (at == found.end()) {
        size_t n = 16;
        while (2 * n <= shape.most && sortAdmitted(shape.make(2 * n)))
            n *= 2;
        for (size_t step = n / 2; step >= std::max<size_t>(1, n / 16); step /= 2)
            if (n + step <= shape.most && sortAdmitted(shape.make(n + step)))
                n += step;
        at = found.emplace(&shape, std::make_pair(shape.make(n), n)).first;
    }
    return at->second;
}

void BM_SortCountedAtTheBound(benchmark::State& state, const SortShape* shape, bool bound)
{
    const auto& [made, n] = sortAtTheBound(*shape);
    const pugi::xml_node root = made.document->document_element();
    if (!sortAdmitted(made)) {
        state.SkipWithError("refused");
        return;
    }
    const pugi::xpath_query query(made.text.c_str());
    size_t charge = 0;
    for (auto _ : state) {
        if (bound)
            benchmark::DoNotOptimize(charge = clientXPathCost(made.text, root, kMaxClientXPathWork).work);
        else
            benchmark::DoNotOptimize(evaluated(query, root));
    }
    charge = clientXPathCost(made.text, root, kMaxClientXPathWork).work;
    state.counters["size"] = static_cast<double>(n);
    state.counters["charge"] = static_cast<double>(charge);
    state.counters["static"] = static_cast<double>(chargeOf(made.text.c_str(), root));
    state.counters["per_unit"] = benchmark::Counter(
        static_cast<double>(charge), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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

// Through the exported getter, by pugixml alone, or the bound alone (its charge, the sorts it
// counts on the document among it).
enum class Answerer { library, pugixml, bound };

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
            benchmark::DoNotOptimize(clientXPathCost(text, root, kMaxClientXPathWork));
    }
    state.counters["static"] = static_cast<double>(chargeOf(text, root));
    state.counters["charge"] = static_cast<double>(clientXPathCost(text, root, kMaxClientXPathWork).work);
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
};

const bool kRegistered = [] {
    for (const auto& shipped : kShippedTexts)
        for (const int board : shipped.boards)
            for (const auto& [answerer, how] : {std::pair {Answerer::library, "through the library"},
                                                std::pair {Answerer::pugixml, "by pugixml alone"},
                                                std::pair {Answerer::bound, "the bound alone"}})
                benchmark::RegisterBenchmark(fmt::format("BM_ShippedDocument/{} on BoardID{}/{} {}", shipped.text, board,
                                                         shipped.properties ? "boardproperties" : "baseeeprom", how)
                                                 .c_str(),
                                             BM_ShippedDocument, shipped.text, board, shipped.properties, answerer)
                    ->Unit(benchmark::kMillisecond);
    for (const SortShape& shape : kSortShapes)
        for (const bool bound : {false, true})
            benchmark::RegisterBenchmark(fmt::format("BM_SortCountedAtTheBound/{} {}", shape.what,
                                                     bound ? "the bound alone" : "by pugixml")
                                             .c_str(),
                                         BM_SortCountedAtTheBound, &shape, bound)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
    for (const xpath_cost_classes::ExpressionClass& expressionClass : xpath_cost_classes::expressionClasses())
        for (const xpath_cost_classes::Expressions& row : expressionClass.rows)
            for (const Shape* shape : row.shapes)
                for (const char* text : row.texts)
                    benchmark::RegisterBenchmark(("BM_AdmittedAtTheBound/" + std::string(text) + " over " +
                                                  shape->what).c_str(),
                                                 BM_AdmittedAtTheBound, text, shape)
                        ->Unit(benchmark::kMillisecond)
                        ->Iterations(1)
                        ->Repetitions(3)
                        ->ReportAggregatesOnly(true);
    return true;
}();

} // namespace
