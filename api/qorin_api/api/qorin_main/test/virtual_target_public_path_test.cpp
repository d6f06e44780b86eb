// A client's road to the documents of a board type and an enclosure that are not installed:
// the "virtualboard" and "virtualenclosure" targets of the exported interface, on simulated
// boards and beside a board on the board driver.

#include "driver_environment.h"
#include "exported_text.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/acq_running_flag.h"
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace virtual_target_public_path_test {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdUpdateParamAll = 16;
constexpr int kCmdBufferAvailNoSample = 37; // taken without the API mutex
constexpr const char* kDeclaration = "<?xml version=\"1.0\"?>";
// The simulator gives the extra board no DMA buffer: its buffer set-up answers without one, so
// the buffer update's DMA open fails and the build folds that code; the documents are whole.
constexpr int kBuildResult = ERR_DMA_CANNOT_OPEN;

// The 16-channel catalogue board in the virtual slot; `extra` goes beside the slot's entry.
std::string boardKey(const std::string& extra = "")
{
    return "<SimulatedBoards>" + extra +
           "<IDDEMO><EncNumber>0</EncNumber><SlotNumber>5</SlotNumber><KEY BaseModel='02000005' "
           "BaseVersion='10000' ConModel='FFFFFFFF' ConVersion='00000' FeatureSet='00000000'/></IDDEMO>"
           "</SimulatedBoards>";
}

using driver_test::getText;
using driver_test::setText;
using driver_test::text;

class VirtualTargetPublicPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_LT(boards, 0) << "simulated boards";
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    driver_test::DriverEnvironment env;
};

TEST_F(VirtualTargetPublicPath, TheBuildKeepsTheBoardsDocumentsAndChangesNothingProcessWide)
{
    EXPECT_EQ(text("virtualboard", "properties"), kDeclaration) << "before any build";
    const std::string boardCount = text("system", "BoardCount");
    const int mode = DevGetBackendMode();
    const std::string boardName = text("BoardId0", "BoardName");

    // An entry of an installed slot is not taken from a client's key.
    const std::string other = "<ID0><EncNumber>0</EncNumber><SlotNumber>9</SlotNumber><KEY BaseModel='0BADF00D' "
                              "BaseVersion='10000' ConModel='FFFFFFFF' ConVersion='00000' FeatureSet='00000000'/></ID0>";
    EXPECT_EQ(setText("virtualboard", "key", boardKey(other)), kBuildResult);

    pugi::xml_document properties;
    ASSERT_TRUE(properties.load_string(text("virtualboard", "properties").c_str()));
    EXPECT_TRUE(properties.select_node("/Properties/Key2Name/KEY[@BaseModel='02000005']")) << "the key's model";
    pugi::xml_document config;
    ASSERT_TRUE(config.load_string(text("virtualboard", "config").c_str()));
    EXPECT_STREQ(config.document_element().name(), "Configuration");
    EXPECT_STREQ(config.document_element().child("BoardInfo").child_value("BoardName"), "QORIN-7324-dLV");
    EXPECT_NE(text("virtualboard", "firmware").find("<Firmware"), std::string::npos);

    EXPECT_EQ(text("system", "BoardCount"), boardCount);
    EXPECT_EQ(DevGetBackendMode(), mode);
    EXPECT_TRUE(simulationActive.load());
    EXPECT_EQ(text("BoardId0", "BoardName"), boardName);
    EXPECT_EQ(getBoardInfoBlock(0).SlotNumber, 2) << "the ID0 entry was ignored";
    EXPECT_EQ(deviceRecord(kVirtualBoardNo)->m_opened, 0) << "the virtual board exists only for the build";
}

TEST_F(VirtualTargetPublicPath, FixedAnswersAndRefusals)
{
    std::string answer;
    for (const char* item : {"key", "selftest"})
        EXPECT_EQ(getText("virtualboard", item, answer), ERR_COMMAND_NOT_ALLOWED) << item;
    for (const char* item : {"properties", "config", "firmware", "hardwarecheck"})
        EXPECT_EQ(setText("virtualboard", item, "<x/>"), ERR_COMMAND_NOT_ALLOWED) << item;
    EXPECT_EQ(getText("virtualenclosure", "key", answer), ERR_COMMAND_NOT_ALLOWED);
    EXPECT_EQ(setText("virtualenclosure", "properties", "<x/>"), ERR_COMMAND_NOT_ALLOWED);

    // With 128 boards present the slot is not free: nothing is built or kept.
    const int32_t count = deviceTable().count;
    deviceTable().count = 128;
    EXPECT_EQ(setText("virtualboard", "key", boardKey()), ERR_TOO_MANY_SIMULATED_BOARDS);
    deviceTable().count = count;
    EXPECT_EQ(text("virtualboard", "properties"), kDeclaration);
}

TEST_F(VirtualTargetPublicPath, ALaterBuildKeepsWhatItDoesNotFill)
{
    ASSERT_EQ(setText("virtualboard", "selftest", boardKey()), kBuildResult);
    const std::string check = text("virtualboard", "hardwarecheck");
    EXPECT_NE(check, kDeclaration) << "the self test's report";
    const std::string properties = text("virtualboard", "properties");

    // A key that is not XML builds the board of the slot's earlier description again.
    EXPECT_EQ(setText("virtualboard", "key", "not a key"), kBuildResult);
    EXPECT_EQ(text("virtualboard", "properties"), properties);
    EXPECT_EQ(text("virtualboard", "hardwarecheck"), check) << "a build without self test keeps the report";
}

TEST_F(VirtualTargetPublicPath, TheEnclosureKeyDescribesEnclosure64Only)
{
    const std::string key = "<SimulatedEnclosures><ID0><KEY EncName='0x01FFFFF1'/><EncType>3</EncType></ID0>"
                            "<IDDEMO><KEY EncName='0x01FFFFF0' UserSlotCnt='8'/><EncType>7</EncType>"
                            "<EncVersion>2</EncVersion></IDDEMO></SimulatedEnclosures>";
    const std::string enclosure0 = text("EnclosureId0", "enclosureproperties");
    EXPECT_EQ(setText("virtualenclosure", "key", key), ERR_NONE);
    pugi::xml_document properties;
    ASSERT_TRUE(properties.load_string(text("virtualenclosure", "properties").c_str()));
    const pugi::xml_node info = properties.document_element().child("EnclosureInfo");
    EXPECT_STREQ(info.child_value("EncType"), "7");
    EXPECT_STREQ(info.child_value("EncVersion"), "2");
    EXPECT_EQ(text("EnclosureId0", "enclosureproperties"), enclosure0);
}

// The board driver's side of board 0: every device call counted by the handle it names.
class CountingDriver final : public IfDeviceBackend {
public:
    CountingDriver() : previous_(setDeviceBackend(DEV_BACKEND_PCI, this)) {}
    ~CountingDriver() override { setDeviceBackend(DEV_BACKEND_PCI, previous_); }
    CountingDriver(const CountingDriver&) = delete;
    CountingDriver& operator=(const CountingDriver&) = delete;

    uint32_t getAvailSampleCount(void* handle, int, uint32_t* count) override
    {
        note(handle);
        *count = 0;
        return ApiSuccess;
    }
    uint32_t registerRead(void* handle, uint32_t, uint32_t, uint32_t* data) override
    {
        note(handle);
        *data = 0;
        return ApiSuccess;
    }
    uint32_t registerWrite(void* handle, uint32_t, uint32_t, uint32_t) override
    {
        note(handle);
        return ApiSuccess;
    }

    std::atomic<uint64_t> calls {0};
    std::set<void*> handles()
    {
        std::lock_guard lock(mutex_);
        return handles_;
    }

private:
    void note(void* handle)
    {
        calls.fetch_add(1);
        std::lock_guard lock(mutex_);
        handles_.insert(handle);
    }

    IfDeviceBackend* previous_;
    std::mutex mutex_;
    std::set<void*> handles_;
};

// Board 0 streams on the board driver while the virtual board is built on the simulator: its
// device calls keep reaching its driver, and none of the virtual board's do.
TEST_F(VirtualTargetPublicPath, ABoardOnTheDriverStreamsThroughAVirtualBuild)
{
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamAll, 0), ERR_NONE);
    CountingDriver driver;
    simulationActive = false;
    DevSetBackendMode(DEV_BACKEND_PCI);
    setAcqRunning(*deviceRecord(0), true);

    std::atomic<bool> building {true};
    std::atomic<uint64_t> failed {0};
    std::thread streamer([&] {
        while (building.load()) {
            int available = -1;
            if (KaLoGetParam_i32(0, kCmdBufferAvailNoSample, &available) != ERR_NONE)
                failed.fetch_add(1);
        }
    });
    const uint64_t before = driver.calls.load();
    const int built = setText("virtualboard", "key", boardKey());
    const uint64_t during = driver.calls.load() - before;
    building = false;
    streamer.join();

    setAcqRunning(*deviceRecord(0), false);
    DevSetBackendMode(DEV_BACKEND_SIMULATOR);
    simulationActive = true;
    EXPECT_EQ(built, kBuildResult);
    EXPECT_GT(during, 0U) << "board 0's calls reached its driver during the build";
    EXPECT_EQ(failed.load(), 0U);
    EXPECT_EQ(driver.handles().count(virtualBoardHandle()), 0U) << "the virtual board stays on the simulator";
    EXPECT_NE(text("virtualboard", "properties"), kDeclaration);
}

} // namespace virtual_target_public_path_test
