#include "qorin_api/top_level_api/e2prom/e2prom_access_store.h"
#include "qorin_api/top_level_api/e2prom/e2prom_data_functions.h"
#include "qorin_api/top_level_api/e2prom/e2prom_mgr.h"
#include "qorin_api/top_level_api/e2prom/e2prom_stream_from_xml.h"
#include "qorin_api/top_level_api/e2prom/e2prom_stream_zip.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/log_test_support.h"
#include "e2prom_test_support.h"
#include "sim_e2prom_bus.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <regex>

namespace e2prom_data_functions_test {

using e2prom_test::bufferOf;
using e2prom_test::bytesOf;
using e2prom_test::primaryHeader;

const std::string kText = "<BoardInfo><SerialNumber>0012ab7F</SerialNumber></BoardInfo>";

// An image of the text zipped behind a version-1 header with that serial.
std::vector<uint8_t> imageOf(const std::string& text, const std::string& serial, bool v2 = false)
{
    const auto zip = zipE2PromStream(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    auto bytes = primaryHeader(static_cast<uint32_t>(zip->size()), serial, v2, 0x3000);
    const auto raw = bytesOf(*zip);
    if (!v2)
        bytes.resize(24 + 8, 0);
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    return bytes;
}

std::string textOf(const uni::Buffer& buffer)
{
    return buffer.size() == 0 ? std::string() : std::string(reinterpret_cast<const char*>(buffer.data()));
}

// Two simulated boards: the images go through their real EEPROM chips.
class E2PromDataFunctions : public e2prom_test::SimE2PromTest {
protected:
    E2PromDataFunctions()
    {
        // The manager's creation empties the board count: first.
        QorinBoardMgr::CreateInstance();
        setUpSimulatedBoards({TAT_CAN, TAT_CAN});
    }
    ~E2PromDataFunctions() override { QorinBoardMgr::DestroyInstance(); }

    QorinBoard& board(int n) { return *QorinBoardMgr::instance()->getBoard(n); }
    int traffic() const { return bus.writes + bus.reads; }
};

TEST_F(E2PromDataFunctions, HeaderCheckOfBinStreams)
{
    std::string serial;
    EXPECT_EQ(DevCheckEepromHeader(0, nullptr, kConE2PromChannel, nullptr, 0, serial), ERR_PARAM_INVALID);
    EXPECT_EQ(traffic(), 0);

    const auto header = primaryHeader(0x1234, "0012ab7F", false);
    int size = 7;
    EXPECT_EQ(DevCheckEepromHeader(0, &size, 0, reinterpret_cast<const char*>(header.data()), 23, serial), -10);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(DevCheckEepromHeader(0, &size, 0, reinterpret_cast<const char*>(header.data()), 24, serial), 0);
    EXPECT_EQ(size, 0x1234);
    EXPECT_EQ(serial, "0012ab7F");

    auto bad = header;
    bad[0] = 'X';
    EXPECT_EQ(DevCheckEepromHeader(0, &size, 0, reinterpret_cast<const char*>(bad.data()), 32, serial),
              ERR_INTERNAL_ERROR);
}

TEST_F(E2PromDataFunctions, ReadStoresTheConnectorHeaderSerialOnlyForKindTwo)
{
    const auto image = imageOf(kText, "0012ab7F");
    for (const int kind : {1, 2}) {
        board(0).setHeaderSerial("");
        auto out = std::make_shared<uni::ManagedBuffer>();
        ASSERT_EQ(DevReadEepromXmlFile(0, kind, out, 0, reinterpret_cast<const char*>(image.data()), image.size()),
                  0);
        EXPECT_EQ(textOf(*out), kText);
        EXPECT_EQ(out->size(), kText.size() + 1);
        EXPECT_EQ(board(0).getHeaderSerial(), kind == 2 ? "0012ab7F" : "");
    }
}

TEST_F(E2PromDataFunctions, VersionTwoImageYieldsItsFirstStream)
{
    const auto image = imageOf(kText, "00000001", true);
    auto out = std::make_shared<uni::ManagedBuffer>();
    ASSERT_EQ(DevReadEepromXmlFile(0, 1, out, 0, reinterpret_cast<const char*>(image.data()), image.size()), 0);
    EXPECT_EQ(textOf(*out), kText);
}

TEST_F(E2PromDataFunctions, ReadFailuresByStep)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
        size_t length; // of the stream handed in
        int expected;
    };
    auto valid = imageOf(kText, "0012ab7F");
    auto zeroSize = primaryHeader(0, "", false);
    auto broken = valid;
    broken[40] ^= 0xFF;
    broken[41] ^= 0xFF;
    broken[42] ^= 0xFF;
    std::vector<uint8_t> notZip = primaryHeader(8, "", false);
    notZip.resize(40, 'x');
    const std::vector<Case> cases = {
        {"short header", valid, 20, -10},
        // The header promises more than the stream holds: nothing read past its end.
        {"size past the stream", valid, valid.size() - 1, -12},
        {"zero size", zeroSize, zeroSize.size(), -15},
        {"not a zip", notZip, notZip.size(), -15},
    };
    for (const Case& c : cases) {
        auto out = std::make_shared<uni::ManagedBuffer>();
        EXPECT_EQ(DevReadEepromXmlFile(0, 2, out, 0, reinterpret_cast<const char*>(c.image.data()), c.length),
                  c.expected)
            << c.name;
    }
}

// The simulator's chips start blank: on simulated boards a chip without an image is how a board
// starts; an image handed in whose header does not check is still an error.
TEST_F(E2PromDataFunctions, ABlankChipOfASimulatedBoardIsNoErrorAStreamWithABadHeaderIs)
{
    log_test::LogEnvironment logs;
    const std::filesystem::path devLog = logs.dir.path() / "dev.log";
    log_test::setUp({}, 0, devLog, 0);
    uni::log::setLogLevel(uni::log::LogDeveloperDebug);
    const bool wasSimulated = simulationActive.exchange(true);
    auto out = std::make_shared<uni::ManagedBuffer>();
    EXPECT_EQ(DevReadEepromXmlFile(1, 2, out, kConE2PromChannel, nullptr, 0), -10);
    auto bad = imageOf(kText, "0012ab7F");
    bad[0] = 'X';
    EXPECT_EQ(DevReadEepromXmlFile(1, 2, out, 0, reinterpret_cast<const char*>(bad.data()), bad.size()), -10);
    simulationActive = wasSimulated;
    uni::log::flush();
    std::vector<std::string> logged;
    for (const log_test::LogLine& line : log_test::readLog(devLog))
        if (line.message.find("EEPROM") != std::string::npos)
            logged.push_back(line.level + " " + line.message);
    EXPECT_EQ(logged, (std::vector<std::string> {
                          "D Entering DevReadEepromXmlFile( int nBoardNo = 1,) : No image in the simulated EEPROM",
                          "E Entering DevReadEepromXmlFile( int nBoardNo = 1,) : Check EEPROM Header Error!"}));
}

TEST_F(E2PromDataFunctions, ReadsEachKindFromItsOwnChip)
{
    preload(1, kConE2PromChannel, imageOf(kText, "0012ab7F"));
    const std::string baseText = "<BaseBoard/>";
    preload(1, kBaseE2PromChannel, imageOf(baseText, "00000001"));
    auto out = std::make_shared<uni::ManagedBuffer>();
    ASSERT_EQ(DevReadEepromXmlFile(1, 2, out, kConE2PromChannel, nullptr, 0), 0);
    EXPECT_EQ(textOf(*out), kText);
    EXPECT_EQ(board(1).getHeaderSerial(), "0012ab7F");
    auto base = std::make_shared<uni::ManagedBuffer>();
    ASSERT_EQ(DevReadEepromXmlFile(1, 1, base, kBaseE2PromChannel, nullptr, 0), 0);
    EXPECT_EQ(textOf(*base), baseText);
    // Board 0's chips are blank.
    EXPECT_EQ(DevReadEepromXmlFile(0, 2, std::make_shared<uni::ManagedBuffer>(), kConE2PromChannel, nullptr, 0), -10);
}

TEST_F(E2PromDataFunctions, ReadOverTheBusStaysWithinTheChannelsCapacity)
{
    // A header size beyond the channel's capacity fails before any allocation or data read.
    preload(0, kConE2PromChannel, primaryHeader(0x1000 - 31, "", false));
    auto none = std::make_shared<uni::ManagedBuffer>();
    EXPECT_EQ(DevReadEepromXmlFile(0, 2, none, kConE2PromChannel, nullptr, 0), -12);
    EXPECT_EQ(bus.reads, 24); // the header only

    // The largest size that fits passes the bound and reaches the unzip step.
    preload(0, kConE2PromChannel, primaryHeader(0x1000 - 32, "", false));
    EXPECT_EQ(DevReadEepromXmlFile(0, 2, std::make_shared<uni::ManagedBuffer>(), kConE2PromChannel, nullptr, 0),
              -15);

    // A bus that fails every read: six attempts at the header, then the header error.
    bus.failReads = true;
    bus.reads = 0;
    EXPECT_EQ(DevReadEepromXmlFile(0, 2, std::make_shared<uni::ManagedBuffer>(), kConE2PromChannel, nullptr, 0), -10);
    EXPECT_EQ(bus.reads, 6);
}

TEST_F(E2PromDataFunctions, UnzipTakesTheSingleEntryWhateverItsName)
{
    const auto zip = zipE2PromStream(reinterpret_cast<const uint8_t*>(kText.data()), kText.size(), "other.xml");
    auto out = std::make_shared<uni::ManagedBuffer>();
    ASSERT_EQ(DevUnzipEepromXmlStream(zip, out), 0);
    EXPECT_EQ(textOf(*out), kText);
    EXPECT_EQ(DevUnzipEepromXmlStream(nullptr, out), ERR_INTERNAL_ERROR);
}

// A chip that never acknowledges its write address byte.
std::optional<uint32_t> refuseStarts(uint8_t byte, I2cWriteForm form)
{
    if (byte == kE2PromWriteAddressByte && form == I2cWriteForm::startNoStop)
        return ApiFailed;
    return std::nullopt;
}

TEST_F(E2PromDataFunctions, WriteTriesFiveTimesOverTheBusAndReturnsTheLastAnswer)
{
    int starts = 0;
    bus.onWrite = [&starts](uint8_t byte, I2cWriteForm form) {
        starts += byte == kE2PromWriteAddressByte && form == I2cWriteForm::startNoStop;
        return refuseStarts(byte, form);
    };
    EXPECT_EQ(writeConEEPromStream(0, bufferOf(imageOf(kText, "0012ab7F"))), ERROR_E2PROM_I2C_ERROR);
    // Five image attempts, each of five attempts of the page writer.
    EXPECT_EQ(starts, 25);
}

TEST_F(E2PromDataFunctions, WriteThatSucceedsOnALaterAttemptStoresTheWholeImage)
{
    int refused = 0;
    bus.onWrite = [&refused](uint8_t byte, I2cWriteForm form) -> std::optional<uint32_t> {
        // The first image attempt fails in all its page-writer attempts.
        if (refused < 5 && refuseStarts(byte, form)) {
            ++refused;
            return ApiFailed;
        }
        return std::nullopt;
    };
    const auto bytes = imageOf(kText, "0012ab7F");
    ASSERT_EQ(writeBaseEEPromStream(1, bufferOf(bytes)), 0);
    EXPECT_EQ(refused, 5);
    EXPECT_EQ(readChip(1, kBaseE2PromChannel, bytes.size()), bytes);
}

TEST_F(E2PromDataFunctions, WriteStoresTheImageAtOffsetZeroOfTheKindsChip)
{
    const auto bytes = imageOf(kText, "0012ab7F");
    ASSERT_EQ(writeConEEPromStream(0, bufferOf(bytes)), 0);
    EXPECT_EQ(readChip(0, kConE2PromChannel, bytes.size()), bytes);
    EXPECT_NE(readChip(0, kBaseE2PromChannel, bytes.size()), bytes);
    auto out = std::make_shared<uni::ManagedBuffer>();
    ASSERT_EQ(DevReadEepromXmlFile(0, 2, out, kConE2PromChannel, nullptr, 0), 0);
    EXPECT_EQ(textOf(*out), kText);

    // An image larger than the EEPROM: the size answer, five times, without bus traffic.
    bus.writes = 0;
    EXPECT_EQ(writeConEEPromStream(0, bufferOf(std::vector<uint8_t>(0x1001, 1))), ERROR_E2PROM_SIZE);
    EXPECT_EQ(bus.writes, 0);
}

TEST_F(E2PromDataFunctions, WriteArgumentChecks)
{
    const auto image = bufferOf(std::vector<uint8_t>(40, 1));
    EXPECT_EQ(writeEEPromStream(0, 3, image), -1);
    EXPECT_EQ(writeEEPromStream(0, 1, nullptr), ERR_PARAM_INVALID);
    EXPECT_EQ(writeEEPromStream(2, 1, image), ERR_INVALID_BOARD_NO);
    EXPECT_EQ(writeEEPromStream(-1, 1, image), ERR_INVALID_BOARD_NO);
    EXPECT_EQ(DevWriteEEPromStream(2, kBaseE2PromChannel, image), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(traffic(), 0);
    deviceTable().count = 0;
    EXPECT_EQ(writeEEPromStream(0, 1, image), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(DevWriteEEPromStream(0, kBaseE2PromChannel, image), ERR_BOARD_NO_NOT_VALID);
}

TEST_F(E2PromDataFunctions, EraseAnswersZeroOrEraseFailed)
{
    EXPECT_EQ(eraseEEPROM(2, 1), ERR_INVALID_BOARD_NO);
    EXPECT_EQ(eraseEEPROM(0, 1), 0); // no manager
    auto mgr = std::make_shared<E2PromMgrBaseE2Prom>();
    board(0).setE2PromMgr(mgr);
    EXPECT_EQ(eraseEEPROM(0, 1), ERROR_EEPROM_ERASE_FAILED); // no backend to erase
    ASSERT_TRUE(mgr->init(0, std::make_shared<E2PromAccess_Sim>()));
    EXPECT_EQ(eraseEEPROM(0, 1), 0);
    EXPECT_EQ(destroyEEPROM(0, 1), 0);
    deviceTable().count = 0;
    EXPECT_EQ(destroyEEPROM(0, 1), ERR_BOARD_NOT_FOUND);
}

// --- images from XML documents ---

TEST_F(E2PromDataFunctions, ImageHeaderOfAZipIsGolden)
{
    auto doc = std::make_shared<pugi::xml_document>();
    doc->load_string("<E><BoardInfo><SerialNumber>AB12C</SerialNumber></BoardInfo></E>");
    board(0).setConEepromXml(doc, 4);
    std::vector<uint8_t> zip(1234);
    for (size_t i = 0; i < zip.size(); ++i)
        zip[i] = static_cast<uint8_t>(i * 7);
    auto out = std::make_shared<uni::ManagedBuffer>();
    ASSERT_EQ(_generateBinStreamFromZip(0, 2, *bufferOf(zip), out), 0);
    ASSERT_EQ(out->size(), 1266u);
    const std::vector<uint8_t> golden = {'Z', 'O', 'R', 'V', 'A', 'T', 'E', 'K', '-', 'P', 'X',
                                         'I', 0,   0,   4,   0xD2, 'A', 'B', '1', '2', 'C', 0,
                                         0,   0,   0,   0,   0,   0,    0,   0,   0,   0};
    const auto bytes = bytesOf(*out);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 32), golden);
    EXPECT_TRUE(std::equal(zip.begin(), zip.end(), bytes.begin() + 32));
    // Kind 1 takes the base document's serial: none here.
    auto base = std::make_shared<uni::ManagedBuffer>();
    ASSERT_EQ(_generateBinStreamFromZip(0, 1, *bufferOf(zip), base), 0);
    EXPECT_EQ(base->data()[16], 0);

    EXPECT_EQ(_generateBinStreamFromZip(0, 2, *bufferOf(std::vector<uint8_t>()), std::make_shared<uni::ManagedBuffer>()),
              -301);
    EXPECT_EQ(_generateBinStreamFromZip(0, 2, *bufferOf(zip), out), -304); // already holds memory
}

TEST_F(E2PromDataFunctions, DocumentImageRoundTripsWithoutItsSourceElement)
{
    pugi::xml_document doc;
    doc.load_string("<E><Source>E2PROM</Source><BoardInfo><SerialNumber>1</SerialNumber></BoardInfo></E>");
    auto image = std::make_shared<uni::ManagedBuffer>();
    ASSERT_EQ(generateEEPromStreamFromXml(0, 2, doc, image), 0);
    EXPECT_FALSE(doc.document_element().child("Source"));
    auto out = std::make_shared<uni::ManagedBuffer>();
    ASSERT_EQ(DevReadEepromXmlFile(0, 2, out, 0, reinterpret_cast<const char*>(image->data()), image->size()), 0);
    EXPECT_EQ(textOf(*out), "<E><BoardInfo><SerialNumber>1</SerialNumber></BoardInfo></E>");

    // The single entry is named after the board with twelve random digits.
    const std::vector<uint8_t> bytes = bytesOf(*image);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data() + 32, bytes.size() - 32, 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(zip_get_num_entries(archive, 0), 1);
    const std::string name = zip_get_name(archive, 0, 0);
    zip_discard(archive);
    zip_error_fini(&error);
    EXPECT_TRUE(std::regex_match(name, std::regex("[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}\\.xml"))) << name;
    EXPECT_NE(uniqueE2PromEntryName("X"), uniqueE2PromEntryName("X"));
    EXPECT_EQ(e2promImageName(5), "QORIN_UNKNOWN");
}

TEST_F(E2PromDataFunctions, DocumentImageFailures)
{
    pugi::xml_document empty;
    auto out = std::make_shared<uni::ManagedBuffer>();
    EXPECT_EQ(generateEEPromStreamFromXml(0, 2, empty, out), -201);
    EXPECT_EQ(out->size(), 0u);
    pugi::xml_document doc;
    doc.load_string("<E><Source>x</Source></E>");
    EXPECT_EQ(generateEEPromStreamFromXml(2, 2, doc, out), ERR_INVALID_BOARD_NO);
    deviceTable().count = 0;
    EXPECT_EQ(generateEEPromStreamFromXml(0, 2, doc, out), ERR_BOARD_NOT_FOUND);
}

} // namespace e2prom_data_functions_test
