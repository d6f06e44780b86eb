#pragma once

// Board 0 of a fresh board manager whose AI channels have the given modes (one "<Mode>"
// element each) and, when given, a property document (linearisation tables, board type).

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/fake_sensor_adapter.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_ai.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/find_range_prop.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <initializer_list>
#include <memory>
#include <string>

namespace range_test {

inline constexpr uint32_t kAnyUnit = 0xFFFF0000u;
inline constexpr uint32_t kVolt = 0x10000;
inline constexpr uint32_t kMilliVolt = 0x11003;
inline constexpr uint32_t kAmpere = 0x20000;
inline constexpr uint32_t kMilliAmpere = 0x21003;
inline constexpr uint32_t kOhm = 0x30000;
inline constexpr uint32_t kMilliVoltPerVolt = 0x50000;
inline constexpr uint32_t kMilliVoltPerMilliAmpere = 0x60000;
inline constexpr uint32_t kPercent = 0x90000;
inline constexpr uint32_t kCelsius = 0x80000; // degC
inline constexpr uint32_t kPicoCoulomb = 0xB100C;
inline constexpr float kNotUsed = 2147482624.0F;

class RangeTestBoard {
public:
    // modeXml: "<Mode Mode=\"...\">...</Mode>" per channel; channel c's record takes mode id
    // modeIds[c].
    RangeTestBoard(std::initializer_list<const char*> modeXml, std::initializer_list<uint32_t> modeIds,
                   const char* propertyDoc = nullptr)
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        table.record(0).m_channel_counts.ai = 32;
        board().setProperties(std::make_shared<Prop::Board>(0));
        int c = 0;
        for (const char* xml : modeXml) {
            board().getProperties()->addChannel(c, PropChannelAI);
            pugi::xml_document doc;
            EXPECT_TRUE(doc.load_string(xml));
            EXPECT_EQ(ProcessChannelPropAIMode(doc.first_child(), board().getProperties(), c), 0) << xml;
            ++c;
        }
        c = 0;
        for (uint32_t mode : modeIds)
            channel(c++).Mode = mode;
        if (propertyDoc != nullptr) {
            auto doc = std::make_shared<pugi::xml_document>();
            EXPECT_TRUE(doc->load_string(propertyDoc));
            board().setPropertyDoc(doc);
            board().setupFromPropertyDoc();
        }
    }
    ~RangeTestBoard() { QorinBoardMgr::DestroyInstance(); }
    RangeTestBoard(const RangeTestBoard&) = delete;
    RangeTestBoard& operator=(const RangeTestBoard&) = delete;

    // The board type named in the property document ("TAT_8652_MULTI"...).
    static void setArchetype(const char* archetype)
    {
        pugi::xml_document* doc = board().getPropertyDoc();
        ASSERT_NE(doc, nullptr);
        doc->document_element().first_element_by_path("Key2Name/KEY/InternalId/Archetype").text().set(archetype);
        board().setupFromPropertyDoc();
    }
    static QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return table.record(0).m_ai_channels[static_cast<size_t>(c)]; }
    // The first range property of channel c's mode.
    static Prop::Property range(int c) { return FindRangeProp(0, c, kAnyUnit); }

private:
    qn_testing::ScopedDeviceTable table; // first: outlives the board manager
};

// A record with the logical range lo..hi in unit and no input offset.
inline tagBOARD_AI_CHANNEL_PROP logicalRange(float lo, float hi, uint32_t unit)
{
    tagBOARD_AI_CHANNEL_PROP record;
    record.RangeMin = lo;
    record.RangeMax = hi;
    record.rangeunit = unit;
    return record;
}

} // namespace range_test
