// Reading the channel-property section of a board property document with the digital,
// counter, CAN, CAN-FD and UART channels of a large board (64 Discret, 16 CNT, 4 CAN, 4 CANFD,
// 4 UART, each with its modes and property elements) into a fresh property tree, beside
// pugixml parsing the same text alone. The figure is the ratio of the first to the second.

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <string>

#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/src/xml_read.h"

#include "channel_section_reading.h"

namespace {

// Builds one XML text in memory and times two ways of reading it: into a new property tree, and
// with pugixml alone. The constant fragments hold channel content, numbered() wraps such content
// in an indexed tag, and sectionText() joins the wrapped channels under one root and keeps the
// result. Both benchmarks take that same string, so their times can be divided by each other.
// Fragments are pasted in unescaped and must stay well-formed XML.
std::string numbered(const char* name, int n, const char* defaultMode, const std::string& body)
{
    const std::string tag = name + std::to_string(n);
    // With "Discret", 3 and "DI" this gives <Discret3 Default='DI'>...</Discret3>; the index is
    // part of the tag name, not an attribute.
    return "<" + tag + " Default='" + defaultMode + "'>" + body + "</" + tag + ">";
}

// "Used" stands beside the modes, not inside one. The modes differ in size on purpose of coverage:
// DI has five property elements, DO has just a direction.
const char kDiscret[] =
    "<Used Default='0'><ID0>False</ID0><ID1>True</ID1></Used>"
    "<Mode Mode='DI'><direction><ID0>input</ID0></direction>"
    "<threshold Unit='V' ProgMin='0' ProgMax='24'><ID0>2.5</ID0><ID1>Auto</ID1></threshold>"
    "<retrigger Unit='V'><ID0>1.5</ID0></retrigger><filter><ID0>Off</ID0><ID1>1000</ID1></filter>"
    "<SampleRateDivider><ID0>1</ID0><ID1>2</ID1><ID2>4</ID2></SampleRateDivider></Mode>"
    "<Mode Mode='DO'><direction><ID0>output</ID0></direction></Mode>"
    "<Mode Mode='DIO'><direction><ID0>input</ID0><ID1>output</ID1><ID2>inputoutput</ID2></direction>"
    "<threshold Unit='V' ProgMin='0' ProgMax='24'><ID0>2.5</ID0></threshold></Mode>";

// SignalSource carries plain text where its neighbours carry ID0, ID1 children, so both shapes of
// element occur in the section.
const char kCounter[] =
    "<Used><ID0>False</ID0><ID1>True</ID1></Used><UsedSub><ID0>False</ID0></UsedSub>"
    "<Mode_Sub><ID0>Period</ID0><ID1>Frequency</ID1></Mode_Sub><Source_Sub><ID0>Event_Main</ID0></Source_Sub>"
    "<SignalSource>DI1</SignalSource>"
    "<Mode Mode='Events'><Source_A><ID0>Input_A</ID0><ID1>DI1</ID1><ID2>Trig0</ID2></Source_A>"
    "<Inverted_A><ID0>False</ID0><ID1>True</ID1></Inverted_A><Filter_A><ID0>Off</ID0><ID1>1000</ID1></Filter_A>"
    "<Threshold Unit='V'><ID0>2.5</ID0></Threshold><ReTrigger Unit='V'><ID0>1.5</ID0></ReTrigger>"
    "<Reset><ID0>False</ID0><ID1>OnSignal</ID1></Reset><SampleRateDivider><ID0>1</ID0></SampleRateDivider></Mode>"
    "<Mode Mode='Encoder'><Source_A><ID0>Input_A</ID0></Source_A><Source_B><ID0>Input_B</ID0></Source_B>"
    "<EncoderMode><ID0>X1</ID0><ID1>X4</ID1></EncoderMode>"
    "<EncoderReset><ID0>A_Low and B_Low</ID0><ID1>A_High and B_High</ID1></EncoderReset></Mode>";

// Serves twice: unchanged for the CAN channels and as the base of the CANFD text, which relies on
// the closing </Mode> being present here.
const char kCan[] =
    "<Used><ID0>False</ID0><ID1>True</ID1></Used><Mode Mode='HighSpeed'>"
    "<BaudRate><ID0>125000</ID0><ID1>500000</ID1><ID2>1000000</ID2></BaudRate>"
    "<ListenOnly><ID0>False</ID0><ID1>True</ID1></ListenOnly><Termination><ID0>False</ID0><ID1>True</ID1></Termination>"
    "<PhyLayer><ID0>HighSpeed</ID0></PhyLayer><SyncCounter><ID0>SampleCount</ID0><ID1>10 MHzCount</ID1></SyncCounter>"
    "<StatusMessages><ID0>False</ID0><ID1>OnPoll</ID1></StatusMessages></Mode>";

// Has no Mode of its own; sectionText() splices it into the HighSpeed mode. The values sit in
// attributes of repeated child elements instead of ID0, ID1 children.
const char kCanFdTiming[] =
    "<BitTiming><CANBitTimingParameters SamplePoint='70' BTL='16' TSeg1='13' TSeg2='2'/>"
    "<CANBitTimingParameters SamplePoint='80' BTL='8' TSeg1='5' TSeg2='1'/></BitTiming>"
    "<BitTimingHigh><CANBitTimingParameters SamplePoint='75' BTL='4' TSeg1='2' TSeg2='1'/></BitTimingHigh>";

const char kUart[] =
    "<ReceiverType><ID0>tc20</ID0></ReceiverType><Used><ID0>False</ID0><ID1>True</ID1></Used>"
    "<Mode Mode='Raw'><BaudRate><ID0>9600</ID0><ID1>115200</ID1></BaudRate></Mode>"
    "<Mode Mode='NMEA'><BaudRate><ID0>9600</ID0><ID1>115200</ID1></BaudRate>"
    "<SyncCounter><ID0>none</ID0><ID1>SampleCount</ID1></SyncCounter>"
    "<gga_msg><ID0>Disabled</ID0><ID1>Enabled</ID1><ID2>NoConfig</ID2></gga_msg>"
    "<gga_updaterate><ID0>1</ID0><ID1>NoConfig</ID1></gga_updaterate>"
    "<rmc_msg><ID0>Disabled</ID0><ID1>Enabled</ID1></rmc_msg><SBAS><ID0>Disabled</ID0><ID1>Auto</ID1></SBAS></Mode>";

// The text is built on the first call and lives until the program ends, so the returned reference
// stays valid for both benchmarks.
const std::string& sectionText()
{
    static const std::string text = [] {
        std::string section = "<ChannelProperties>";
        for (int c = 0; c < 64; ++c)
            section += numbered("Discret", c, "DI", kDiscret);
        for (int c = 0; c < 16; ++c)
            section += numbered("CNT", c, "Events", kCounter);
        std::string canFd = kCan;
        // Inserting before the last </Mode> puts the high baud rate and the bit timings inside
        // HighSpeed, after StatusMessages. Without that tag rfind would give npos and insert would
        // throw.
        canFd.insert(canFd.rfind("</Mode>"), std::string("<BaudRateHigh><ID0>2000000</ID0></BaudRateHigh>") + kCanFdTiming);
        // These three kinds alternate (CAN0, CANFD0, UART0, CAN1, ...), while Discret and CNT come
        // in blocks; with them the root holds 64 + 16 + 3 * 4 = 92 channels.
        for (int c = 0; c < 4; ++c) {
            section += numbered("CAN", c, "HighSpeed", kCan);
            section += numbered("CANFD", c, "HighSpeed", canFd);
            section += numbered("UART", c, "NMEA", kUart);
        }
        return section + "</ChannelProperties>";
    }();
    return text;
}

void BM_ReadBusChannelSection(benchmark::State& state)
{
    // The argument is evaluated before the timing loop starts, so building the text is not
    // measured.
    readChannelSection(state, sectionText());
}
BENCHMARK(BM_ReadBusChannelSection)->Unit(benchmark::kMicrosecond);

// Baseline: pugixml parsing the same text.
void BM_PugixmlParseBusChannelSection(benchmark::State& state)
{
    parseSectionAlone(state, sectionText());
}
BENCHMARK(BM_PugixmlParseBusChannelSection)->Unit(benchmark::kMicrosecond);

} // namespace
