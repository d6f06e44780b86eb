// The base EEPROM image weighed in memory counts the bytes the base EEPROM write counts: an image
// the write puts into an EEPROM of just its size is taken, one byte less is refused by both. Its
// streams are archives of their own, so the image weighed of one stream made and the other's
// noted size is, to the byte, the image the write makes whole.

#include "qorin_api/top_level_api/e2prom/base_image_trial.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/recording_e2prom_store.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/testing/scrambled_digits.h"
#include "qorin_api/top_level_api/e2prom/base_image_notes.h"
#include "qorin_api/top_level_api/e2prom/board_eeprom_image.h"
#include "qorin_api/top_level_api/e2prom/e2prom_mgr.h"
#include "qorin_api/top_level_api/e2prom/e2prom_stream_zip.h"
#include "qorin_api/top_level_api/e2prom/e2prom_xml_data_proc.h"
#include "qorin_api/top_level_api/src/test/xml_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace base_image_trial_test {

using xml_services_test::parsed;

// Board 0 with a base and a self-calibration document whose date is `date`, its image in an
// EEPROM of `capacity` bytes.
class ImageBoard {
public:
    ImageBoard(const std::string& date, size_t capacity)
    {
        deviceTable().count = 1;
        board.bindDevice(0, &table.record(0));
        fitTo(capacity);
        board.setBaseEepromXml(parsed("<BaseEEPROM><BoardInfo><SerialNumber>1A</SerialNumber><Name>n</Name></BoardInfo>"
                                     "<BaseCal><Gain>2</Gain></BaseCal></BaseEEPROM>"),
                               E2PromSourceE2Prom);
        board.setSelfCalEepromXml(parsed("<BaseEEPROM><BoardInfo><SelfCal><Date>" + date +
                                        "</Date></SelfCal></BoardInfo><SelfCal><Offset>1</Offset></SelfCal>"
                                        "</BaseEEPROM>"),
                                  E2PromSourceE2Prom);
    }

    void fitTo(size_t capacity)
    {
        auto manager = std::make_shared<E2PromMgrBaseE2Prom>();
        EXPECT_TRUE(manager->init(0, std::make_shared<qn_testing::RecordingE2PromStore>(capacity)));
        board.setE2PromMgr(manager);
    }
    int32_t weigh(uint64_t& bytes) const
    {
        return weighBaseImage(board, board.getBaseEepromXml(), board.getSelfCalEepromXml(), bytes);
    }
    int32_t write() { return BoardEepromImage().write(board, board.getBaseEepromXmlHandle(), true); }
    // The board's base document with that serial number, which the board then holds.
    XmlDocumentPtr takeSerial(const char* serial)
    {
        XmlDocumentPtr changed = xpugi::cloneDocument(*board.getBaseEepromXml());
        changed->document_element().first_element_by_path("BoardInfo/SerialNumber").text().set(serial);
        board.setBaseEepromXml(changed, E2PromSourceE2Prom);
        return changed;
    }
    const E2PromMgrCommon& image() const { return dynamic_cast<const E2PromMgrCommon&>(*board.getE2PromMgr()); }

    qn_testing::ScopedDeviceTable table;
    QorinBoard board;
};

TEST(BaseImageTrial, AnImageFitsTheEepromExactlyAsTheBaseEepromWriteCountsIt)
{
    log_test::LogEnvironment logs;
    for (const size_t digits : {0, 300, 5000, 40'000}) {
        SCOPED_TRACE(digits);
        const std::string date = qn_testing::scrambledDigits(digits);
        uint64_t bytes = 0;
        ASSERT_EQ(ImageBoard(date, 1 << 20).weigh(bytes), ERR_NONE);
        ASSERT_GT(bytes, 0u);

        ImageBoard full(date, bytes);
        uint64_t counted = 0;
        EXPECT_EQ(full.weigh(counted), ERR_NONE);
        EXPECT_EQ(counted, bytes);
        EXPECT_EQ(full.write(), ERR_NONE);

        ImageBoard oneByteShort(date, bytes - 1);
        counted = 0;
        EXPECT_EQ(oneByteShort.weigh(counted), ERROR_BASEEEPROM_WRITE_ERROR);
        EXPECT_EQ(counted, bytes) << "the size is told with the refusal";
        EXPECT_EQ(oneByteShort.write(), ERROR_E2PROM_SIZE);
    }
}

// A large date its image compresses and a scrambled tail: once the self-calibration stream is
// noted, the description alone is made for each serial number, and the image so weighed is the
// one the write makes of the documents, as its manager counts it and as the memory of just that
// size takes it and one byte less does not; the same once the board holds the documents read back
// from its image, the base one with its self-calibration part.
TEST(BaseImageTrial, TheImageWeighedByItsStreamsIsTheImageWritten)
{
    log_test::LogEnvironment logs;
    ImageBoard image(std::string(200'000, '7') + qn_testing::scrambledDigits(2000), 1 << 20);
    uint64_t bytes = 0;
    ASSERT_EQ(image.weigh(bytes), ERR_NONE);
    for (const bool readBack : {false, true}) {
        if (readBack) {
            image.fitTo(1 << 20);
            ASSERT_EQ(image.write(), ERR_NONE);
            ASSERT_EQ(BoardEepromImage().read(image.board), ERR_NONE);
            ASSERT_TRUE(holdsSelfCalPart(*image.board.getBaseEepromXml()));
        }
        ASSERT_TRUE(notedImageStream(image.board, kSelfCalStream, nullptr, image.board.getSelfCalEepromXml()).has_value());
        for (const char* serial : {"1", "FFFFFFFF", "0001A2B3", "12", "1234567", "A"}) {
            SCOPED_TRACE(std::string(serial) + (readBack ? ", read back" : ""));
            image.fitTo(1 << 20);
            image.takeSerial(serial);
            const uint64_t zipped = zippedE2PromStreams();
            uint64_t weighed = 0;
            ASSERT_EQ(image.weigh(weighed), ERR_NONE);
            EXPECT_EQ(zippedE2PromStreams() - zipped, 1u) << "the description alone";

            image.fitTo(weighed);
            ASSERT_EQ(image.write(), ERR_NONE);
            const E2PromMgrCommon& written = image.image();
            EXPECT_EQ(written.imageBytes(), weighed);
            EXPECT_EQ(E2PromMgrCommon::imageBytesOf(2, written.rawStreams()[0]->size() +
                                                           written.rawStreams()[1]->size()),
                      weighed);
            image.fitTo(weighed - 1);
            EXPECT_EQ(image.write(), ERROR_E2PROM_SIZE);
            uint64_t refused = 0;
            EXPECT_EQ(image.weigh(refused), ERROR_BASEEEPROM_WRITE_ERROR);
            EXPECT_EQ(refused, weighed);
        }
    }
}

// What is noted is not made again: the image of the same documents weighed twice makes nothing
// the second time, and a self-calibration document changed has that stream and the description
// made again, neither more.
TEST(BaseImageTrial, OnlyTheStreamsNoNoteHoldsForAreMade)
{
    log_test::LogEnvironment logs;
    ImageBoard image("2027", 1 << 20);
    uint64_t bytes = 0;
    uint64_t zipped = zippedE2PromStreams();
    ASSERT_EQ(image.weigh(bytes), ERR_NONE);
    EXPECT_EQ(zippedE2PromStreams() - zipped, 2u);
    zipped = zippedE2PromStreams();
    uint64_t again = 0;
    ASSERT_EQ(image.weigh(again), ERR_NONE);
    EXPECT_EQ(again, bytes);
    EXPECT_EQ(zippedE2PromStreams() - zipped, 0u);
    EXPECT_EQ(notedBaseImageBytes(image.board, image.board.getBaseEepromXml(), image.board.getSelfCalEepromXml()),
              bytes);

    image.board.getSelfCalEepromXml()->document_element().first_element_by_path("SelfCal/Offset").text().set("22");
    zipped = zippedE2PromStreams();
    ASSERT_EQ(image.weigh(again), ERR_NONE);
    EXPECT_EQ(zippedE2PromStreams() - zipped, 2u) << "the description holds the self-calibration data too";
}

// The board's documents carry the "Source" elements the write leaves out: the image they are read
// back through is the one the write makes of them, to the byte, so that an EEPROM the write fills
// to its last byte takes them back, and one byte less refuses both. Its streams are noted for
// them.
TEST(BaseImageTrial, DocumentsAreReadBackThroughTheImageTheWriteMakes)
{
    log_test::LogEnvironment logs;
    ImageBoard image(qn_testing::scrambledDigits(3000), 1 << 20);
    const XmlDocumentPtr base = image.board.getBaseEepromXml();
    const XmlDocumentPtr selfCal = image.board.getSelfCalEepromXml();
    ASSERT_TRUE(base->document_element().child("Source"));
    ASSERT_TRUE(selfCal->document_element().child("Source"));
    ASSERT_EQ(image.write(), ERR_NONE);
    const uint64_t written = image.image().imageBytes();

    image.fitTo(written);
    XmlDocumentPtr readBack;
    EXPECT_EQ(readBackThroughImage(image.board, base, selfCal, readBack), ERR_NONE);
    ASSERT_TRUE(readBack);
    EXPECT_STREQ(readBack->document_element().first_element_by_path("BoardInfo/SerialNumber").text().get(), "1A");
    EXPECT_FALSE(readBack->document_element().child("Source"));
    EXPECT_EQ(notedBaseImageBytes(image.board, base, selfCal), written);
    EXPECT_EQ(image.write(), ERR_NONE);

    image.fitTo(written - 1);
    EXPECT_EQ(readBackThroughImage(image.board, base, selfCal, readBack), ERROR_BASEEEPROM_WRITE_ERROR);
    EXPECT_EQ(image.write(), ERROR_E2PROM_SIZE);
}

// No image is made without a self-calibration document, as the write makes none; nor of no
// base document.
TEST(BaseImageTrial, DocumentsNoImageIsMadeOfAreRefused)
{
    log_test::LogEnvironment logs;
    ImageBoard image("1", 1 << 20);
    const QorinBoard& board = image.board;
    uint64_t bytes = 0;
    EXPECT_EQ(weighBaseImage(board, board.getBaseEepromXml(), nullptr, bytes), ERROR_BASEEEPROM_WRITE_ERROR);
    EXPECT_EQ(weighBaseImage(board, nullptr, board.getSelfCalEepromXml(), bytes), ERROR_BASEEEPROM_WRITE_ERROR);
    EXPECT_EQ(bytes, 0u);
    image.board.setSelfCalEepromXml(nullptr, 0);
    EXPECT_EQ(image.write(), ERROR_BASEEEPROM_WRITE_ERROR);
}

} // namespace base_image_trial_test
