#pragma once

// A channel-property section read as the board reads it, and pugixml's parse of the same text,
// the baseline every channel-section benchmark compares against.

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <cstdint>
#include <string>

#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/src/xml_read.h"

inline void readChannelSection(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        pugi::xml_document xml;
        xml.load_buffer(text.data(), text.size());
        Prop::Board board(0);
        benchmark::DoNotOptimize(ProcessChannelProp(xml.document_element(), &board));
        benchmark::DoNotOptimize(board.channels.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

inline void parseSectionAlone(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        pugi::xml_document xml;
        benchmark::DoNotOptimize(xml.load_buffer(text.data(), text.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
