/*
 * Checks E2PromHeader in both directions: parsing header bytes into version, serial number and
 * stream locations, and composing header blocks from sizes that were set. A version-1 image has a
 * primary header and one stream; version 2 adds an extended header near the end of the memory that
 * locates a second stream. Parsing goes from the primary header to the extended header's length
 * and then to its full content, and composing works out the stream offsets from the sizes and the
 * capacity. Byte-exact expectations fix the stored format, and the log is read back where the
 * messages matter.
 */
#include "qorin_api/top_level_api/e2prom/e2prom_header.h"

#include "e2prom_test_support.h"
#include "qorin_api/testing/log_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace e2prom_header_test {

using e2prom_test::bufferOf;
using e2prom_test::bytesOf;
using e2prom_test::extendedHeader;
using e2prom_test::primaryHeader;
using ::testing::Contains;
using ::testing::EndsWith;
using ::testing::IsEmpty;

// The base class supplies the log file devLog; SetUp directs the log there, so tests can compare
// what the parser reported.
class E2PromHeaderTest : public log_test::LogFiles {
protected:
    void SetUp() override
    {
        log_test::setUp("", 0, devLog, 0);
        uni::log::setLogLevel(4);
    }

    // The messages, without the exit lines of the traced functions that wrote them.
    std::vector<std::string> logged()
    {
        std::vector<std::string> lines = log_test::messages(devLog);
        std::erase_if(lines, [](const std::string& line) { return line.starts_with("... exiting"); });
        return lines;
    }

    E2PromHeader header;
};

TEST_F(E2PromHeaderTest, Version2PrimaryNeedsExtMarkAndVersionByte)
{
    // The arguments give the size of stream 0, the serial number, whether the extension mark is
    // present and the address of the extended header. Stream 0 starts at 32 in both versions.
    auto bytes = primaryHeader(100, "0012ab7F", true, 0x1FFC8);
    ASSERT_TRUE(header.ProcessPrimaryBinStream(bufferOf(bytes)));
    EXPECT_EQ(header.GetVersion(), 2);
    EXPECT_EQ(header.GetStreamCount(), 2u);
    EXPECT_TRUE(header.HasExtendedHeader());
    EXPECT_EQ(header.GetTag(), "ZORVATEK-PXI");
    EXPECT_EQ(header.GetSerialNumber(), "0012ab7F");
    ASSERT_EQ(header.GetFileCount(), 1u);
    EXPECT_EQ(header.GetFileInfo(0), packFileInfo({32, 100}));
    // The extended header is first read as its 8-byte start.
    EXPECT_EQ(header.GetExtendedHeaderLocation(0), packFileInfo({0x1FFC8, 8}));

    E2PromHeader other;
    // Byte 27 follows the three letters of the extension mark and holds the version. With 3
    // instead of 2 the mark no longer counts, and the header is taken as version 1 with its single
    // stream.
    bytes[27] = 3;
    ASSERT_TRUE(other.ProcessPrimaryBinStream(bufferOf(bytes)));
    EXPECT_EQ(other.GetVersion(), 1);
    EXPECT_EQ(other.GetStreamCount(), 1u);
    EXPECT_FALSE(other.HasExtendedHeader());
}

TEST_F(E2PromHeaderTest, ShortBufferWithExtMarkParsesAsVersion1)
{
    // Version 1 needs 24 bytes, and the extension takes bytes 24 to 31. At sizes 24 to 31 the
    // extension is cut off or missing, so the parser must fall back to version 1 and not read past
    // the buffer.
    for (size_t size = 24; size < 32; ++size) {
        E2PromHeader fresh;
        auto bytes = primaryHeader(100, "00000001", true, 0x1FFC8);
        bytes.resize(size);
        ASSERT_TRUE(fresh.ProcessPrimaryBinStream(bufferOf(bytes))) << size;
        EXPECT_EQ(fresh.GetVersion(), 1);
        EXPECT_EQ(fresh.GetFileCount(), 1u);
    }
}

TEST_F(E2PromHeaderTest, SerialTextOnlyFromEightHexDigits)
{
    // The serial field is accepted whole or not at all: one character outside 0-9, a-f and A-F,
    // such as the G or the space, gives an empty text while the header itself still parses. Letter
    // case is kept.
    const struct {
        const char* field;
        const char* expected;
    } cases[] = {{"0012ab7F", "0012ab7F"}, {"0012AB7G", ""}, {"0012 AB7", ""}, {"FFFFFFFF", "FFFFFFFF"}};
    for (const auto& c : cases) {
        E2PromHeader fresh;
        EXPECT_TRUE(fresh.ProcessPrimaryBinStream(bufferOf(primaryHeader(1, c.field, false))));
        EXPECT_EQ(fresh.GetSerialNumber(), c.expected) << c.field;
    }
}

TEST_F(E2PromHeaderTest, RefusedBuffersLeaveTheHeaderAsItWas)
{
    // 23 bytes is one short of the smallest header, and 32 zero bytes are long enough but carry no
    // tag. Each refusal logs its own message, in the order of the calls.
    EXPECT_FALSE(header.ProcessPrimaryBinStream(bufferOf(std::vector<uint8_t>(23, 0))));
    EXPECT_FALSE(header.ProcessPrimaryBinStream(bufferOf(std::vector<uint8_t>(32, 0))));
    EXPECT_EQ(header.GetVersion(), 0);
    EXPECT_EQ(header.GetFileCount(), 0u);
    const auto lines = logged();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], EndsWith("Headersize to small"));
    EXPECT_THAT(lines[1], EndsWith("Headerversion could not be determined"));
}

TEST_F(E2PromHeaderTest, KeptParserReadsBlankMemoryAsItIs)
{
    // The same object parses a good header first and then 32 bytes of 0xFF, which it takes
    // literally: stream 0 at 32 with size 0xFFFFFFFF. A true result is therefore no proof of a
    // written image, and callers have to check the sizes against the memory.
    ASSERT_TRUE(header.ProcessPrimaryBinStream(bufferOf(primaryHeader(100, "00000001", false))));
    ASSERT_TRUE(header.ProcessPrimaryBinStream(bufferOf(std::vector<uint8_t>(32, 0xFF))));
    EXPECT_EQ(header.GetTag(), std::string(12, '\xFF'));
    EXPECT_EQ(header.GetSerialNumber(), "");
    EXPECT_EQ(header.GetFileInfo(0), packFileInfo({32, 0xFFFFFFFF}));
}

TEST_F(E2PromHeaderTest, ExtendedHeaderIsReadInTwoSteps)
{
    ASSERT_TRUE(header.ProcessPrimaryBinStream(bufferOf(primaryHeader(100, "00000001", true, 0x1FFC8))));
    const auto extended = extendedHeader(164, 50);
    // The first 8 bytes hold the mark and the length, which is all that is needed to learn how
    // much to read next. ParseExtendedLength then changes the known location from 8 to 24 bytes
    // and reports this through changed.
    const std::vector<uint8_t> start(extended.begin(), extended.begin() + 8);
    bool changed = false;
    ASSERT_TRUE(header.ParseExtendedLength(*bufferOf(start), 0, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(header.GetExtendedHeaderLocation(0), packFileInfo({0x1FFC8, 24}));
    ASSERT_TRUE(header.ProcessExtendedBinStream(bufferOf(extended)));
    ASSERT_EQ(header.GetFileCount(), 2u);
    EXPECT_EQ(header.GetFileInfo(1), packFileInfo({164, 50}));
    EXPECT_EQ(header.GetExtendedHeaderLocation(1), 0u); // the chain ends
    // An index past the last stream returns 0 instead of failing, so callers have to look at the
    // count or treat 0 as no entry.
    EXPECT_EQ(header.GetFileInfo(2), 0u);
}

TEST_F(E2PromHeaderTest, MalformedExtendedHeadersFail)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Each case spoils one thing in an otherwise valid header. Byte 19 is the version byte of the
    // second mark, which starts at byte 16, and the 8-byte case ends before the stream entry that
    // its length word of 24 promises.
    auto badMark = extendedHeader(164, 50);
    badMark[19] = 1;
    auto shortOne = extendedHeader(164, 50);
    shortOne.resize(8);
    const Case cases[] = {
        {"length word 8", extendedHeader(164, 50, 8)},
        {"tail word not zero", extendedHeader(164, 50, 24, 1)},
        {"second mark", badMark},
        {"8 bytes", shortOne},
    };
    for (const Case& c : cases) {
        E2PromHeader fresh;
        ASSERT_TRUE(fresh.ProcessPrimaryBinStream(bufferOf(primaryHeader(100, "00000001", true, 0x1FFC8))));
        EXPECT_FALSE(fresh.ProcessExtendedBinStream(bufferOf(c.bytes))) << c.name;
        // A refused extended header must not leave a half-added stream, so only stream 0 from the
        // primary header remains.
        EXPECT_EQ(fresh.GetFileCount(), 1u) << c.name;
    }
    EXPECT_THAT(logged(), Contains(EndsWith("Error Parsing E2Prom Haeder")));

    E2PromHeader fresh;
    ASSERT_TRUE(fresh.ProcessPrimaryBinStream(bufferOf(primaryHeader(100, "00000001", true, 0x1FFC8))));
    bool changed = true;
    // The length step has its own refusals: a length of 0, an index for which no extended header
    // is known, and a first mark that does not match.
    auto zeroLength = extendedHeader(164, 50, 0);
    EXPECT_FALSE(fresh.ParseExtendedLength(*bufferOf(zeroLength), 0, changed));
    EXPECT_FALSE(fresh.ParseExtendedLength(*bufferOf(extendedHeader(164, 50)), 1, changed)); // no such location
    auto noMark = extendedHeader(164, 50);
    noMark[0] = 'X';
    EXPECT_FALSE(fresh.ParseExtendedLength(*bufferOf(noMark), 0, changed));
}

TEST_F(E2PromHeaderTest, Version1HeaderBytesAreGolden)
{
    header.SetVersion(1);
    // The serial field holds 8 characters, so the tail "-extra" must be cut off and not run into
    // the bytes behind it.
    header.SetSerialNumber("0012ab7F-extra");
    // Four different bytes make the byte order visible: the size is stored with its highest byte
    // first, as 01 02 03 04.
    header.SetFileSize(0, 0x01020304);
    std::vector<E2PromHeaderBlock> blocks;
    ASSERT_TRUE(header.CreateBinStreams(blocks, 0x20000));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].position, 0u);
    const std::vector<uint8_t> golden = {'Z', 'O', 'R', 'V', 'A', 'T', 'E', 'K', '-', 'P', 'X', 'I',
                                         0x01, 0x02, 0x03, 0x04, '0', '0', '1', '2', 'a', 'b', '7', 'F'};
    EXPECT_EQ(bytesOf(*blocks[0].buffer), golden);
    // The header takes 24 bytes, yet stream 0 is placed at 32, the same offset as in version 2.
    EXPECT_EQ(header.GetFileInfo(0), packFileInfo({32, 0x01020304}));
    EXPECT_EQ(header.GetTag(), "ZORVATEK-PXI");
}

TEST_F(E2PromHeaderTest, Version2HeaderBytesAreGolden)
{
    header.SetVersion(2);
    // A serial number shorter than 8 characters is filled up with zero bytes, as the golden bytes
    // show.
    header.SetSerialNumber("AB12");
    header.SetFileSize(0, 100);
    header.SetFileSize(1, 0x0A0B);
    std::vector<E2PromHeaderBlock> blocks;
    ASSERT_TRUE(header.CreateBinStreams(blocks, 0x20000));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].position, 0u);
    // The extended header starts 56 bytes before the end of the capacity: 0x20000 - 56 = 0x1FFC8.
    // The primary header stores the same value in its last four bytes.
    EXPECT_EQ(blocks[1].position, 0x1FFC8u);
    const std::vector<uint8_t> primary = {'Z', 'O', 'R', 'V', 'A', 'T', 'E', 'K', '-', 'P', 'X', 'I', 0, 0, 0, 100,
                                          'A', 'B', '1', '2', 0, 0, 0, 0, 'E', 'X', 'T', 2, 0, 0x01, 0xFF, 0xC8};
    // Stream 1 starts at 64 plus the size of stream 0, here 64 + 100 = 164. The word after the
    // second mark is the address of a next extended header, and 0 ends the chain.
    const std::vector<uint8_t> extended = {'E', 'X', 'T', 2, 0, 0, 0, 24, 0, 0, 0, 164, 0, 0, 0x0A, 0x0B,
                                           'E', 'X', 'T', 2, 0, 0, 0, 0};
    EXPECT_EQ(bytesOf(*blocks[0].buffer), primary);
    EXPECT_EQ(bytesOf(*blocks[1].buffer), extended);
    EXPECT_EQ(header.GetFileInfo(1), packFileInfo({164, 0x0A0B}));
    EXPECT_EQ(header.GetStreamCount(), 2u);

    // What was composed parses back.
    E2PromHeader reader;
    ASSERT_TRUE(reader.ProcessPrimaryBinStream(blocks[0].buffer));
    bool changed = false;
    ASSERT_TRUE(reader.ParseExtendedLength(*blocks[1].buffer, 0, changed));
    ASSERT_TRUE(reader.ProcessExtendedBinStream(blocks[1].buffer));
    EXPECT_EQ(reader.GetFileInfo(0), packFileInfo({32, 100}));
    EXPECT_EQ(reader.GetFileInfo(1), packFileInfo({164, 0x0A0B}));
}

TEST_F(E2PromHeaderTest, Version2RefusesCapacitiesThatLeaveNoRoom)
{
    // The rule behind the cases is 64 + size0 + size1 <= capacity - 56. For 0x1000 and 0x1EF88 the
    // sum is exactly 0x1FFC8 and fits; one byte more does not. Capacities below 56 need care of
    // their own, since the unsigned subtraction would wrap to a huge limit.
    const struct {
        size_t capacity;
        uint32_t size0;
        uint32_t size1;
        bool ok;
    } cases[] = {
        {0, 10, 10, false},           // the extended header would land on the primary one
        {55, 0, 0, false},            //
        {64 + 56, 0, 0, true},        // both streams empty: stream 1 ends right at the extended header
        {64 + 56, 0, 1, false},       // one byte into it
        {0x20000, 0x1000, 0x1EF88, true},
        {0x20000, 0x1000, 0x1EF89, false},
    };
    for (const auto& c : cases) {
        E2PromHeader fresh;
        fresh.SetVersion(2);
        fresh.SetFileSize(0, c.size0);
        fresh.SetFileSize(1, c.size1);
        std::vector<E2PromHeaderBlock> blocks;
        EXPECT_EQ(fresh.CreateBinStreams(blocks, c.capacity), c.ok) << c.capacity << " " << c.size1;
    }
}

TEST_F(E2PromHeaderTest, FileCountMustMatchTheVersion)
{
    std::vector<E2PromHeaderBlock> blocks;
    header.SetVersion(1);
    // Setting index 1 makes the list two entries long, one more than version 1 allows. The second
    // header has the opposite mismatch, one entry for version 2.
    header.SetFileSize(1, 10);
    EXPECT_FALSE(header.CreateBinStreams(blocks, 0x20000));
    E2PromHeader single;
    single.SetVersion(2);
    single.SetFileSize(0, 10);
    EXPECT_FALSE(single.CreateBinStreams(blocks, 0x20000));
    const auto afterMismatch = logged();
    EXPECT_EQ(std::count_if(afterMismatch.begin(), afterMismatch.end(),
                            [](const std::string& line) { return line.ends_with("Error Creating E2Prom Haeder"); }),
              2);

    E2PromHeader none;
    none.SetFileSize(0, 10);
    EXPECT_FALSE(none.CreateBinStreams(blocks, 0x20000));
    EXPECT_EQ(logged().size(), afterMismatch.size()); // version 0: no message
}

TEST_F(E2PromHeaderTest, SetFileSizeGrowsTheList)
{
    // Setting index 2 first fills entries 0 and 1 with zeros. The offset stays 0 here because
    // offsets are worked out in CreateBinStreams, not when a size is set.
    header.SetFileSize(2, 7);
    ASSERT_EQ(header.GetFileCount(), 3u);
    EXPECT_EQ(header.GetFileInfo(0), 0u);
    EXPECT_EQ(header.GetFileInfo(2), packFileInfo({0, 7}));
    EXPECT_EQ(unpackFileInfo(packFileInfo({5, 9})).size, 9u);
    EXPECT_THAT(logged(), IsEmpty());
}

} // namespace e2prom_header_test
