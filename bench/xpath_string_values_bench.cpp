// The string values of a client's XPath text over 4 MiB of text, in text nodes of 1,100 bytes
// between empty elements and in one text node: the library's answer (the bound of the text's
// work read and the text evaluated when affordable, or refused), beside pugixml's own
// evaluation of each shape and a memcpy of the text. pugixml copies a string value of many text
// nodes as it builds it, the square of its length; the counter "refused" says whether the
// library answered.

#include <benchmark/benchmark.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "qorin_api/top_level_api/src/client_xpath.h"
#include "testing/xml_cost_shapes.h"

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

} // namespace
