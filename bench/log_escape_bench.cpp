// Cost of writing a record's message as one line: a trace line that needs no escape is only
// scanned, against memchr over the same bytes (the cheapest look at every byte); one with a
// line break and a zero byte is escaped into a copy, against copying it.
#include "uni/log_text.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

const std::string plainLine = "Entering InternalGetParamXML_str( std::string Target = 'BoardId0/BoardProperties', "
                              "std::string Item = 'count(*)', std::string Var = '',) : Call \xc3\xa4\xe2\x82\xac";
const std::string brokenLine = [] {
    std::string line = plainLine;
    line[60] = '\n';
    line[120] = '\0';
    return line;
}();

void BM_Memchr(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(std::memchr(plainLine.data(), '\n', plainLine.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(plainLine.size()));
}
BENCHMARK(BM_Memchr);

void BM_LoggedMessage_NothingToEscape(benchmark::State& state)
{
    std::string scratch;
    for (auto _ : state)
        benchmark::DoNotOptimize(uni::loggedMessage(plainLine, scratch).data());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(plainLine.size()));
}
BENCHMARK(BM_LoggedMessage_NothingToEscape);

void BM_Copy(benchmark::State& state)
{
    std::string copy;
    for (auto _ : state) {
        copy.assign(brokenLine);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(brokenLine.size()));
}
BENCHMARK(BM_Copy);

void BM_LoggedMessage_Escaped(benchmark::State& state)
{
    std::string scratch;
    for (auto _ : state)
        benchmark::DoNotOptimize(uni::loggedMessage(brokenLine, scratch).data());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(brokenLine.size()));
}
BENCHMARK(BM_LoggedMessage_Escaped);

} // namespace

