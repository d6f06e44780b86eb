// The base EEPROM image made in memory counts the bytes the base EEPROM write counts: an image
// the write puts into an EEPROM of just its size is taken, one byte less is refused by both.

#include "qorin_api/top_level_api/e2prom/base_image_trial.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/recording_e2prom_store.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/testing/scrambled_digits.h"
#include "qorin_api/top_level_api/e2prom/board_eeprom_image.h"
#include "qorin_api/top_level_api/e2prom/e2prom_mgr.h"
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
        auto manager = std::make_shared<E2PromMgrBaseE2Prom>();
        EXPECT_TRUE(manager->init(0, std::make_shared<qn_testing::RecordingE2PromStore>(capacity)));
        board.setE2PromMgr(manager);
        board.setBaseEepromXml(parsed("<BaseEEPROM><BoardInfo><SerialNumber>1A</SerialNumber><Name>n</Name></BoardInfo>"
                                     "<BaseCal><Gain>2</Gain></BaseCal></BaseEEPROM>"),
                               E2PromSourceE2Prom);
        board.setSelfCalEepromXml(parsed("<BaseEEPROM><BoardInfo><SelfCal><Date>" + date +
                                        "</Date></SelfCal></BoardInfo><SelfCal><Offset>1</Offset></SelfCal>"
                                        "</BaseEEPROM>"),
                                  E2PromSourceE2Prom);
    }

    int32_t trial(uint64_t& bytes) const
    {
        return trialImageBytes(board, board.getBaseEepromXmlHandle(), board.getSelfCalEepromXmlHandle(), bytes);
    }
    int32_t write() { return BoardEepromImage().write(board, board.getBaseEepromXmlHandle(), true); }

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
        ASSERT_EQ(ImageBoard(date, 1 << 20).trial(bytes), ERR_NONE);
        ASSERT_GT(bytes, 0u);

        ImageBoard full(date, bytes);
        uint64_t counted = 0;
        EXPECT_EQ(full.trial(counted), ERR_NONE);
        EXPECT_EQ(counted, bytes);
        EXPECT_EQ(full.write(), ERR_NONE);

        ImageBoard oneByteShort(date, bytes - 1);
        counted = 0;
        EXPECT_EQ(oneByteShort.trial(counted), ERROR_BASEEEPROM_WRITE_ERROR);
        EXPECT_EQ(counted, bytes) << "the size is told with the refusal";
        EXPECT_EQ(oneByteShort.write(), ERROR_E2PROM_SIZE);
    }
}

// No image is made without a self-calibration document, as the write makes none; nor of no
// base document.
TEST(BaseImageTrial, DocumentsNoImageIsMadeOfAreRefused)
{
    log_test::LogEnvironment logs;
    ImageBoard image("1", 1 << 20);
    const QorinBoard& board = image.board;
    uint64_t bytes = 0;
    EXPECT_EQ(trialImageBytes(board, board.getBaseEepromXmlHandle(), nullptr, bytes), ERROR_BASEEEPROM_WRITE_ERROR);
    EXPECT_EQ(trialImageBytes(board, nullptr, board.getSelfCalEepromXmlHandle(), bytes), ERROR_BASEEEPROM_WRITE_ERROR);
    EXPECT_EQ(bytes, 0u);
    image.board.setSelfCalEepromXml(nullptr, 0);
    EXPECT_EQ(image.write(), ERROR_BASEEEPROM_WRITE_ERROR);
}

} // namespace base_image_trial_test
