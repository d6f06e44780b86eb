/*
 * Checks the text forms, the stored bytes, the error codes and the opening of closed boards for
 * two values held in micro-controller memory. Board 0 gets a fake MCU through a backend factory,
 * and the test keeps a pointer to the same fake, so it can look at the writes, set the memory and
 * make calls fail. The fake also notes whether the board was open at each read. Results, memory
 * and recorded writes stay in the fake between steps, which is why the tests reset them before a
 * new case.
 */
#include "qorin_api/top_level_api/services/mcu_board_info/clock_compensation_mac.h"

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/testing/fake_running_mcu.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace clock_compensation_mac_test {

using Bytes = std::vector<uint8_t>;

// Notes whether board 0 was open while its memory was read.
class OpenStateMcu : public qn_testing::FakeRunningMcu {
public:
    int32_t readData(uint32_t address, size_t length, std::vector<uint8_t>& out) override
    {
        // Noted before the read is passed on, since the getter may close the board again as soon
        // as it has its answer.
        openDuringRead.push_back(deviceRecord(0)->m_opened != 0);
        return FakeRunningMcu::readData(address, length, out);
    }
    std::vector<bool> openDuringRead;
};

// Board 0 with a fake MCU access (none when `withMcu` is false), its device reachable
// through a recording backend.
class McuBoardValues : public ::testing::Test {
protected:
    McuBoardValues()
    {
        // The manager has to exist before install(), which asks it for board 0.
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        table.record(0).m_opened = 1;
        install(true);
    }
    // The body of a destructor runs before the members are destroyed, so the manager goes while
    // the device table and the fake are still there.
    ~McuBoardValues() override { QorinBoardMgr::DestroyInstance(); }

    // Can be called again within a test: the new backends replace the old ones, and with false
    // they are built from the default factories alone.
    void install(bool withMcu)
    {
        BackendFactories factories = defaultBackendFactories();
        // The factory hands out the fixture's own fake instead of a new one; otherwise the test
        // could not see what was written.
        if (withMcu)
            factories.mcuAccess = [m = mcu](int) { return m; };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createMcuAccess(0);
        QorinBoardMgr::instance()->getBoard(0)->setBackends(backends);
    }
    Bytes memoryAt(size_t address, size_t count) const
    {
        return Bytes(mcu->memory.begin() + static_cast<ptrdiff_t>(address),
                     mcu->memory.begin() + static_cast<ptrdiff_t>(address + count));
    }

    qn_testing::ScopedDeviceTable table;
    qn_testing::RecordingDeviceBackend device {DevGetBackendMode()};
    // Members are built before the constructor's body, so the fake is ready when install()
    // captures it.
    std::shared_ptr<OpenStateMcu> mcu = std::make_shared<OpenStateMcu>();
};

TEST_F(McuBoardValues, ClockCompensationTextsAndTheBytesWritten)
{
    struct Case {
        const char* text;
        int result;
        Bytes bytes; // at 0x20C when accepted
        const char* readBack;
    };
    // 305419896 is 0x12345678 and shows the byte order. -2147483648 is the lowest int32 and
    // accepted, while 2147483648 is one above the highest and refused. A plus sign is accepted but
    // not read back.
    const Case cases[] = {
        {"-1", 0, {0xFF, 0xFF, 0xFF, 0xFF}, "-1"},
        {"305419896", 0, {0x12, 0x34, 0x56, 0x78}, "305419896"},
        {"+5", 0, {0x00, 0x00, 0x00, 0x05}, "5"},
        {"-2147483648", 0, {0x80, 0x00, 0x00, 0x00}, "-2147483648"},
        {"12a", ERR_INVALID_VALUE, {}, nullptr},
        {" 5", ERR_INVALID_VALUE, {}, nullptr},
        {"", ERR_INVALID_VALUE, {}, nullptr},
        {"2147483648", ERR_INVALID_VALUE, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Writes pile up in the fake, and the checks below expect none or exactly one for this
        // case.
        mcu->writes.clear();
        EXPECT_EQ(SetBoardInfoClockCompensationValue_Str(0, 0, c.text), c.result);
        if (c.result != 0) {
            EXPECT_TRUE(mcu->writes.empty());
            continue;
        }
        ASSERT_EQ(mcu->writes.size(), 1U);
        EXPECT_EQ(mcu->writes[0].first, 0x20CU);
        EXPECT_EQ(mcu->writes[0].second, c.bytes);
        // Starts with other text to show that the getter replaces it instead of appending.
        std::string text = "old";
        EXPECT_EQ(GetBoardInfoClockCompensationValue_Str(0, 0, text), 0);
        EXPECT_EQ(text, c.readBack);
    }
}

TEST_F(McuBoardValues, MacAddressFormsWriteTheSameSixBytesAtEight)
{
    const Bytes expected {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    // Colons are dropped wherever they stand, so grouped and undivided digits give the same bytes.
    for (const char* text : {"00:1a:2b:3c:4d:5e", "001A2B3C4D5E", "00:1A2B:3C4D:5E"}) {
        SCOPED_TRACE(text);
        // Wiped in each round, or the bytes of the round before would satisfy the check. Sixteen
        // bytes cover addresses 8 to 13.
        mcu->memory.assign(16, 0);
        EXPECT_EQ(SetBoardInfoPTPMacAddress_Str(0, 0, text), 0);
        EXPECT_EQ(memoryAt(8, 6), expected);
        std::string address;
        EXPECT_EQ(GetBoardInfoPTPMacAddress_Str(0, 0, address), 0);
        EXPECT_EQ(address, "00:1A:2B:3C:4D:5E");
    }
    mcu->writes.clear();
    // In order: another separator, five bytes, seven bytes, an odd digit count, no digits, and a
    // character that is no hexadecimal digit.
    for (const char* text : {"00-1A-2B-3C-4D-5E", "00:1A:2B:3C:4D", "00:1A:2B:3C:4D:5E:6F", "00:1A:2B:3C:4D:5", "",
                             "0g:1A:2B:3C:4D:5E"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SetBoardInfoPTPMacAddress_Str(0, 0, text), ERR_INVALID_VALUE);
    }
    EXPECT_TRUE(mcu->writes.empty());
}

TEST_F(McuBoardValues, FailuresOfTheAccessAndOfTheMcu)
{
    std::string text = "old";
    // Stands for any nonzero result; the getters answer their own code and not the 7.
    mcu->result = 7;
    EXPECT_EQ(GetBoardInfoClockCompensationValue_Str(0, 0, text), ERROR_REGISTER_READ_FAILED);
    EXPECT_EQ(text, "") << "a failing getter leaves its answer empty";
    EXPECT_EQ(GetBoardInfoPTPMacAddress_Str(0, 0, text), ERROR_REGISTER_READ_FAILED);
    // Reads and writes fail through separate fields, so the setters need this one as well.
    mcu->writeResult = 7;
    EXPECT_EQ(SetBoardInfoClockCompensationValue_Str(0, 0, "1"), ERROR_REGISTER_WRITE_FAILED);
    EXPECT_EQ(SetBoardInfoPTPMacAddress_Str(0, 0, "001A2B3C4D5E"), ERROR_REGISTER_WRITE_FAILED);

    install(false);
    text = "old";
    EXPECT_EQ(GetBoardInfoClockCompensationValue_Str(0, 0, text), ERR_INTERNAL_ERROR);
    EXPECT_EQ(text, "");
    EXPECT_EQ(GetBoardInfoPTPMacAddress_Str(0, 0, text), ERR_INTERNAL_ERROR);
    EXPECT_EQ(SetBoardInfoClockCompensationValue_Str(0, 0, "x"), ERR_INTERNAL_ERROR) << "the access is looked for first";
    EXPECT_EQ(SetBoardInfoPTPMacAddress_Str(0, 0, "001A2B3C4D5E"), ERR_INTERNAL_ERROR);
}

TEST_F(McuBoardValues, AClosedBoardIsOpenedForTheReadAndClosedAgain)
{
    mcu->memory = Bytes(16, 0);
    // The same steps with a good and a failing read, because the board has to be closed on both
    // ways out.
    for (const int result : {0, 7}) {
        SCOPED_TRACE(result);
        mcu->result = result;
        mcu->openDuringRead.clear();
        table.record(0).m_opened = 0;
        std::string address;
        GetBoardInfoPTPMacAddress_Str(0, 0, address);
        // A single entry also proves that one getter call reads the memory once.
        EXPECT_EQ(mcu->openDuringRead, std::vector<bool> {true});
        EXPECT_EQ(table.record(0).m_opened, 0) << "closed afterwards, also after a failed read";
    }
    // The loop ends with the failing result still set.
    mcu->result = 0;
    table.record(0).m_opened = 1;
    std::string value;
    EXPECT_EQ(GetBoardInfoClockCompensationValue_Str(0, 0, value), 0);
    EXPECT_EQ(table.record(0).m_opened, 1) << "an open board stays open";
}

} // namespace clock_compensation_mac_test
