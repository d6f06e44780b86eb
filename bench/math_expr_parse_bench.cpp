// Parsing a typical availability expression, against two baselines measured in the same run:
// the UTF-8 decoding that every parse starts with, and pugixml compiling an XPath expression
// of the same shape (an established expression parser of the library's dependencies).
#include "qorin_api/math_expr/parse.h"
#include "uni/utf8.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <string>

namespace {

const std::string availability =
    "('Mode' == 2 or 'Mode' == 3) and 'InputRange' >= 10 and not 'Bridge' and max('A', 1) < 5";
const char* const xpathOfSameShape =
    "(Mode = 2 or Mode = 3) and InputRange >= 10 and not(Bridge) and sum(A | B) < 5";

void BM_ParseAvailabilityExpression(benchmark::State& state)
{
    for (auto _ : state) {
        math_expr::ParseResult result = math_expr::parse(availability);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(availability.size()));
}
BENCHMARK(BM_ParseAvailabilityExpression);

void BM_Baseline_DecodeUtf8(benchmark::State& state)
{
    std::u32string decoded;
    std::size_t valid = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(uni::decodeUtf8(availability, decoded, valid));
        benchmark::DoNotOptimize(decoded.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(availability.size()));
}
BENCHMARK(BM_Baseline_DecodeUtf8);

void BM_Baseline_PugixmlXPathCompile(benchmark::State& state)
{
    for (auto _ : state) {
        pugi::xpath_query query(xpathOfSameShape);
        benchmark::DoNotOptimize(query);
    }
}
BENCHMARK(BM_Baseline_PugixmlXPathCompile);

} // namespace
