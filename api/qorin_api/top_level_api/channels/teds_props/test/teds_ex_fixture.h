#pragma once

// A board whose TEDS access serves a chain of sensor memories set by the test, with the shipped
// TEDS templates; and an IEEE 1451.4 Basic TEDS reader written apart from the library's codec.

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/testing/teds_templates.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/teds/teds_codec.h"
#include "qorin_api/top_level_api/teds/teds_text_packing.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_data.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_xml_converter.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace teds_ex_test {

// A text property through the parameter core: the code and the answer ("untouched" when the
// getter does not write it).
inline std::pair<int32_t, std::string> getText(const std::string& target, const std::string& item)
{
    std::string out = "untouched";
    const int32_t result = InternalGetParamStruct_str(target, item, out);
    return {result, out};
}

inline int32_t setText(const std::string& target, const std::string& item, const std::string& value)
{
    return InternalSetParamStruct_str(target, item, value);
}

// The line's memories in chain order; reads and identifications hand out copies, writes are kept.
class ChainTedsAccess : public teds::IfTEDSHWAccess {
public:
    int32_t identifyTEDS(teds::IfTEDSData&, int, int) override { return 0; }
    int32_t identifyTEDSChain(std::vector<std::shared_ptr<teds::IfTEDSData>>& chain, int, int) override
    {
        for (const auto& member : members)
            chain.push_back(std::make_shared<teds::TEDSData>(*member));
        return identifyResult;
    }
    int32_t readTEDS(std::shared_ptr<teds::IfTEDSData> data, int, int, int options) override
    {
        readOptions.push_back(options);
        if (!members.empty())
            data->assignFrom(*members.front());
        return readResult;
    }
    int32_t readTEDSChain(std::vector<std::shared_ptr<teds::IfTEDSData>>& chain, int, int, int options) override
    {
        readOptions.push_back(options);
        for (const auto& member : members)
            chain.push_back(std::make_shared<teds::TEDSData>(*member));
        return readResult;
    }
    int32_t writeTEDS(std::shared_ptr<teds::IfTEDSData> data, int, int, int options) override
    {
        auto copy = std::make_shared<teds::TEDSData>();
        copy->assignFrom(*data);
        writes.push_back(copy);
        writeOptions.push_back(options);
        return writeResult;
    }
    std::pair<int32_t, int32_t> getBridgeLocation(int, int) override { return {0, 0}; }
    int32_t getReadOptions() override { return accessOptions; }
    int32_t writeIOPorts(std::shared_ptr<teds::IfTEDSData>, int, int, teds::IOPortsData) override { return 0; }
    int32_t prepareHardware(int, int) override { return 0; }
    int32_t restoreHardware(int, int) override { return 0; }
    std::shared_ptr<teds::IfTEDSHWConnection> createConnection(int, int) override { return nullptr; }
    uint32_t getI2CChannel(int, int) override { return 0; }

    std::vector<std::shared_ptr<teds::TEDSData>> members;
    int32_t identifyResult = 0, readResult = 0, writeResult = 0, accessOptions = 0;
    std::vector<int> readOptions;
    std::vector<std::shared_ptr<teds::TEDSData>> writes;
    std::vector<int> writeOptions;
};

// The Basic TEDS of a layout-2 image: the first 64 bits, least significant bit first.
struct BasicTeds {
    uint32_t manufacturer = 0;
    uint32_t model = 0;
    char versionLetter = 0;
    uint32_t versionNumber = 0;
    uint32_t serial = 0;
};

inline BasicTeds readBasicTeds(const std::vector<uint8_t>& image)
{
    uint64_t bits = 0;
    for (size_t i = 0; i < 8 && i < image.size(); ++i)
        bits |= uint64_t {image[i]} << (8 * i);
    const auto take = [&bits](int width) {
        const auto value = static_cast<uint32_t>(bits & ((uint64_t {1} << width) - 1));
        bits >>= width;
        return value;
    };
    BasicTeds basic;
    basic.manufacturer = take(14);
    basic.model = take(15);
    const uint32_t letter = take(5); // 1 is 'A'
    basic.versionLetter = letter == 0 ? ' ' : static_cast<char>('A' + letter - 1);
    basic.versionNumber = take(6);
    basic.serial = take(24);
    return basic;
}

// A maker's module description (templates 55 to 57 share their first fields).
inline std::string moduleDescription(int templateNumber, uint32_t serial, int amplifierType, int adcMode = 2)
{
    return "<TEDSData><TEDSInfo Manufacturer=\"83\" Serial=\"" + std::to_string(serial) +
           "\" TedsVersion=\"2\" Model=\"12\" VersionLetter=\"B\" VersionNumber=\"3\"><Template Number=\"" +
           std::to_string(templateNumber) + "\" Manufacturer=\"83\"><Property Name=\"AmplifierType\" Type=\"5\">" +
           std::to_string(amplifierType) + "</Property><Property Name=\"AdcMode\" Type=\"3\">" +
           std::to_string(adcMode) + "</Property></Template></TEDSInfo></TEDSData>";
}

// Board 1 of two open boards has the access; board 0 has none. The shipped templates are loaded.
class TedsExBoard : public ::testing::Test {
protected:
    TedsExBoard()
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 2;
        for (int board = 0; board < 2; ++board) {
            table.record(board).m_opened = 1;
            table.record(board).m_acq_prop_used = 1;
            table.record(board).m_channel_counts.ai = 4;
            table.record(board).m_channel_counts.cnt = 1;
        }
        BackendFactories factories;
        factories.tedsHWAccess = [this](int) { return access; };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createAll(1);
        board().setBackends(backends);
    }
    ~TedsExBoard() override { QorinBoardMgr::DestroyInstance(); }

    static QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(1); }

    // A DS2431 whose EEPROM holds the description encoded as the initialisation would.
    std::shared_ptr<teds::TEDSData> member(const std::string& description, uint64_t serial,
                                           teds::TEDSChipType chip = teds::kChipDS2431) const
    {
        auto data = std::make_shared<teds::TEDSData>();
        data->setTEDSType(chip);
        data->setSerialNumber(serial);
        data->setROMCode({static_cast<uint8_t>(chip == teds::kChipDS2406 ? 0x12 : 0x2D),
                          static_cast<uint8_t>(serial), static_cast<uint8_t>(serial >> 8), 0, 0, 0, 0, 0x5A});
        if (!description.empty())
            data->setMemoryData(0, encode(description, 124));
        return data;
    }

    std::vector<uint8_t> encode(const std::string& description, size_t size) const
    {
        auto parsed = std::make_shared<teds::TEDSDescription>();
        TEDSXmlConverter converter(std::make_shared<teds::TEDSData>());
        converter.setDescription(parsed);
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(description.c_str()));
        EXPECT_TRUE(converter.readXml(document.document_element()));
        return teds::encodeTEDS(templates.templates(), *parsed, size);
    }

    // The "TEDSData" children of the channel's element as compact texts.
    std::vector<std::string> storedChildren(int channel) const
    {
        std::vector<std::string> texts;
        for (const pugi::xml_node child : board().findTedsChannelNode(channel).children()) {
            std::ostringstream text;
            child.print(text, "", pugi::format_raw);
            texts.push_back(text.str());
        }
        return texts;
    }

    qn_testing::ScopedDeviceTable table;
    qn_testing::ScopedTedsTemplates templates;
    std::shared_ptr<ChainTedsAccess> access = std::make_shared<ChainTedsAccess>();
};

} // namespace teds_ex_test
