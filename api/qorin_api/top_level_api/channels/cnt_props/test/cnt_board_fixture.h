/*
 * Builds an in-memory board 0 with four counters for the counter tests. The constructor creates
 * the two managers, fills the device record and attaches a property document to the board. The
 * tests work on both sides at once: the record holds the stored settings and change flags, the
 * document holds the offered values, limits and defaults that the setters consult. A small scan
 * descriptor with preset entries lets a test decide which nodes a scan reports.
 */
#pragma once

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/scandescriptor/scan_descriptor_base.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace cnt_test {

// 0x7FFFFC00 is 2^31 - 1024 = 2147482624, a multiple of 128, the spacing of floats just below
// 2^31. The float marker and the integer marker are therefore exactly the same number, and tests
// can compare them with plain equality.
inline constexpr float kNotUsedFloat = 2147482624.0F;
inline constexpr int32_t kNotUsed = 0x7FFFFC00;

// Appends the values in order and numbers them from 0, so a second call on the same node would
// repeat IDs. The default is stored as a position in the list and not as a value: {0u, 2u} with
// defaultIndex 1 makes 2 the default. A negative index leaves "Default" unassigned.
template <class T>
Prop::Property& addElements(Prop::Property& node, std::initializer_list<T> values, int defaultIndex = -1)
{
    int id = 0;
    for (const T value : values) {
        node.elements.emplace_back(ValueVariant(value));
        node.elements.back().attributes.setID(id++);
    }
    if (defaultIndex >= 0)
        *node.attributes["Default"] = ValueVariant(static_cast<uint32_t>(defaultIndex));
    return node;
}

// The bounds are stored as text, so they can be numbers or a name such as "AI_Range". The node is
// returned so that the call can be nested inside addElements.
inline Prop::Property& limits(Prop::Property& node, const char* min, const char* max)
{
    *node.attributes["ProgMin"] = ValueVariant(min);
    *node.attributes["ProgMax"] = ValueVariant(max);
    return node;
}

// Board 0 with four counters; AI channels 0..3 measure -10..10. Each counter has "Used",
// "UsedSub" (False, True), "Mode_Sub" (Period, Frequency; default Frequency), "Source_Sub"
// (Event_Main, Time_Main) and the modes:
//   "Events": Source_A Input_A/DI1/Trig0, Inverted_A, Filter_A 0..100, HPFilter_Val_A elements
//             0.5 1 10, Threshold and ReTrigger limited by "AI_Range" (Threshold default DW 5),
//             CountDown, Reset False/OnReStart/OnSignal, SampleRateDivider 1 2 4;
//   "Period": Source_A default F 2.7, Threshold -10..10 (default 1.5), "Treshold_Z" default
//             0.25, Reset default a text (no usable kind);
//   "Encoder": EncoderMode X1 X2 X4 (default X4), EncoderReset, Inverted_B.
// Counter 1's "SignalSource" is "AI2". Every counter starts in "Events" with the defaults'
// values written by hand.
class CntBoard : public ::testing::Test {
protected:
    CntBoard()
    {
        QorinBoardMgr::CreateInstance();
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
        deviceTable().count = 1;
        record().m_acq_prop_used = 1;
        record().m_channel_counts.cnt = 4;
        // The document has to be attached before the loop, because addChannel reaches it through
        // board().
        QorinBoardMgr::instance()->getBoard(0)->setProperties(std::make_shared<Prop::Board>(0));
        for (int channel = 0; channel < 4; ++channel) {
            addChannel(channel);
            record().m_ai_channels.at(static_cast<size_t>(channel)).RangeMin = -10.0F;
            record().m_ai_channels.at(static_cast<size_t>(channel)).RangeMax = 10.0F;
            BOARD_CNT_CHANNEL_PROP& c = channelAt(channel);
            // Mode 1 is "Events", and the values below repeat that mode's defaults without running
            // the mode setter. EncoderMode gets the marker because "Events" has no such node.
            c.Mode = 1;
            c.Source_A = 20;
            c.Filter_A = 10.0F;
            c.Threshold = 5.0F;
            c.ReTrigger = 1.0F;
            c.sampleRateDivider = 1;
            c.EncoderMode = kNotUsed;
        }
        (*channelProperties(1))["SignalSource"]->elements.emplace_back(ValueVariant("AI2"));
    }
    ~CntBoard() override
    {
        // The managers go in reverse order of creation. The member table is destroyed only after
        // this body, so the record outlives both of them.
        QorinEnclosureMgr::DestroyInstance();
        QorinBoardMgr::DestroyInstance();
    }

    QorinDeviceRecord& record() { return table.record(0); }
    BOARD_CNT_CHANNEL_PROP& channelAt(int channel) { return record().m_counter_channels.at(static_cast<size_t>(channel)); }
    uint8_t& flag(int channel) { return record().cntChanged.at(static_cast<size_t>(channel)); }
    Prop::Board* board() { return QorinBoardMgr::instance()->getBoard(0)->getProperties(); }
    PropertyMap* channelProperties(int channel) { return prop_util::getChannelProperties(board(), channel, PropChannelCNT); }
    PropertyMap* mode(int channel, const char* name)
    {
        return prop_util::getChannelModeProperties(board(), channel, PropChannelCNT, name);
    }

    qn_testing::ScopedDeviceTable table;

private:
    // The channel is added before its modes, and each mode before its properties, because the
    // looked-up maps are dereferenced at once.
    void addChannel(int channel)
    {
        board()->addChannel(channel, PropChannelCNT);
        PropertyMap& own = *channelProperties(channel);
        addElements(*own["Used"], {0u, 1u});
        addElements(*own["UsedSub"], {0u, 1u});
        addElements(*own["Mode_Sub"], {0u, 2u}, 1);
        addElements(*own["Source_Sub"], {0u, 1u}, 0);

        board()->addChannelMode(channel, PropChannelCNT, "Events");
        PropertyMap& events = *mode(channel, "Events");
        addElements(*events["Source_A"], {20u, 32u, 1u}, 0);
        addElements(*events["Inverted_A"], {0u, 1u}, 0);
        addElements(limits(*events["Filter_A"], "0", "100"), {10.0F}, 0);
        addElements(*events["HPFilter_Val_A"], {0.5F, 1.0F, 10.0F});
        addElements(limits(*events["Threshold"], "AI_Range", "AI_Range"), {5u}, 0);
        addElements(limits(*events["ReTrigger"], "AI_Range", "AI_Range"), {1.0F}, 0);
        addElements(*events["CountDown"], {0u, 1u}, 0);
        // The value 1 is left out on purpose of the list 0, 2, 3, which gives the tests a stored
        // value that the mode does not offer.
        addElements(*events["Reset"], {0u, 2u, 3u}, 0);
        addElements(*events["SampleRateDivider"], {1u, 2u, 4u}, 0);

        board()->addChannelMode(channel, PropChannelCNT, "Period");
        PropertyMap& period = *mode(channel, "Period");
        // A fractional default for an integer field, which makes the conversion visible when the
        // mode is loaded.
        addElements(*period["Source_A"], {2.7F}, 0);
        addElements(limits(*period["Threshold"], "-10", "10"), {1.5F}, 0);
        addElements(*period["Treshold_Z"], {0.25F}, 0);
        addElements(*period["Reset"], {"x"}, 0);

        board()->addChannelMode(channel, PropChannelCNT, "Encoder");
        PropertyMap& encoder = *mode(channel, "Encoder");
        addElements(*encoder["EncoderMode"], {0u, 1u, 2u}, 2);
        addElements(*encoder["EncoderReset"], {0u, 0x11u}, 0);
        addElements(*encoder["Inverted_B"], {0u, 1u}, 0);
    }
};

// Scan descriptor 0 of board 0 with the nodes the test gives.
class FixedCntScanDescriptor : public ScanDescriptorBase {
public:
    explicit FixedCntScanDescriptor(ScanEntryMap entries, uint32_t scanSize = 16)
        : ScanDescriptorBase(0), preset_(std::move(entries))
    {
        setScanSize(scanSize);
    }
    int getDescriptorType() const override { return 0; }
    int updateScanDescriptor(const QorinBoard&, ScanEntryMap& entries) override
    {
        // Copies the preset instead of moving it, so a repeated update yields the same nodes.
        entries = preset_;
        return 0;
    }

private:
    ScanEntryMap preset_;
};

} // namespace cnt_test
