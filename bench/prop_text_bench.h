#pragma once

// The loops of the text interface's property benchmarks, on tables and a board already set up.

#include <benchmark/benchmark.h>

#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"

#include <string>

namespace prop_text_bench {

// Alternates two accepted values so that every call stores.
inline void alternateSets(benchmark::State& state, const char* target, const char* item, const char* first,
                          const char* second)
{
    if (InternalSetParamStruct_str(target, item, first) != 0 || InternalSetParamStruct_str(target, item, second) != 0) {
        state.SkipWithError("the set is refused");
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(InternalSetParamStruct_str(target, item, flip ? first : second));
        flip = !flip;
    }
}

// Reads the item again and again; items processed: the channels a read answers for.
inline void repeatGets(benchmark::State& state, const char* target, const char* item, int channels)
{
    std::string out;
    if (InternalGetParamStruct_str(target, item, out) != 0) {
        state.SkipWithError("the read is refused");
        return;
    }
    for (auto _ : state) {
        out.clear();
        benchmark::DoNotOptimize(InternalGetParamStruct_str(target, item, out));
    }
    state.SetItemsProcessed(state.iterations() * channels);
}

} // namespace prop_text_bench
