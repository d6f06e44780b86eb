#include "qorin_api/top_level_api/services/firmware/firmware_update.h"

#include "firmware_test_env.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace firmware_update_test {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Every image sums to 6, which the recorded checksum register answers.
constexpr uint32_t kChecksum = 6;

constexpr char kListing[] = R"(<FirmwareListing>
  <KEY><BaseModel>02000005</BaseModel><Target>Base</Target><Type>FPGA</Type><BaseVersion>0</BaseVersion>
    <History FWRevision="10"><FileName>fpga/old.bin</FileName></History>
    <History FWRevision="12"><FileName>fpga\new.bin</FileName>
      <Replace Target="__API_XML/BoardInfo/SelfCal"><Date>2026-12-18</Date></Replace>
      <Replace Target="Elsewhere/x">1</Replace>
    </History>
  </KEY>
</FirmwareListing>)";

// Board 0 with the legacy FPGA on recorded register calls, the listing above and its images.
class FirmwareUpdate : public ::testing::Test {
protected:
    FirmwareUpdate()
    {
        env.record().DrvHandle = &handle;
        env.record().BoardFWRevision = 0x11;
        device.setResults("registerRead", {kChecksum});
        auto base = std::make_shared<pugi::xml_document>();
        base->load_string("<BaseEEProm><BoardInfo><Serial>7</Serial><SelfCal Old='1'><Gain>2</Gain></SelfCal></BoardInfo></BaseEEProm>");
        QorinBoardMgr::instance()->getBoard(0)->setBaseEepromXml(base, 4);
    }

    Bytes streamed() const { return firmware_test::streamedBytes(device); }
    int update(const std::string& value, const char* subTarget = "Base")
    {
        device.clear();
        return SetFirmwareUpdate_Str({0, 0, "BoardId", "boardid"}, {61, 0, subTarget, subTarget}, "FWUpdate", value);
    }
    std::string selfCal() const
    {
        std::ostringstream out;
        QorinBoardMgr::instance()->getBoard(0)->getBaseEepromXml()->child("BaseEEProm").child("BoardInfo").print(
            out, "", pugi::format_raw);
        return out.str();
    }
    bool extractionLeftovers() const
    {
        for (const auto& entry : fs::recursive_directory_iterator(env.dir / "tmp"))
            if (entry.is_regular_file())
                return true;
        return false;
    }

    firmware_test::FirmwareEnvironment env {kListing, {{"firmware/fpga/old.bin", std::string("\x01\x05", 2)},
                                                       {"firmware/fpga/new.bin", std::string("\x01\x02\x03", 3)}}};
    qn_testing::RecordingDeviceBackend device {DevGetBackendMode()};
    qn_testing::FakeSleepContext sleeps;
    int handle = 0;
};

TEST_F(FirmwareUpdate, NewestListedImageIsWrittenItsSettingsAppliedAndTheCopyRemoved)
{
    // The second Replace names no "__API_XML" target: its code is the call's result although
    // the image was written and the first entry applied.
    EXPECT_EQ(update(""), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(streamed(), (Bytes {0x02, 0x03, 0xFF}));
    EXPECT_EQ(selfCal(), "<BoardInfo><Serial>7</Serial><SelfCal><Date>2026-12-18</Date></SelfCal></BoardInfo>");
    EXPECT_FALSE(extractionLeftovers());
}

TEST_F(FirmwareUpdate, ValueForms)
{
    std::ofstream(env.dir / "lib" / "side.bin", std::ios::binary) << std::string("\x04\x02", 2);
    fs::create_directories(env.dir / "lib" / "images");
    std::ofstream(env.dir / "lib" / "images" / "deep.img", std::ios::binary) << std::string("\x03\x03", 2);
    std::ofstream(env.dir / "outside.bin", std::ios::binary) << std::string("\x06", 1);
    struct Case {
        std::string value;
        int result;
        Bytes streamed;
    };
    const Case cases[] = {
        {"10", 0, {0x05, 0xFF}},                   // a listed History's revision
        {"0x10", 0, {0x05, 0xFF}},                 // %X takes the prefix
        {"13", 0, {}},                             // no History of that revision
        {"fpga/old.bin", 0, {0x05, 0xFF}},         // a listed FileName
        {"fpga\\old.bin", WARNING_FIRMWARE_FILE_NOT_FOUND, {}}, // without "/": a bare name
        {"side.bin", 0, {0x02, 0xFF}},             // beside the library
        {"absent.bin", WARNING_FIRMWARE_FILE_NOT_FOUND, {}},
        {(env.dir / "lib" / "images" / "deep.img").string(), 0, {0x03, 0xFF}},
        {(env.dir / "outside.bin").string(), ERR_PARAM_INVALID, {}},
        {"images/deep.img", ERR_PARAM_INVALID, {}}, // relative with a directory, not listed
        {".bin", ERR_PARAM_INVALID, {}},
        {"xyz", ERR_PARAM_INVALID, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(update(c.value), c.result) << c.value;
        EXPECT_EQ(streamed(), c.streamed) << c.value;
    }
    EXPECT_TRUE(fs::exists(env.dir / "lib" / "images" / "deep.img")) << "a file given by path stays";
    EXPECT_FALSE(extractionLeftovers());
}

// Nothing but a regular file is an image: a FIFO beside the library, where no writer ever
// comes, neither blocks the call (which holds the API mutex) nor is written.
TEST_F(FirmwareUpdate, AnImageThatIsNoRegularFileIsRefusedWithoutWaiting)
{
    ASSERT_EQ(::mkfifo((env.dir / "lib" / "fifo.bin").c_str(), 0600), 0);
    fs::create_directories(env.dir / "lib" / "dir.bin");
    for (const char* name : {"fifo.bin", "dir.bin"}) {
        EXPECT_EQ(update(name), ERROR_FIRMWARE_FILE_ERROR) << name;
        EXPECT_TRUE(streamed().empty()) << name;
    }
    std::ofstream(env.dir / "lib" / "empty.bin", std::ios::binary);
    EXPECT_EQ(update("empty.bin"), ERROR_FIRMWARE_FILE_ERROR);
    EXPECT_TRUE(streamed().empty());
}

TEST_F(FirmwareUpdate, ForceRewritesTheInstalledRevisionAndEmptyValueDoesNot)
{
    env.record().BoardFWRevision = 0x12;
    EXPECT_EQ(update(""), 0);
    EXPECT_TRUE(streamed().empty());
    EXPECT_EQ(update("FORCE"), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(streamed(), (Bytes {0x02, 0x03, 0xFF}));
}

TEST_F(FirmwareUpdate, RefusalsBeforeAnythingIsRead)
{
    env.record().m_acq_running = 1;
    EXPECT_EQ(update(""), ERR_BOARD_ALREADY_STARTED);
    EXPECT_TRUE(device.calls().empty());
    env.record().m_acq_running = 0;
    EXPECT_EQ(SetFirmwareUpdate_Str({0, 129, "BoardId", "boardid"}, {61, 0, "Base", "Base"}, "FWUpdate", ""),
              ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(update("", "Con"), WARNING_FIRMWARE_MODEL_NOT_FOUND);
    EXPECT_EQ(update("side.bin", "Con"), ERR_INTERNAL_ERROR) << "no updater for the connector board";
    EXPECT_EQ(update("", "mcu"), WARNING_FIRMWARE_MODEL_NOT_FOUND);
}

TEST_F(FirmwareUpdate, FailedWritesAreTriedThreeTimes)
{
    device.setResults("registerRead", {kChecksum + 1});
    EXPECT_EQ(update("12"), ERROR_EEPROM_CHECKSUM_FAILED);
    EXPECT_EQ(streamed(), (Bytes {0x02, 0x03, 0xFF, 0x02, 0x03, 0xFF, 0x02, 0x03, 0xFF}));
    EXPECT_EQ(selfCal(), "<BoardInfo><Serial>7</Serial><SelfCal Old=\"1\"><Gain>2</Gain></SelfCal></BoardInfo>");
    EXPECT_FALSE(extractionLeftovers());
}

} // namespace firmware_update_test
