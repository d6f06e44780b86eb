#include "qorin_api/top_level_api/channels/teds_props/teds_text_handlers.h"

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_data.h"
#include "teds_ex_fixture.h"

#include <gtest/gtest.h>

#include <numeric>

namespace teds_text_test {

// A sensor of one chip type whose regions hold 0, 1, 2 ... counted over all regions; records
// the images written.
class FakeTedsAccess : public teds::IfTEDSHWAccess {
public:
    int32_t identifyTEDS(teds::IfTEDSData& data, int, int) override
    {
        data.setROMCode(romCode);
        return identifyResult;
    }
    int32_t identifyTEDSChain(std::vector<std::shared_ptr<teds::IfTEDSData>>&, int, int) override { return 0; }
    int32_t readTEDS(std::shared_ptr<teds::IfTEDSData> data, int board, int channel, int options) override
    {
        ++reads;
        readArguments = {board, channel, options};
        data->setTEDSType(chip);
        uint8_t next = 0;
        for (uint32_t region = 0; region < data->getMemoryRegionCount(); ++region) {
            teds::rompagedata_t bytes(region == shortRegion ? 4 : data->getMemoryRegionSize(region));
            std::iota(bytes.begin(), bytes.end(), next);
            next = static_cast<uint8_t>(next + bytes.size());
            data->setMemoryData(region, bytes);
        }
        return readResult;
    }
    int32_t readTEDSChain(std::vector<std::shared_ptr<teds::IfTEDSData>>&, int, int, int) override { return 0; }
    int32_t writeTEDS(std::shared_ptr<teds::IfTEDSData> data, int, int, int options) override
    {
        written.clear();
        for (uint32_t region = 0; region < data->getMemoryRegionCount(); ++region)
            written.push_back(data->getMemoryData(region));
        writeOptions = options;
        return writeResult;
    }
    std::pair<int32_t, int32_t> getBridgeLocation(int, int) override { return {0, 0}; }
    int32_t getReadOptions() override { return 0; }
    int32_t writeIOPorts(std::shared_ptr<teds::IfTEDSData>, int, int, teds::IOPortsData) override { return 0; }
    int32_t prepareHardware(int, int) override { return 0; }
    int32_t restoreHardware(int, int) override { return 0; }
    std::shared_ptr<teds::IfTEDSHWConnection> createConnection(int, int) override { return nullptr; }
    uint32_t getI2CChannel(int, int) override { return 0; }

    teds::TEDSChipType chip = teds::kChipDS2430A;
    uint32_t shortRegion = ~0u;
    teds::rompagedata_t romCode {0x28, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xA5};
    int32_t identifyResult = 0, readResult = 0, writeResult = 0;
    int reads = 0;
    std::vector<int> readArguments;
    std::vector<teds::rompagedata_t> written;
    int writeOptions = -1;
};

// Two open boards; board 1 has the fake TEDS access, board 0 none.
class TedsText : public ::testing::Test {
protected:
    TedsText()
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 2;
        for (int board = 0; board < 2; ++board) {
            table.record(board).m_opened = 1;
            table.record(board).m_acq_prop_used = 1;
            table.record(board).m_channel_counts.ai = 8;
            table.record(board).m_channel_counts.cnt = 2;
        }
        BackendFactories factories;
        factories.tedsHWAccess = [this](int) { return access; };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createAll(1);
        QorinBoardMgr::instance()->getBoard(1)->setBackends(backends);
    }
    ~TedsText() override { QorinBoardMgr::DestroyInstance(); }

    static std::pair<int32_t, std::string> get(const std::string& target, const std::string& item)
    {
        return teds_ex_test::getText(target, item);
    }
    static int32_t set(const std::string& target, const std::string& item, const std::string& value)
    {
        return teds_ex_test::setText(target, item, value);
    }

    qn_testing::ScopedDeviceTable table;
    std::shared_ptr<FakeTedsAccess> access = std::make_shared<FakeTedsAccess>();
    ScopedPropHandlerTable rows {kTedsTableKey, tedsTextPropTable()};
};

std::pair<int32_t, std::string> answer(int32_t result, const std::string& text)
{
    return {result, text};
}

std::string hexCount(int first, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        constexpr char kDigits[] = "0123456789ABCDEF";
        text += kDigits[(first + i) >> 4 & 0xF];
        text += kDigits[(first + i) & 0xF];
    }
    return text;
}

TEST_F(TedsText, WordsCountOverTheRegions)
{
    // DS2430A: an 8-byte register page, then one 32-byte EEPROM page.
    EXPECT_EQ(get("BoardId1/ai3", "TedsMem0"), answer(0, hexCount(0, 8)));
    EXPECT_EQ(access->readArguments, (std::vector<int> {1, 3, 0}));
    EXPECT_EQ(get("BoardId1/ai3", "tedsMEM1"), answer(0, hexCount(8, 32)));
    EXPECT_EQ(get("BoardId1/ai3", "TedsMem2"), answer(ERROR_TEDS_ADDRESS, std::string()));

    access->chip = teds::kChipDS2431; // four pages of 32 bytes
    EXPECT_EQ(get("BoardId1/ai0", "TedsMem3").second, hexCount(96, 32));
    EXPECT_EQ(get("BoardId1/ai0", "TedsMem4").first, ERROR_TEDS_ADDRESS);
    EXPECT_EQ(get("BoardId1/ai0", "TedsMem-1").first, ERROR_TEDS_ADDRESS);

    access->shortRegion = 0;
    EXPECT_EQ(get("BoardId1/ai0", "TedsMem0").first, ERROR_TEDS_ADDRESS) << "fewer bytes read than the word needs";
    access->readResult = -200001;
    access->chip = teds::kChipDS2430A;
    access->shortRegion = ~0u;
    EXPECT_EQ(get("BoardId1/ai0", "TedsMem1"), answer(-200001, hexCount(8, 32))) << "a warning is passed on";
}

TEST_F(TedsText, WriteReplacesOneWordAndWritesTheImageBack)
{
    const std::string word = "0A0b" + std::string(60, 'f');
    EXPECT_EQ(set("BoardId1/ai2", "TedsMem1", word), 0);
    ASSERT_EQ(access->written.size(), 2U);
    EXPECT_EQ(access->written[0], (teds::rompagedata_t {0, 1, 2, 3, 4, 5, 6, 7})) << "other regions as read";
    EXPECT_EQ(access->written[1][0], 0x0A);
    EXPECT_EQ(access->written[1][1], 0x0B);
    EXPECT_EQ(access->written[1][31], 0xFF);
    EXPECT_EQ(access->writeOptions, 0);

    access->writeResult = ERROR_TEDS_WRITE_SUPPORT;
    EXPECT_EQ(set("BoardId1/ai2", "TedsMem0", "0001020304050607"), ERROR_TEDS_WRITE_SUPPORT);
}

TEST_F(TedsText, WritesRefusedWithoutTouchingTheSensor)
{
    struct Case {
        const char* target;
        const char* item;
        std::string value;
        int32_t result;
        int reads;
    };
    const Case cases[] = {
        {"BoardId1/ai0", "TedsMem0", "", 0, 0},
        {"BoardId1/ai0", "TedsMemory", "00", ERROR_TEDS_DATA_INVALID, 0},
        {"BoardId1/cnt0", "TedsMem0", "00", ERROR_TEDS_NOT_SUPPORTED, 0},
        {"BoardId0/ai0", "TedsMem0", "00", ERROR_TEDS_NOT_SUPPORTED, 0},
        {"BoardId1/ai0", "TedsMem0", "000", ERROR_TEDS_DATA_INVALID, 1},
        {"BoardId1/ai0", "TedsMem0", "00010203040506zz", ERROR_TEDS_DATA_INVALID, 1},
        {"BoardId1/ai0", "TedsMem2", "00", ERROR_TEDS_ADDRESS, 1},
    };
    for (const Case& c : cases) {
        access->reads = 0;
        access->written.clear();
        EXPECT_EQ(set(c.target, c.item, c.value), c.result) << c.target << " " << c.item << " " << c.value;
        EXPECT_EQ(access->reads, c.reads) << c.item << " " << c.value;
        EXPECT_TRUE(access->written.empty()) << c.item << " " << c.value;
    }

    access->shortRegion = 1;
    EXPECT_EQ(set("BoardId1/ai0", "TedsMem1", std::string(64, '0')), ERROR_TEDS_ADDRESS);
    EXPECT_TRUE(access->written.empty()) << "a word beyond the bytes read writes nothing";
    access->shortRegion = ~0u;
    access->readResult = ERROR_TEDS_DATA_INVALID;
    EXPECT_EQ(set("BoardId1/ai0", "TedsMem0", "0001020304050607"), ERROR_TEDS_DATA_INVALID);
    EXPECT_TRUE(access->written.empty()) << "an image that failed to read is not written back";
}

TEST_F(TedsText, TedsTypeAnswersTheRomCode)
{
    EXPECT_EQ(get("BoardId1/ai1", "TedsType"), answer(0, std::string("28060504030201A5")));
    EXPECT_EQ(get("BoardId1/cnt0", "TedsType"), answer(ERROR_TEDS_NOT_SUPPORTED, std::string()));
    EXPECT_EQ(get("BoardId0/ai1", "TedsType").first, ERROR_TEDS_NOT_SUPPORTED) << "no TEDS access";
    access->romCode = {0x28, 1, 2};
    EXPECT_EQ(get("BoardId1/ai1", "TedsType").first, ERROR_TEDS_DATA_INVALID);
    access->identifyResult = 200001;
    EXPECT_EQ(get("BoardId1/ai1", "TedsType"), answer(200001, std::string()));
    EXPECT_EQ(set("BoardId1/ai1", "TedsType", "28"), ERROR_TEDS_WRITE_SUPPORT);
}

} // namespace teds_text_test
