// Reading the channel-property section of a board property document into a fresh property
// tree: 32 AI channels, each with "Used" and three modes of 20 property elements (ranges,
// filters, input types, excitation, sensor and output settings, with three values each);
// beside pugixml parsing the same text alone, and the reading of the parsed document alone.
// The figure is the ratio of the first to the second.

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <string>

#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/src/xml_read.h"

#include "channel_section_reading.h"

namespace {

constexpr int kChannels = 32;

// Twenty property elements of a mode, each with three values.
const char* const kModeElements[] = {
    "<range Unit='V'><ID0>0.1</ID0><ID1>1</ID1><ID2>10</ID2></range>",
    "<range Unit='mV'><ID0>10</ID0><ID1>100</ID1><ID2>-50..500</ID2></range>",
    "<lpfilter_val Default='1'><ID0>1000</ID0><ID1>10000</ID1><ID2>Off</ID2></lpfilter_val>",
    "<lpfilter_type Default='1'><ID0>Bessel</ID0><ID1>Butterworth</ID1><ID2>Chepyshev</ID2></lpfilter_type>",
    "<lpfilter_order><ID0>2</ID0><ID1>4</ID1><ID2>8</ID2></lpfilter_order>",
    "<hpfilter_val Type='Bessel'><ID0>0.1</ID0><ID1>1</ID1><ID2>Off</ID2></hpfilter_val>",
    "<InputType Default='1'><ID0>Short</ID0><ID1>DIFF</ID1><ID2>SE</ID2></InputType>",
    "<Excitation Unit='V' Type='1'><ID0>2.5</ID0><ID1>5</ID1><ID2>10</ID2></Excitation>",
    "<SensorSupply Unit='V'><ID0>5</ID0><ID1>12</ID1><ID2>Off</ID2></SensorSupply>",
    "<shuntresistance Type='Internal'><ID0>100</ID0><ID1>1000</ID1><ID2>10000</ID2></shuntresistance>",
    "<bridgeres Type='BRFULL'><ID0>120</ID0><ID1>350</ID1><ID2>1000</ID2></bridgeres>",
    "<powerpeak><ID0>1</ID0><ID1>2</ID1><ID2>Auto</ID2></powerpeak>",
    "<SensorType><ID0>pt</ID0><ID1>TypeK</ID1><ID2>TypeJ</ID2></SensorType>",
    "<inputimpedance><ID0>High</ID0><ID1>1M</ID1><ID2>Off</ID2></inputimpedance>",
    "<adcmode Default='0'><ID0>0</ID0><ID1>1</ID1><ID2>Off</ID2></adcmode>",
    "<delaycompensation Unit='ms' ProgMin='0' ProgMax='10'><ID0>0</ID0><ID1>1</ID1><ID2>10</ID2></delaycompensation>",
    "<OutputMode><ID0>HighSpeed</ID0><ID1>HighResolution</ID1><ID2>Off</ID2></OutputMode>",
    "<Amplitude Unit='V'><ID0>1</ID0><ID1>5</ID1><ID2>10</ID2></Amplitude>",
    "<Coefficient0><ID0>1.5e-3</ID0><ID1>2</ID1><ID2>-1</ID2></Coefficient0>",
    "<ChannelFeatures><ID0>TEDS</ID0><ID1>Shunt</ID1><ID2>Filter</ID2></ChannelFeatures>",
};

const std::string& sectionText()
{
    static const std::string text = [] {
        std::string modes;
        for (const char* mode : {"Voltage", "Bridge", "Current"}) {
            modes += std::string("<Mode Mode='") + mode + "'>";
            for (const char* element : kModeElements)
                modes += element;
            modes += "</Mode>";
        }
        std::string section = "<ChannelProperties>";
        for (int c = 0; c < kChannels; ++c)
            section += "<AI" + std::to_string(c) + " Default='Voltage'><Used Default='1'><ID0>False</ID0>"
                       "<ID1>True</ID1></Used>" + modes + "</AI" + std::to_string(c) + ">";
        return section + "</ChannelProperties>";
    }();
    return text;
}

void BM_ReadChannelSection(benchmark::State& state)
{
    readChannelSection(state, sectionText());
}
BENCHMARK(BM_ReadChannelSection)->Unit(benchmark::kMicrosecond);

// Baseline: pugixml parsing the same text.
void BM_PugixmlParseAlone(benchmark::State& state)
{
    parseSectionAlone(state, sectionText());
}
BENCHMARK(BM_PugixmlParseAlone)->Unit(benchmark::kMicrosecond);

// The reading of the parsed document alone.
void BM_ReadParsedChannelSection(benchmark::State& state)
{
    const std::string& text = sectionText();
    pugi::xml_document xml;
    xml.load_buffer(text.data(), text.size());
    for (auto _ : state) {
        Prop::Board board(0);
        benchmark::DoNotOptimize(ProcessChannelProp(xml.document_element(), &board));
        benchmark::DoNotOptimize(board.channels.size());
    }
}
BENCHMARK(BM_ReadParsedChannelSection)->Unit(benchmark::kMicrosecond);

} // namespace
