// The shipped default configuration as a client meets it, board by board through the exported
// interface: each simulated board answers the identity its catalogue entry gives it, answers
// its first open with its initialisation's result (0), updates at its default, bottom and top
// rates, describes a scan that fits the scan size it announces, delivers every analog input's
// default wave value for value, loops CAN and CAN-FD frames back, identifies the sensor of its
// TEDS channel, and closes. The driver starts once.

#include "driver_environment.h"
#include "simulated_acq_clock.h"
#include "simulated_waves.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/document_cache.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace default_node_public_path {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdCloseBoard = 2;
constexpr int kCmdStartAcquisition = 4;
constexpr int kCmdStopAcquisition = 5;
constexpr int kCmdUpdateParamAll = 16;
constexpr int kCmdUpdateParamCan = 0x1B;
constexpr int kCmdUpdateParamCanFd = 0x23;
constexpr int kCmdBufferStartPointer = 0x20;
constexpr int kCmdAvailableSamples = 37;
constexpr int kCmdOneScanSize = 42;
constexpr int kCmdBuffer0BlockSize = 0x102;
// Scans compared per analog input; the first buffer block must hold at least this many.
constexpr uint32_t kScans = 250;
// Stride of the records KaLoReadCANNg fills, and the size of a CAN-FD frame as written here. A CAN
// frame is written as 48 bytes but comes back in a record of this size.
constexpr int kFrameRecordBytes = 104;
constexpr int kReadRecords = 32;

// Names a board, or an item on it: target(3, "AcqProp") gives "BoardId3/AcqProp", while an empty
// item gives "BoardId3" without the slash.
std::string target(int board, const std::string& item = {})
{
    return "BoardId" + std::to_string(board) + (item.empty() ? "" : "/" + item);
}

// The local copies give the exported setter writable buffers, so the caller's const strings cannot
// change.
int setText(const std::string& on, const std::string& item, const std::string& value)
{
    std::string t = on;
    std::string i = item;
    std::string v = value;
    return KaLoSetParamStruct_str(t.data(), i.data(), v.data());
}

// Reads into a zero-filled buffer of 65536 bytes and returns the text up to its first zero byte.
// The interface's code goes out through result, which must not be null; a call that writes nothing
// yields an empty string, so the code has to be checked too.
std::string getText(const std::string& on, const std::string& item, int* result)
{
    std::vector<char> buffer(1 << 16, '\0');
    *result = KaLoGetParamStruct_str(on.c_str(), item.c_str(), buffer.data(), static_cast<uint32_t>(buffer.size()));
    return buffer.data();
}

// The parameter is the board's index. All boards share one started driver, held in the static
// members, and each test opens its own board before the body and closes it after.
class DefaultNode : public ::testing::TestWithParam<int> {
public:
    // The environment has to stand before KaLoDriverInit, which reads the configuration from it.
    // The driver reports simulated boards as a negative count, so three configured boards must
    // answer -3. Any other answer leaves started_ false, which skips the loop of first opens and
    // fails each test in SetUp.
    static void SetUpTestSuite()
    {
        environment_ = std::make_unique<driver_test::DriverEnvironment>();
        // No test here is about the boards' waits.
        sleeps_ = std::make_unique<qn_testing::FakeSleepContext>();
        int boards = 0;
        started_ = KaLoDriverInit(&boards) == ERR_NONE && boards == -driver_test::DriverEnvironment::configuredBoards();
        // A client's first open answers the board's initialisation.
        for (int board = 0; started_ && board < driver_test::DriverEnvironment::configuredBoards(); ++board) {
            // The result is kept, not checked, so that a failing board fails in its own test. It
            // has to be caught here because SetUp opens the board again for every test, and that
            // is no longer its first open. The vector's index is the board's index.
            firstOpens_.push_back(KaLoSetParam_i32(board, kCmdOpenBoard, 0));
            KaLoSetParam_i32(board, kCmdCloseBoard, 0);
        }
    }
    // The driver goes down first, while the fake sleeps and the environment it was started with
    // still exist; those are then released in reverse order of creation.
    static void TearDownTestSuite()
    {
        EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
        sleeps_.reset();
        environment_.reset();
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(started_) << "the driver starts with every board of the configuration";
        board_ = GetParam();
        ASSERT_EQ(KaLoSetParam_i32(board_, kCmdOpenBoard, 0), ERR_NONE);
    }
    void TearDown() override { EXPECT_EQ(KaLoSetParam_i32(board_, kCmdCloseBoard, 0), ERR_NONE); }

    const QorinBoard& board() const { return *QorinBoardMgr::instance()->getBoard(board_); }
    pugi::xml_node properties() const { return board().getPropertyDoc()->document_element(); }
    // A null node for a board without acquisition, which the rate and wave tests take as their
    // reason to skip.
    pugi::xml_node sampleRate() const
    {
        return properties().first_element_by_path("AcquisitionProperties/AcqProp/SampleRate");
    }
    // A failed read is recorded without ending the test, and the text is returned all the same;
    // callers that parse it must expect an empty string.
    std::string get(const std::string& on, const std::string& item)
    {
        int result = -1;
        const std::string text = getText(on, item, &result);
        EXPECT_EQ(result, ERR_NONE) << on << " " << item;
        return text;
    }

    int board_ = -1;

private:
    static std::unique_ptr<driver_test::DriverEnvironment> environment_;
    static std::unique_ptr<qn_testing::FakeSleepContext> sleeps_;
    static bool started_;

protected:
    // Protected, unlike the other shared state, because the test bodies are subclasses of the
    // fixture and one of them reads it.
    static std::vector<int> firstOpens_;
};

std::unique_ptr<driver_test::DriverEnvironment> DefaultNode::environment_;
std::unique_ptr<qn_testing::FakeSleepContext> DefaultNode::sleeps_;
bool DefaultNode::started_ = false;
std::vector<int> DefaultNode::firstOpens_;

// The configuration's entry of the board with this serial number; a null node for none.
pugi::xml_node configuredBoard(uint32_t serial)
{
    // Static because the returned nodes point into this document and must outlive the call. It
    // loads once; after a failed load it has no root element, so the next call tries again.
    static pugi::xml_document configuration;
    if (!configuration.document_element())
        configuration.load_file((std::filesystem::path(QN_LISTING_ARCHIVE_DIR) / "hxcor_api_config.xml").c_str());
    for (const pugi::xml_node entry :
         configuration.document_element().first_element_by_path("Configuration/Simulation/SimulatedBoards").children()) {
        // Serial numbers are compared as hexadecimal values, so "00001234" and "1234" match.
        if (std::strtoul(entry.child_value("SerialNumber"), nullptr, 16) == serial)
            return entry;
    }
    return {};
}

// Comparing numbers instead of text makes leading zeros and letter case irrelevant. std::stoul
// throws when the text does not start with a number, as with an empty answer.
uint32_t hexNumber(const std::string& text)
{
    return static_cast<uint32_t>(std::stoul(text, nullptr, 16));
}

// The board's identity as its configuration entry gives it, its name as the catalogue gives it
// to that key, and its temperature sensor.
TEST_P(DefaultNode, AnswersTheIdentityOfItsCatalogueEntry)
{
    // The entry is found by the serial number the board itself reports, so the test does not
    // depend on the configuration's order matching the board indexes.
    const pugi::xml_node entry = configuredBoard(hexNumber(get(target(board_), "serialnumber")));
    ASSERT_TRUE(entry);
    const pugi::xml_node key = entry.child("KEY");
    EXPECT_EQ(get(target(board_), "chassisno"), entry.child_value("EncNumber"));
    EXPECT_EQ(get(target(board_), "slotno"), entry.child_value("SlotNumber"));
    EXPECT_EQ(hexNumber(get(target(board_), "basemodel")), hexNumber(key.attribute("BaseModel").value()));
    EXPECT_EQ(hexNumber(get(target(board_), "conmodel")), hexNumber(key.attribute("ConModel").value()));
    // The XPath compares the attributes as text, so the catalogue has to spell both models exactly
    // as the configuration does; otherwise the node is null and the assertion below shows the
    // path.
    const std::string name = fmt::format("Key2Name/KEY[@BaseModel='{}' and @ConModel='{}']/DisplayName",
                                         key.attribute("BaseModel").value(), key.attribute("ConModel").value());
    const pugi::xml_node catalogued = DocumentCache::boardListing()->document_element().select_node(name.c_str()).node();
    ASSERT_TRUE(catalogued) << name;
    EXPECT_EQ(get(target(board_), "boardname"), catalogued.text().get());
    if (properties().select_node("BoardSetup/BaseBoard/Devices/*[@Role='I2C_BoardTemp']")) {
        EXPECT_FALSE(get(target(board_), "BaseTemp").empty()) << "its temperature sensor answers";
    }
}

// Every chip a family's initialisation addresses answers.
TEST_P(DefaultNode, ItsFirstOpenAnswersItsInitialisation)
{
    // Checked before indexing, since the vector holds only the boards opened during the suite's
    // set-up.
    ASSERT_LT(static_cast<size_t>(board_), firstOpens_.size());
    EXPECT_EQ(firstOpens_[static_cast<size_t>(board_)], ERR_NONE);
}

// Every rate the family's limits allow is one its clock reaches: the bottom and the top rate
// update as the default does, and the default again after them; a rate below the bottom is
// refused where it is set.
TEST_P(DefaultNode, UpdatesAtItsDefaultBottomAndTopRate)
{
    if (!sampleRate())
        GTEST_SKIP() << "no acquisition";
    const std::string acquisition = target(board_, "AcqProp");
    // Read before any change, so that the last step of the loop can return the board to it.
    const std::string rate = get(acquisition, "SampleRate");
    const unsigned bottom = sampleRate().attribute("ProgMin").as_uint();
    EXPECT_NE(setText(acquisition, "SampleRate", std::to_string(bottom - 1)), ERR_NONE) << "below the bottom rate";
    for (const std::string& at : {rate, std::to_string(bottom), std::string(sampleRate().attribute("ProgMax").value()), rate}) {
        // Fatal, because an update after a refused set would run at the previous rate and prove
        // nothing about this one.
        ASSERT_EQ(setText(acquisition, "SampleRate", at), ERR_NONE) << at;
        EXPECT_EQ(KaLoSetParam_i32(board_, kCmdUpdateParamAll, 0), ERR_NONE) << "at " << at;
    }
}

// The bits of a sample at a bit offset of a scan, little-endian.
uint32_t sampleBits(const uint8_t* scan, uint32_t offset, uint32_t size)
{
    // Copies only the bytes the sample touches, so the last sample of a scan is not read past its
    // end. For offset 20 and size 16 that is (4 + 16 + 7) / 8 = 3 bytes from byte 2, then a shift
    // by 4 and a mask of 0xFFFF. Sizes up to 32 need at most 5 bytes, which fit the 64-bit word.
    uint64_t word = 0;
    std::memcpy(&word, scan + offset / 8, (offset % 8 + size + 7) / 8);
    // A size of 32 or more takes the full 32-bit mask; smaller sizes build theirs, so 24 gives
    // 0xFFFFFF.
    const uint64_t mask = size >= 32 ? 0xFFFFFFFFULL : (uint64_t {1} << size) - 1;
    return static_cast<uint32_t>(word >> (offset % 8) & mask);
}

// Takes the sample layout from the board's own scan descriptor, checks it against the announced
// scan size, then acquires one block on a stepped clock and compares each analog channel with the
// computed wave.
TEST_P(DefaultNode, AcquiresEveryAnalogInputsDefaultWave)
{
    if (!sampleRate())
        GTEST_SKIP() << "no acquisition";
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdUpdateParamAll, 0), ERR_NONE);
    pugi::xml_document description;
    ASSERT_TRUE(description.load_string(get(target(board_), "scandescriptor_v3").c_str()));
    const pugi::xml_node scan = description.select_node("//ScanDescription").node();
    const uint32_t scanBits = scan.attribute("scan_size").as_uint();
    // A scan of size zero is valid only if it describes no samples; there is then nothing to
    // acquire.
    if (scanBits == 0) {
        EXPECT_TRUE(scan.select_nodes(".//Sample").empty()) << "an empty scan";
        return;
    }
    int scanBytes = 0;
    ASSERT_EQ(KaLoGetParam_i32(board_, kCmdOneScanSize, &scanBytes), ERR_NONE);
    // The descriptor counts bits and the command counts bytes: 256 bits must answer 32.
    EXPECT_EQ(scanBits, 8U * static_cast<uint32_t>(scanBytes));
    for (const pugi::xpath_node& found : scan.select_nodes(".//Sample")) {
        const pugi::xml_node sample = found.node();
        EXPECT_LE(sample.attribute("offset").as_uint() + sample.attribute("size").as_uint(), scanBits)
            << sample.parent().attribute("name").value() << " lies in the scan";
    }
    if (board().getBoardType() == TAT_47XX_AO || scan.select_nodes("Channel[@type='Analog']").empty())
        return; // no analog inputs

    // The scans of the first block, on a clock that moves only here.
    int blockScans = 0;
    ASSERT_EQ(KaLoGetParam_i32(board_, kCmdBuffer0BlockSize, &blockScans), ERR_NONE);
    ASSERT_GE(blockScans, static_cast<int>(kScans));
    // Installed before the start, so that the acquisition's time comes from this clock from its
    // first scan on.
    ai_check_sim::SteppedAcqClock clock;
    clock.install();
    const auto rate = static_cast<uint32_t>(std::stoul(get(target(board_, "AcqProp"), "SampleRate")));
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdStartAcquisition, 0), ERR_NONE);
    // One scan period more than the block makes up for the division rounding down to whole
    // microseconds. With 1000 scans at 10000 Hz this is 1001 * 1000000 / 10000 = 100100. The
    // product is formed in 64 bits, as 32 would overflow beyond 4294 scans.
    clock.advance(std::chrono::microseconds(static_cast<uint64_t>(blockScans + 1) * 1000000 / rate));
    int available = 0;
    EXPECT_EQ(KaLoGetParam_i32(board_, kCmdAvailableSamples, &available), ERR_NONE);
    int64_t start = 0;
    EXPECT_EQ(KaLoGetParam_i64(board_, kCmdBufferStartPointer, &start), ERR_NONE);
    // The buffer's address arrives as an integer and is dereferenced only when it is nonzero and
    // enough scans are there.
    if (available >= static_cast<int>(kScans) && start != 0) {
        const auto* data = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(start));
        for (const pugi::xpath_node& found : scan.select_nodes("Channel[@type='Analog']")) {
            const uint32_t channel = found.node().attribute("index").as_uint();
            const pugi::xml_node sample = found.node().child("Sample");
            const uint32_t size = sample.attribute("size").as_uint();
            std::vector<uint32_t> acquired(kScans);
            std::vector<uint32_t> wave(kScans);
            for (uint32_t k = 0; k < kScans; ++k) {
                acquired[k] = sampleBits(data + static_cast<size_t>(k) * static_cast<size_t>(scanBytes),
                                         sample.attribute("offset").as_uint(), size);
                // The expected value depends on channel, rate, scan number and sample size alone,
                // so scan 0 of the buffer must be the first scan acquired; a shift by one scan
                // would show as a mismatch.
                wave[k] = driver_test::simulatedWave(channel, rate, k, size);
            }
            EXPECT_EQ(acquired, wave) << "AI" << channel;
        }
    } else {
        // Not fatal, so the acquisition is still stopped and the clock uninstalled below before
        // the next board runs.
        ADD_FAILURE() << available << " scans of " << kScans;
    }
    EXPECT_EQ(KaLoSetParam_i32(board_, kCmdStopAcquisition, 0), ERR_NONE);
    ai_check_sim::SteppedAcqClock::uninstall();
}

// A frame written on channel 0 of the board's CAN or CAN-FD channels, and whether it came
// back within the time a loaded machine needs.
bool echoed(int board, std::vector<uint8_t>& frame, uint32_t identifier, bool fd)
{
    int sent = 0;
    // The frame's layout must match fd, since the cast hides its type: a CAN-FD frame goes through
    // KaLoWriteCANEx and a CAN frame through KaLoWriteCAN. Both kinds are read back by the same
    // call below.
    const int written = fd ? KaLoWriteCANEx(board, reinterpret_cast<PBOARD_CAN_FD_FRAME>(frame.data()), 1, &sent)
                           : KaLoWriteCAN(board, reinterpret_cast<PBOARD_CAN_FRAME>(frame.data()), 1, &sent);
    EXPECT_EQ(written, ERR_NONE);
    EXPECT_EQ(sent, 1);
    std::vector<uint8_t> records(kReadRecords * kFrameRecordBytes);
    // Real time, not the stepped clock: the loop polls every 5 ms and gives up after 30 seconds,
    // while a read error ends it at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        int count = 0;
        if (KaLoReadCANNg(board, reinterpret_cast<PBOARD_CAN_FD_FRAME_NG>(records.data()), kReadRecords, &count) != ERR_NONE)
            return false;
        for (int i = 0; i < count; ++i) {
            uint32_t id = 0;
            // The identifier lies 4 bytes into each record, so record 2 has it at 2 * 104 + 4 =
            // 212. Records with another identifier are passed over.
            std::memcpy(&id, records.data() + static_cast<size_t>(i) * kFrameRecordBytes + 4, sizeof id);
            if (id == identifier)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Writes four bytes in the machine's byte order without a bounds check; offset + 4 must not exceed
// the frame's size.
void put32(std::vector<uint8_t>& frame, size_t offset, uint32_t value)
{
    std::memcpy(frame.data() + offset, &value, sizeof value);
}

TEST_P(DefaultNode, LoopsItsBusFramesBack)
{
    const QorinChannelCounts& counts = board().getDeviceRecord()->m_channel_counts;
    if (counts.can == 0 && counts.canfd == 0)
        GTEST_SKIP() << "no CAN or CAN-FD channels";
    // A board with both kinds of channel is tested on CAN-FD only. The choice also decides the
    // channel's name, its loopback item, the update command and the frame's layout.
    const bool fd = counts.canfd > 0;
    const std::string channel = target(board_, fd ? "CANFD0" : "CAN0");
    ASSERT_EQ(KaLoOpenCAN(board_), ERR_NONE);
    EXPECT_EQ(setText(channel, "used", "True"), ERR_NONE);
    EXPECT_EQ(setText(channel, fd ? "TxSelfAcknowledge" : "loopback", "True"), ERR_NONE);
    // The bus parameters set above are applied by their own command before the full update, and
    // both come before acquisition and the bus start.
    EXPECT_EQ(KaLoSetParam_i32(board_, fd ? kCmdUpdateParamCanFd : kCmdUpdateParamCan, 0), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(board_, kCmdUpdateParamAll, 0), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(board_, kCmdStartAcquisition, 0), ERR_NONE);
    EXPECT_EQ(KaLoStartCAN(board_, 0), ERR_NONE);
    std::vector<uint8_t> frame(fd ? kFrameRecordBytes : 48);
    put32(frame, 4, 0x2A5); // identifier
    put32(frame, 8, 8);     // data bytes
    // The payload is 0xA0 to 0xA7, at byte 40 of a CAN-FD frame and byte 12 of a CAN frame. Only
    // the identifier is compared on return.
    for (size_t i = 0; i < 8; ++i)
        frame[(fd ? 40 : 12) + i] = static_cast<uint8_t>(0xA0 + i);
    EXPECT_TRUE(echoed(board_, frame, 0x2A5, fd));
    EXPECT_EQ(KaLoStopCAN(board_, 0), ERR_NONE);
    EXPECT_EQ(KaLoCloseCAN(board_), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(board_, kCmdStopAcquisition, 0), ERR_NONE);
}

// A board whose AI0 takes a sensor with TEDS: the simulated board carries an SNX adapter there,
// a DS2430A (family code 14).
TEST_P(DefaultNode, IdentifiesTheSensorOnItsTedsChannel)
{
    // The XPath looks for the feature in the first two entries, ID0 and ID1, of AI0's mode
    // features.
    if (!properties().select_node("ChannelProperties/AI0/Mode/ChannelFeatures[ID0='SupportTEDS' or ID1='SupportTEDS']"))
        GTEST_SKIP() << "AI0 takes no sensor with TEDS";
    int result = -1;
    const std::string rom = getText(target(board_, "AI0"), "TedsType", &result);
    EXPECT_EQ(result, ERR_NONE);
    // An empty answer gives an empty substring and fails the comparison without throwing.
    EXPECT_EQ(rom.substr(0, 2), "14") << rom;
}

std::string boardName(const ::testing::TestParamInfo<int>& info)
{
    return "Board" + std::to_string(info.param);
}

// The range excludes its upper end, so three boards give 0, 1 and 2. The count is taken when the
// tests are registered, before the suite's set-up, and so cannot come from the started driver.
INSTANTIATE_TEST_SUITE_P(Configured, DefaultNode, ::testing::Range(0, driver_test::DriverEnvironment::configuredBoards()),
                         boardName);

} // namespace default_node_public_path
