/*
 * Sets up one simulated board for the DI tests: the managers, a device record and a property
 * document whose nodes the setters check values against. The constructor first creates the
 * managers, then fills the record, and then hangs the document on board 0, since the board must
 * exist before it can take properties. Tests reach the same state through the accessors: the
 * record holds the current settings and change flags, the document the permitted values. In a
 * "Default" attribute the number is the index of an element, not the value itself.
 */
#pragma once

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/property_tree/prop_util.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace di_test {

// PARAM_NOT_USED in a float setting.
inline constexpr float kNotUsedFloat = 2147482624.0F;

// Elements "ID0".."IDn" of the values, in order.
template <class T>
void addElements(Prop::Property& node, std::initializer_list<T> values)
{
    // Numbering restarts at 0 on each call, so a second call on the same node would repeat IDs.
    int id = 0;
    for (const T value : values) {
        node.elements.emplace_back(ValueVariant(value));
        node.elements.back().attributes.setID(id++);
    }
}

// Board 0 with eight DI channels. Each has "Used" (False, True) and the modes:
//   "DI":  threshold 0..5 (default 2.5), retrigger elements 0.5 1 2 3 (default 1), filter
//          elements 0.001 0.01 0.1 (no default), SampleRateDivider 1 2 4 8 16 (default 1),
//          direction input only (default input);
//   "DIO": threshold elements 1 2.5 5 10 (default 5), direction 1..3 (default inputoutput),
//          nothing else.
class DiBoard : public ::testing::Test {
protected:
    DiBoard()
    {
        QorinBoardMgr::CreateInstance();
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
        deviceTable().count = 1;
        // The record is the one the setters write to, so a test sees a store at once through
        // channelAt() and flag().
        QorinDeviceRecord& r = table.record(0);
        r.m_acq_prop_used = 1;
        r.m_channel_counts.dio = 8;
        QorinBoardMgr::instance()->getBoard(0)->setProperties(std::make_shared<Prop::Board>(0));
        Prop::Board* board = QorinBoardMgr::instance()->getBoard(0)->getProperties();
        for (int channel = 0; channel < 8; ++channel) {
            board->addChannel(channel, PropChannelDIO);
            addElements(*(*prop_util::getChannelProperties(board, channel, PropChannelDIO))["Used"], {0u, 1u});
            board->addChannelMode(channel, PropChannelDIO, "DI");
            PropertyMap& di = *prop_util::getChannelModeProperties(board, channel, PropChannelDIO, "DI");
            // This node has both limits and an element: ProgMin and ProgMax bound what may be set,
            // while the single element 2.5 only serves as the default, index 0.
            Prop::Property& threshold = *di["threshold"];
            *threshold.attributes["ProgMin"] = ValueVariant("0");
            *threshold.attributes["ProgMax"] = ValueVariant("5");
            addElements(threshold, {2.5F});
            *threshold.attributes["Default"] = ValueVariant(0u);
            addElements(*di["retrigger"], {0.5F, 1.0F, 2.0F, 3.0F});
            *di["retrigger"]->attributes["Default"] = ValueVariant(1u);
            // Without a "Default" attribute, a mode change to DI leaves the filter at
            // PARAM_NOT_USED; the 0.01 below is stored by hand.
            addElements(*di["filter"], {0.001F, 0.01F, 0.1F});
            addElements(*di["SampleRateDivider"], {1u, 2u, 4u, 8u, 16u});
            *di["SampleRateDivider"]->attributes["Default"] = ValueVariant(0u);
            addElements(*di["direction"], {1u});
            *di["direction"]->attributes["Default"] = ValueVariant(0u);
            board->addChannelMode(channel, PropChannelDIO, "DIO");
            PropertyMap& dio = *prop_util::getChannelModeProperties(board, channel, PropChannelDIO, "DIO");
            addElements(*dio["threshold"], {1.0F, 2.5F, 5.0F, 10.0F});
            *dio["threshold"]->attributes["Default"] = ValueVariant(2u);
            // Index 2 picks the third element, so the default direction is 3, inputoutput.
            addElements(*dio["direction"], {1u, 2u, 3u});
            *dio["direction"]->attributes["Default"] = ValueVariant(2u);
            // Channels start in mode DI with its defaults.
            BOARD_DI_CHANNEL_PROP& c = channelAt(channel);
            c.Mode = 1;
            c.Threshold = 2.5F;
            c.ReTrigger = 1.0F;
            c.Filter = 0.01F;
            c.sampleRateDivider = 1;
            c.Direction = 1;
        }
    }
    ~DiBoard() override
    {
        QorinEnclosureMgr::DestroyInstance();
        QorinBoardMgr::DestroyInstance();
    }

    QorinDeviceRecord& record() { return table.record(0); }
    // at() throws for an index past the array, but channels 8 and up within it are reachable
    // although the board has only eight.
    BOARD_DI_CHANNEL_PROP& channelAt(int channel) { return record().m_di_channels.at(static_cast<size_t>(channel)); }
    uint8_t& flag(int channel) { return record().diChanged.at(static_cast<size_t>(channel)); }
    Prop::Board* board() { return QorinBoardMgr::instance()->getBoard(0)->getProperties(); }

    // As a member it is constructed before the constructor body uses it and destroyed after the
    // managers are gone.
    qn_testing::ScopedDeviceTable table;
};

} // namespace di_test
