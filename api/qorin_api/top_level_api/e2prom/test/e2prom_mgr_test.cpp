/*
 * Drives E2PromMgrBaseE2Prom over a store in memory that records reads and writes and can be told
 * to fail. Text set as XML streams is zipped into raw streams and written together with the
 * headers; reading takes the opposite way, from headers to raw streams to text. Zipping and
 * unzipping are separate calls, so a test has to zip before it writes and unzip after it reads.
 * The recorded offsets and lengths show the order of the accesses and that bad header values cause
 * no access outside the store.
 */
#include "qorin_api/top_level_api/e2prom/e2prom_mgr.h"

#include "e2prom_test_support.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/recording_e2prom_store.h"
#include "qorin_api/top_level_api/e2prom/e2prom_access_store.h"
#include "qorin_api/top_level_api/e2prom/e2prom_stream_zip.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace e2prom_mgr_test {

using e2prom_test::bufferOf;
using e2prom_test::extendedHeader;
using e2prom_test::primaryHeader;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using qn_testing::RecordingE2PromStore;

// Zips the text without its terminating zero, which gives stream bytes that the manager can unzip
// again.
std::vector<uint8_t> zipped(const std::string& text)
{
    const auto raw = zipE2PromStream(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return e2prom_test::bytesOf(*raw);
}

constexpr size_t kCapacity = 0x20000;
// The address at which a version-2 extended header sits in a store of this size: 0x20000 - 56 =
// 0x1FFC8.
constexpr uint32_t kExtendedAt = kCapacity - 56;

class E2PromMgrTest : public log_test::LogFiles {
protected:
    // Binds the manager to the recording store, so each test starts with a fresh pair. The log
    // goes to devLog for the test that reads the messages.
    void SetUp() override
    {
        log_test::setUp("", 0, devLog, 0);
        uni::log::setLogLevel(4);
        ASSERT_TRUE(manager->init(3, store));
    }

    // A version-2 image with the given stream bytes, as a writer would lay it out.
    void putVersion2(const std::vector<uint8_t>& s0, const std::vector<uint8_t>& s1, uint32_t extendedAt = kExtendedAt)
    {
        store->put(0, primaryHeader(static_cast<uint32_t>(s0.size()), "0000ABCD", true, extendedAt));
        store->put(32, s0);
        const uint32_t offset1 = static_cast<uint32_t>(64 + s0.size());
        store->put(offset1, s1);
        store->put(kExtendedAt, extendedHeader(offset1, static_cast<uint32_t>(s1.size())));
    }

    // Two small documents in a version-2 image the manager writes whole.
    void writeWholeImage()
    {
        manager->setHeaderVersion(2);
        manager->setSerialNumber("0012AB7F");
        manager->setXmlStream(0, "<Board><BoardInfo/></Board>");
        manager->setXmlStream(1, "<Board><SelfCal/></Board>");
        ASSERT_TRUE(manager->zipToRawStreams());
        ASSERT_TRUE(manager->writeE2Prom());
    }

    std::shared_ptr<RecordingE2PromStore> store = std::make_shared<RecordingE2PromStore>(kCapacity);
    std::shared_ptr<E2PromMgrBaseE2Prom> manager = std::make_shared<E2PromMgrBaseE2Prom>();
};

TEST_F(E2PromMgrTest, InitPassesTheFixedBackendSettings)
{
    EXPECT_EQ(store->initArgs, (std::vector<uint32_t> {3, 0x50, 0x2000000, 0x4000}));
    // Binding to a null store is refused and leaves the earlier binding in place, as the next line
    // checks.
    EXPECT_FALSE(manager->init(1, nullptr));
    EXPECT_EQ(manager->getAccess(), store);
    EXPECT_EQ(manager->getAccessRetryCount(), 3);
    EXPECT_EQ(manager->getCapacity(), kCapacity);
    // The capacity is 0 when the store is not valid or none is bound. The manager without a store
    // must answer all these calls with failure or 0 and not touch a null access object.
    store->valid = false;
    EXPECT_EQ(manager->getCapacity(), 0u);
    E2PromMgrBaseE2Prom unbound;
    EXPECT_FALSE(unbound.readE2Prom());
    EXPECT_EQ(unbound.getCapacity(), 0u);
    EXPECT_EQ(unbound.getAccessRetryCount(), 0);
    EXPECT_FALSE(unbound.eraseE2Prom(1));
}

TEST_F(E2PromMgrTest, ReadsVersion1And2Images)
{
    // Only the header is put into the store. Reading does not unzip, so the content of the 1000
    // stream bytes does not matter, and getBytesRead counts stream bytes without the headers.
    store->put(0, primaryHeader(1000, "00000001", false));
    ASSERT_TRUE(manager->readE2Prom());
    EXPECT_EQ(manager->rawStreams().size(), 1u);
    EXPECT_EQ(manager->getHeaderVersion(), 1);
    EXPECT_EQ(manager->getBytesRead(), 1000u);

    putVersion2(std::vector<uint8_t>(1000, 1), std::vector<uint8_t>(200, 2));
    // Clears the record of the version-1 read, so that the list below holds the accesses of one
    // version-2 read.
    store->reads.clear();
    ASSERT_TRUE(manager->readE2Prom());
    ASSERT_EQ(manager->rawStreams().size(), 2u);
    EXPECT_EQ(manager->rawStreams()[1]->data()[0], 2);
    EXPECT_EQ(manager->getBytesRead(), 1200u);
    EXPECT_EQ(manager->getSerialNumber(), "0000ABCD");
    // Primary, the extended header's start, then all of it, then the streams.
    EXPECT_THAT(store->reads, ElementsAre(std::pair<size_t, size_t>(0, 32), std::pair<size_t, size_t>(kExtendedAt, 8),
                                          std::pair<size_t, size_t>(kExtendedAt, 24),
                                          std::pair<size_t, size_t>(32, 1000),
                                          std::pair<size_t, size_t>(1064, 200)));

    // An extended header address of 0 means that there is none: the read succeeds with stream 0
    // alone, although a valid extended header is still in the store.
    putVersion2(std::vector<uint8_t>(1000, 1), std::vector<uint8_t>(200, 2), 0);
    ASSERT_TRUE(manager->readE2Prom());
    EXPECT_EQ(manager->rawStreams().size(), 1u);
}

TEST_F(E2PromMgrTest, FailedStreamReadKeepsWhatWasRead)
{
    putVersion2(std::vector<uint8_t>(1000, 1), std::vector<uint8_t>(200, 2));
    // 1064 is where stream 1 starts (64 + 1000), so both headers and stream 0 are read before the
    // failure. The result is false, but stream 0 and its byte count stay available.
    store->failReadAt = 1064;
    EXPECT_FALSE(manager->readE2Prom());
    EXPECT_EQ(manager->getBytesRead(), 1000u);
    EXPECT_EQ(manager->rawStreams().size(), 1u);
}

TEST_F(E2PromMgrTest, MemoryWithoutMagicFailsWithHeaderMessages)
{
    EXPECT_FALSE(manager->readE2Prom());
    auto lines = log_test::messages(devLog);
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("... exiting"); });
    // The parser logs its reason first and the manager then adds its own line, so the last two
    // messages are compared in that order.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_THAT(lines[lines.size() - 2], EndsWith("Headerversion could not be determined"));
    EXPECT_THAT(lines.back(), EndsWith("Error Reading E2Prom Header"));
}

// Sizes and offsets from the header must lie inside the store before anything is read.
TEST_F(E2PromMgrTest, HeaderValuesOutsideTheStoreFailTheRead)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> primary;
        std::vector<uint8_t> extended;
    };
    // Each case breaks one bound. Stream 0 would run from 32 to 0x20020, the 8-byte start of the
    // extended header would end 4 bytes past the store, and stream 1 at kCapacity - 10 with 20
    // bytes would end 10 past it. In the last case 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, so
    // a check on a 32-bit sum would accept it.
    const Case cases[] = {
        {"stream 0 past the end", primaryHeader(kCapacity, "00000001", false), {}},
        {"extended header past the end", primaryHeader(10, "00000001", true, kCapacity - 4), {}},
        {"huge extended length", primaryHeader(10, "00000001", true, kExtendedAt),
         extendedHeader(74, 10, 0xFFFFFFF0)},
        {"stream 1 past the end", primaryHeader(10, "00000001", true, kExtendedAt),
         extendedHeader(kCapacity - 10, 20)},
        {"stream 1 offset huge", primaryHeader(10, "00000001", true, kExtendedAt), extendedHeader(0xFFFFFFF0, 0x20)},
    };
    for (const Case& c : cases) {
        // Clears what the previous case stored, or its extended header could still be found by
        // this one.
        store->erase(0);
        store->put(0, c.primary);
        if (!c.extended.empty())
            store->put(kExtendedAt, c.extended);
        store->reads.clear();
        EXPECT_FALSE(manager->readE2Prom()) << c.name;
        // A false result alone is not enough: the accesses that did take place must also lie
        // inside the store.
        for (const auto& [offset, length] : store->reads)
            EXPECT_LE(offset + length, kCapacity) << c.name;
    }
}

TEST_F(E2PromMgrTest, BlankAndClearedMemoryFailEvenWithAKeptParser)
{
    std::fill(store->memory.begin(), store->memory.end(), 0xFF);
    EXPECT_FALSE(manager->readE2Prom());
    store->erase(0);
    EXPECT_FALSE(manager->readE2Prom());

    // A good read leaves the manager with a parser that has already seen a valid header.
    // E2PromHeader in that state accepts a block of 0xFF bytes, so the manager itself has to
    // refuse blank memory, and must do so after the primary header.
    putVersion2(zipped("<A/>"), zipped("<B/>"));
    ASSERT_TRUE(manager->readE2Prom());
    for (const uint8_t fill : {uint8_t {0xFF}, uint8_t {0x00}}) {
        std::fill(store->memory.begin(), store->memory.end(), fill);
        store->reads.clear();
        EXPECT_FALSE(manager->readE2Prom()) << int(fill);
        EXPECT_EQ(store->reads.size(), 1u) << int(fill); // nothing beyond the primary header
    }
}

TEST_F(E2PromMgrTest, ZipAndUnzipStreamsByIndex)
{
    manager->setXmlStream(0, "<A/>");
    manager->setXmlStream(1, "<B/>");
    ASSERT_TRUE(manager->zipToRawStreams());
    // Kept to compare the buffer later: zipping stream 1 by index must leave the entry of stream 0
    // as it is.
    const auto raw0 = manager->rawStreams()[0];
    manager->setXmlStream(1, "<C/>");
    ASSERT_TRUE(manager->zipToRawStreams(1));
    EXPECT_EQ(manager->rawStreams()[0], raw0);
    EXPECT_FALSE(manager->zipToRawStreams(2));
    ASSERT_TRUE(manager->unzipRawStreams());
    EXPECT_EQ(manager->getXmlStream(0), "<A/>");
    EXPECT_EQ(manager->getXmlStream(1), "<C/>");
    // A stream without text cannot be zipped, so the call fails instead of producing a raw stream
    // for empty text.
    manager->setXmlStream(1, "");
    EXPECT_FALSE(manager->zipToRawStreams(1));
}

TEST_F(E2PromMgrTest, XmlAndRawListsGrowAndShrink)
{
    // Setting index 3 first creates entries 0 to 2 without text. Reading such an entry and reading
    // past the end both give an empty string, so only the count tells them apart.
    manager->setXmlStream(3, "<D/>");
    EXPECT_EQ(manager->getXmlStreamCount(), 4u);
    EXPECT_EQ(manager->getXmlStream(1), "");
    EXPECT_EQ(manager->getXmlStream(3), "<D/>");
    EXPECT_EQ(manager->getXmlStream(9), "");
    // Erasing moves the later entries down by one, so the text from index 3 is now at 2. Erasing
    // index 7 has no effect, and the count stays at 3.
    manager->eraseXmlStream(0);
    EXPECT_EQ(manager->getXmlStream(2), "<D/>");
    manager->eraseXmlStream(7);
    EXPECT_EQ(manager->getXmlStreamCount(), 3u);
    EXPECT_FALSE(manager->zipToRawStreams()); // entry 0 has no text
}

TEST_F(E2PromMgrTest, WholeImageRoundTripsThroughTheStore)
{
    ASSERT_NO_FATAL_FAILURE(writeWholeImage());
    const size_t size0 = manager->rawStreams()[0]->size();
    const size_t size1 = manager->rawStreams()[1]->size();
    // Stream 0, primary header, stream 1, extended header.
    EXPECT_THAT(store->writes,
                ElementsAre(std::pair<size_t, size_t>(32, size0), std::pair<size_t, size_t>(0, 32),
                            std::pair<size_t, size_t>(64 + size0, size1), std::pair<size_t, size_t>(kExtendedAt, 24)));

    // A second manager knows nothing of the first one's texts, so what it returns must come from
    // the store.
    auto reader = std::make_shared<E2PromMgrBaseE2Prom>();
    ASSERT_TRUE(reader->init(0, store));
    ASSERT_TRUE(reader->readE2Prom());
    ASSERT_TRUE(reader->unzipRawStreams());
    EXPECT_EQ(reader->getHeaderVersion(), 2);
    EXPECT_EQ(reader->getSerialNumber(), "0012AB7F");
    EXPECT_EQ(reader->getXmlStream(0), "<Board><BoardInfo/></Board>");
    EXPECT_EQ(reader->getXmlStream(1), "<Board><SelfCal/></Board>");
}

// Each raw stream read is told from the one written by its digest exactly where a byte of that
// stream differs; the headers, the gap, the other stream and the memory after them do not count.
TEST_F(E2PromMgrTest, EachStreamsDigestTellsTheStreamWrittenFromAnyOther)
{
    ASSERT_NO_FATAL_FAILURE(writeWholeImage());
    // Digests of the streams as written, taken before the store is changed; the cases compare
    // against these.
    const uint64_t written[] = {manager->rawStreamDigest(0), manager->rawStreamDigest(1)};
    EXPECT_NE(written[0], written[1]);
    const std::vector<uint8_t> image = store->memory;
    const size_t offset1 = 64 + manager->rawStreams()[0]->size();
    // changed is the address of the one byte to alter, or nothing for the control case; told says
    // for each stream whether its digest must differ.
    struct Case {
        const char* where;
        std::optional<size_t> changed;
        bool told[2];
    };
    // Stream 0 starts at 32, so address 40 is its ninth byte. The gap is the 32 bytes between the
    // streams, and offset1 - 1 is its last byte. The extended header ends at kCapacity - 32, so
    // the last byte of the memory belongs to no header or stream.
    const Case cases[] = {
        {"nowhere", std::nullopt, {false, false}},
        {"the serial number of the primary header", kE2PromSerialOffset, {false, false}},
        {"stream 0", 40, {true, false}},
        {"the gap before stream 1", offset1 - 1, {false, false}},
        {"stream 1", offset1 + 4, {false, true}},
        {"the end of the memory", kCapacity - 1, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Starts each case from the untouched image, so that the changes do not add up.
        store->memory = image;
        if (c.changed)
            ++store->memory[*c.changed];
        auto reader = std::make_shared<E2PromMgrBaseE2Prom>();
        ASSERT_TRUE(reader->init(0, store));
        // Only the raw streams are read. Unzipping is left out, since a changed byte may make the
        // zipped data unreadable while its digest can still be compared.
        ASSERT_TRUE(reader->readE2Prom());
        for (size_t index = 0; index < 2; ++index)
            EXPECT_EQ(reader->rawStreamDigest(index) != written[index], c.told[index]) << index;
    }
    EXPECT_EQ(manager->rawStreamDigest(2), 0u) << "no stream there";
}

TEST_F(E2PromMgrTest, WriteStream1LeavesStream0AndThePrimaryHeader)
{
    // The image is built by the test, so store->writes is still empty and later holds only what
    // writeStream does.
    putVersion2(zipped("<Board><BoardInfo/></Board>"), zipped("<Board><SelfCal/></Board>"));
    ASSERT_TRUE(manager->readE2Prom());
    ASSERT_TRUE(manager->unzipRawStreams());
    const std::vector<uint8_t> before = store->memory;
    const size_t size0 = manager->rawStreams()[0]->size();

    // The new text is longer and changes the size of stream 1, so the extended header has to be
    // written along with it. Stream 0 keeps its size, so the start of stream 1 and the primary
    // header stay valid.
    manager->setXmlStream(1, "<Board><SelfCal><Gain>2</Gain></SelfCal></Board>");
    ASSERT_TRUE(manager->zipToRawStreams(1));
    ASSERT_TRUE(manager->writeStream(1));
    const size_t size1 = manager->rawStreams()[1]->size();
    EXPECT_THAT(store->writes, ElementsAre(std::pair<size_t, size_t>(64 + size0, size1),
                                           std::pair<size_t, size_t>(kExtendedAt, 24)));
    // Compares addresses 0 to 32 + size0, which covers the primary header and all of stream 0.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(32 + size0),
                           store->memory.begin()));

    ASSERT_TRUE(manager->readE2Prom());
    ASSERT_TRUE(manager->unzipRawStreams());
    EXPECT_EQ(manager->getXmlStream(1), "<Board><SelfCal><Gain>2</Gain></SelfCal></Board>");
    EXPECT_EQ(manager->getXmlStream(0), "<Board><BoardInfo/></Board>");
    EXPECT_FALSE(manager->writeStream(2));
}

TEST_F(E2PromMgrTest, WritesThatDoNotFitAreRefused)
{
    manager->setHeaderVersion(2);
    manager->setXmlStream(0, "<A/>");
    manager->setXmlStream(1, "<B/>");
    ASSERT_TRUE(manager->zipToRawStreams());
    // With 200 bytes the extended header would start at 144, which leaves 144 - 64 = 80 bytes for
    // both zipped streams. The layout must be checked before the first write, or a refused image
    // would already have overwritten part of the old one.
    auto tiny = std::make_shared<RecordingE2PromStore>(200);
    ASSERT_TRUE(manager->init(0, tiny));
    ASSERT_TRUE(manager->zipToRawStreams());
    EXPECT_FALSE(manager->writeE2Prom());
    EXPECT_TRUE(tiny->writes.empty());
    EXPECT_TRUE(std::all_of(tiny->memory.begin(), tiny->memory.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(E2PromMgrTest, SimulatedStoreHoldsAnImage)
{
    auto sim = std::make_shared<E2PromAccess_Sim>();
    ASSERT_TRUE(manager->init(0, sim));
    manager->setHeaderVersion(1);
    manager->setXmlStream(0, "<Board/>");
    ASSERT_TRUE(manager->zipToRawStreams());
    ASSERT_TRUE(manager->writeE2Prom());
    ASSERT_TRUE(manager->readE2Prom());
    ASSERT_TRUE(manager->unzipRawStreams());
    EXPECT_EQ(manager->getXmlStream(0), "<Board/>");
    // After the erase the tag is gone, so the same read that worked before now has to fail.
    EXPECT_TRUE(manager->eraseE2Prom(1));
    EXPECT_FALSE(manager->readE2Prom());
}

} // namespace e2prom_mgr_test
