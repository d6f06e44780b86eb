// A change of a board's base EEPROM document that touches its serial number alone, told from any
// other change, and the serial number checked as the whole document's check checks it: as a word,
// and in the image the board's EEPROM must hold.

#include "qorin_api/top_level_api/services/board_files/base_eeprom_candidate.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/recording_e2prom_store.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/testing/scrambled_digits.h"
#include "qorin_api/top_level_api/e2prom/base_image_notes.h"
#include "qorin_api/top_level_api/e2prom/base_image_trial.h"
#include "qorin_api/top_level_api/e2prom/board_eeprom_image.h"
#include "qorin_api/top_level_api/e2prom/e2prom_mgr.h"
#include "qorin_api/top_level_api/e2prom/e2prom_stream_zip.h"
#include "qorin_api/top_level_api/e2prom/e2prom_xml_data_mgr.h"
#include "qorin_api/top_level_api/e2prom/e2prom_xml_data_proc.h"
#include "qorin_api/top_level_api/src/test/xml_test_support.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace base_eeprom_candidate_test {

const std::string kHeld = "<?xml version=\"1.0\"?><BaseEEPROM Name=\"B\"><BoardInfo><BaseModel>02000005</BaseModel>"
                          "<SerialNumber>0000000A</SerialNumber><SelfCal><Date>" +
                          std::string(4096, '7') +
                          "</Date></SelfCal></BoardInfo><!-- kept --><BaseCal><Gain>1</Gain></BaseCal>"
                          "<Source>E2PROM</Source></BaseEEPROM>";

// The held document with the first `from` replaced by `to`.
std::string edited(const std::string& from, const std::string& to)
{
    std::string text = kHeld;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::optional<std::string> changeOf(const std::string& changed)
{
    pugi::xml_document held;
    pugi::xml_document candidate;
    EXPECT_TRUE(held.load_string(kHeld.c_str(), pugi::parse_default | pugi::parse_comments));
    EXPECT_TRUE(candidate.load_string(changed.c_str(), pugi::parse_default | pugi::parse_comments)) << changed;
    return serialNumberChange(held, candidate);
}

TEST(BaseEepromCandidate, OnlyTheSerialNumbersTextChanged)
{
    std::string besides = edited(">0000000A<", ">1<");
    besides.replace(besides.find("<Gain>1"), 7, "<Gain>2");
    struct Case {
        const char* what;
        std::string changed;
        std::optional<std::string> serial;
    };
    const Case cases[] = {
        {"a new serial number", edited(">0000000A<", ">1234ABCD<"), "1234ABCD"},
        {"the same document", kHeld, "0000000A"},
        {"blanks around it", edited(">0000000A<", "> 12 <"), " 12 "},
        {"any text is told apart, the check judges it", edited(">0000000A<", ">abc-x<"), "abc-x"},
        {"longer than the image header's field", edited(">0000000A<", ">123456789<"), std::nullopt},
        {"an element in it", edited(">0000000A<", "><X>1</X><"), std::nullopt},
        {"a text and an element", edited(">0000000A<", ">1<X/><"), std::nullopt},
        {"character data", edited(">0000000A<", "><![CDATA[1]]><"), std::nullopt},
        {"empty", edited(">0000000A<", "><"), std::nullopt},
        {"an attribute on it", edited("<SerialNumber>", "<SerialNumber At=\"1\">"), std::nullopt},
        {"another value besides", besides, std::nullopt},
        {"another value alone", edited("<Gain>1", "<Gain>2"), std::nullopt},
        {"the self-calibration date", edited("77<", "78<"), std::nullopt},
        {"the source", edited(">E2PROM<", ">Default<"), std::nullopt},
        {"an attribute elsewhere", edited("Name=\"B\"", "Name=\"C\""), std::nullopt},
        {"a comment", edited("<!-- kept -->", "<!-- gone -->"), std::nullopt},
        {"a comment less", edited("<!-- kept -->", ""), std::nullopt},
        {"an element more at the end", edited("</BaseEEPROM>", "<X/></BaseEEPROM>"), std::nullopt},
        {"the serial number moved", edited("<BaseModel>02000005</BaseModel><SerialNumber>0000000A</SerialNumber>",
                                           "<SerialNumber>0000000A</SerialNumber><BaseModel>02000005</BaseModel>"),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(changeOf(c.changed), c.serial);
    }

    pugi::xml_document without;
    ASSERT_TRUE(without.load_string("<BaseEEPROM><BoardInfo/></BaseEEPROM>"));
    EXPECT_EQ(serialNumberChange(without, without), std::nullopt) << "no serial number to change";
}

using xml_services_test::parsed;

// A check's answer and the streams it made.
using Counted = std::pair<int32_t, uint64_t>;

XmlDocumentPtr withoutSource(const XmlDocumentPtr& document)
{
    XmlDocumentPtr copy = xpugi::cloneDocument(*document);
    E2PromXML::removeSourceElements(*copy);
    return copy;
}

// The bytes of the image a manager makes of the two documents, composed and zipped whole.
uint64_t composedBytes(const XmlDocumentPtr& base, const XmlDocumentPtr& selfCal)
{
    auto manager = std::make_shared<E2PromMgrBaseE2Prom>();
    EXPECT_TRUE(manager->init(0, std::make_shared<qn_testing::RecordingE2PromStore>(1 << 20)));
    E2PromXMLDataMgrBaseE2Prom data;
    EXPECT_TRUE(data.init(manager) && data.selectProcessor(data.getLatestVersion()) &&
                data.setBaseDocument(withoutSource(base)) && data.setSelfCalDocument(withoutSource(selfCal)) &&
                data.composeAllStreams() && manager->zipToRawStreams());
    return manager->imageBytes();
}

// Board 0 holding small base and self-calibration documents, its image in an EEPROM of the
// chosen size.
class SerialNumberChange : public ::testing::Test {
protected:
    SerialNumberChange()
    {
        deviceTable().count = 1;
        board.bindDevice(0, &table.record(0));
        board.setBaseEepromXml(parsed(kHeld), E2PromSourceE2Prom);
        board.setSelfCalEepromXml(
            parsed("<BaseEEPROM><BoardInfo><SelfCal><Date>" + qn_testing::scrambledDigits(3000) +
                   "</Date></SelfCal></BoardInfo><SelfCal><Offset>1</Offset></SelfCal></BaseEEPROM>"),
            E2PromSourceE2Prom);
        fitTo(1 << 20);
        uint64_t bytes = 0;
        EXPECT_EQ(weighBaseImage(board, board.getBaseEepromXml(), board.getSelfCalEepromXml(), bytes), ERR_NONE);
        selfCalBytes = notedImageStream(board, kSelfCalStream, nullptr, board.getSelfCalEepromXml()).value_or(0);
    }

    void fitTo(size_t capacity)
    {
        store = std::make_shared<qn_testing::RecordingE2PromStore>(capacity);
        auto manager = std::make_shared<E2PromMgrBaseE2Prom>();
        ASSERT_TRUE(manager->init(0, store));
        board.setE2PromMgr(manager);
    }
    XmlDocumentPtr withSerial(const char* serial) const
    {
        XmlDocumentPtr changed = xpugi::cloneDocument(*board.getBaseEepromXml());
        changed->document_element().child("BoardInfo").child("SerialNumber").text().set(serial);
        return changed;
    }
    int32_t change(const XmlDocumentPtr& changed, const char* serial) const
    {
        return checkSerialNumberChange(board, board.getBaseEepromXml(), changed, serial);
    }
    int32_t change(const char* serial) const { return change(withSerial(serial), serial); }
    // What the check answers for the change, and how many streams it made.
    Counted counted(const XmlDocumentPtr& changed, const char* serial) const
    {
        const uint64_t before = zippedE2PromStreams();
        const int32_t answer = change(changed, serial);
        return {answer, zippedE2PromStreams() - before};
    }
    Counted counted(const char* serial) const { return counted(withSerial(serial), serial); }
    std::optional<uint64_t> noted() const
    {
        return notedBaseImageBytes(board, board.getBaseEepromXml(), board.getSelfCalEepromXml());
    }
    // Notes of both streams for the board's documents, the description's of `description` bytes.
    void note(uint64_t description)
    {
        noteImageStream(board, kDescriptionStream, board.getBaseEepromXml(), board.getSelfCalEepromXml(), description);
        noteImageStream(board, kSelfCalStream, nullptr, board.getSelfCalEepromXml(), selfCalBytes);
    }
    // The bytes of the description of `base` and the board's self-calibration document.
    uint64_t descriptionBytes(const XmlDocumentPtr& base) const
    {
        return composedBytes(base, board.getSelfCalEepromXml()) - E2PromMgrCommon::imageBytesOf(2, 0) - selfCalBytes;
    }
    // What the base EEPROM write answers for the board's documents with that serial number.
    int32_t written(const char* serial)
    {
        const XmlDocumentPtr held = board.getBaseEepromXml();
        board.setBaseEepromXml(withSerial(serial), E2PromSourceE2Prom);
        const int32_t answer = BoardEepromImage().write(board, board.getBaseEepromXmlHandle(), true);
        board.setBaseEepromXml(held, E2PromSourceE2Prom);
        return answer;
    }

    log_test::LogEnvironment logs;
    qn_testing::ScopedDeviceTable table;
    QorinBoard board;
    std::shared_ptr<qn_testing::RecordingE2PromStore> store;
    uint64_t selfCalBytes = 0;
};

// The whole check refuses a serial number the board does not read as one of the words it is told
// by; the change alone answers the same.
TEST_F(SerialNumberChange, TheSerialNumberIsCheckedAsTheWholeCheckChecksIt)
{
    for (const char* taken : {"1234ABCD", "0", "ffffffff", " 12 "})
        EXPECT_EQ(change(taken), ERR_NONE) << taken;
    for (const char* refused : {"abc-x", "", " ", "12 34", "0x12"})
        EXPECT_EQ(change(refused), ERROR_BASE_EEPROM_READ) << refused;
}

// In an EEPROM the board's image fills to its last byte, a serial number is taken exactly where
// the base EEPROM write takes the documents with it, with the sizes of its streams noted or not.
TEST_F(SerialNumberChange, AFullImageTakesTheSerialNumbersTheWriteTakes)
{
    const XmlDocumentPtr selfCal = board.getSelfCalEepromXml();
    fitTo(composedBytes(board.getBaseEepromXml(), selfCal));
    int taken = 0;
    int refused = 0;
    for (const char* serial : {"0000000A", "0000000B", "A", "1", "12", "1234567", "FFFFFFFF", "0001A2B3", "FEDCBA98"}) {
        SCOPED_TRACE(serial);
        const int32_t write = written(serial);
        ASSERT_TRUE(write == ERR_NONE || write == ERROR_E2PROM_SIZE) << write;
        const int32_t expected = write == ERR_NONE ? ERR_NONE : ERROR_BASEEEPROM_WRITE_ERROR;
        ++(write == ERR_NONE ? taken : refused);
        EXPECT_EQ(change(serial), expected) << "the self-calibration stream noted by the write";
        // A copy of the self-calibration document has nothing noted.
        board.setSelfCalEepromXml(xpugi::cloneDocument(*board.getSelfCalEepromXml()), E2PromSourceE2Prom);
        EXPECT_EQ(counted(serial), Counted(expected, 2)) << "nothing noted";
        EXPECT_EQ(counted(serial), Counted(expected, 1)) << "the self-calibration stream noted";
    }
    EXPECT_GT(taken, 0);
    EXPECT_GT(refused, 0);
}

// Far from the EEPROM's end the noted sizes answer without making a stream; near the end, or
// where no note holds, the description is made of the changed document, and the
// self-calibration stream only where its note no longer holds. What is made is noted for the
// changed document: checked before it is published, it is not made again.
TEST_F(SerialNumberChange, TheDescriptionIsMadeOnlyNearTheEndOfTheEeprom)
{
    const uint64_t bytes = composedBytes(board.getBaseEepromXml(), board.getSelfCalEepromXml());
    fitTo(bytes + 2000);
    note(5);
    EXPECT_EQ(counted("12"), Counted(ERR_NONE, 0));
    EXPECT_TRUE(noted().has_value());

    note(descriptionBytes(board.getBaseEepromXml()) + 1500);
    const XmlDocumentPtr changed = withSerial("12");
    EXPECT_EQ(counted(changed, "12"), Counted(ERR_NONE, 1)) << "the description alone";
    EXPECT_EQ(counted(changed, "12"), Counted(ERR_NONE, 0)) << "the change published";
    EXPECT_EQ(notedImageStream(board, kDescriptionStream, changed, board.getSelfCalEepromXml()),
              descriptionBytes(changed));

    note(5);
    const std::string grown = qn_testing::scrambledDigits(9000).substr(3000); // not the date's digits
    board.getSelfCalEepromXml()->document_element().first_element_by_path("SelfCal/Offset").text().set(grown.c_str());
    EXPECT_EQ(counted("12"), Counted(ERROR_BASEEEPROM_WRITE_ERROR, 2))
        << "the grown self-calibration document no longer fits";
}

// The base EEPROM write knows the size of each stream it writes of the board's documents, and the
// documents read back from those streams compose into them again: the sizes stand for them, so
// that a serial number change is weighed without making the image, and near the end only the
// description is made.
TEST_F(SerialNumberChange, TheStreamsWrittenAndReadBackAreNotMadeAgain)
{
    ASSERT_EQ(BoardEepromImage().write(board, board.getBaseEepromXmlHandle(), true), ERR_NONE);
    const uint64_t bytes = composedBytes(board.getBaseEepromXml(), board.getSelfCalEepromXml());
    EXPECT_EQ(noted(), bytes) << "written";

    ASSERT_EQ(BoardEepromImage().read(board), ERR_NONE);
    EXPECT_EQ(noted(), bytes) << "read back: the documents read";
    EXPECT_EQ(composedBytes(board.getBaseEepromXml(), board.getSelfCalEepromXml()), bytes);
    EXPECT_EQ(counted("1"), Counted(ERR_NONE, 0));
    fitTo(bytes + 100);
    EXPECT_EQ(counted("1"), Counted(ERR_NONE, 1));
}

// A stream the memory holds that is not the one last written there, or whose documents do not
// compose into it again, tells nothing of the documents read: far from the EEPROM's end the serial
// number's check makes it, and the description the changed document needs.
TEST_F(SerialNumberChange, AnyOtherStreamReadIsMadeAgain)
{
    const auto selfCal = [this] { return board.getSelfCalEepromXml()->document_element(); };
    // The board's documents written through another manager, its archives' entry named as given.
    const auto writtenAs = [&](const char* entry) {
        auto other = std::make_shared<E2PromMgrBaseE2Prom>();
        ASSERT_TRUE(other->init(0, store));
        E2PromXMLDataMgrBaseE2Prom data;
        ASSERT_TRUE(data.init(other) && data.selectProcessor(data.getLatestVersion()));
        ASSERT_TRUE(data.setBaseDocument(board.getBaseEepromXmlHandle()) &&
                    data.setSelfCalDocument(board.getSelfCalEepromXmlHandle()) && data.composeAllStreams());
        std::vector<E2PromBufferPtr> raw;
        for (size_t index = 0; index < 2; ++index) {
            const std::string text = other->getXmlStream(index);
            raw.push_back(zipE2PromStream(reinterpret_cast<const uint8_t*>(text.data()), text.size(), entry));
        }
        other->setRawStreams(raw);
        other->setSerialNumber("1");
        ASSERT_TRUE(other->writeE2Prom());
    };
    struct Case {
        const char* what;
        std::function<void()> after; // what follows the board's own write
        uint64_t made;
    };
    const Case cases[] = {
        {"nothing", [] {}, 0},
        {"a byte of the header changed", [&] { ++store->memory[kE2PromSerialOffset]; }, 0},
        {"the same documents written through another manager", [&] { writtenAs(kE2PromStreamEntryName); }, 0},
        // As the EEPROM functions' image builder names them.
        {"an image another writer made", [&] { writtenAs("Board0_BaseEEPROM.xml"); }, 2},
        {"the self-calibration stream written alone", [&] {
             ASSERT_EQ(BoardEepromImage().write(board, board.getBaseEepromXmlHandle(), false), ERR_NONE);
         }, 0},
        {"a changed self-calibration stream written alone",
         [&] {
             selfCal().first_element_by_path("SelfCal/Offset").text().set("2");
             ASSERT_EQ(BoardEepromImage().write(board, board.getBaseEepromXmlHandle(), false), ERR_NONE);
         },
         1},
        {"a self-calibration document that reads back otherwise",
         [&] {
             selfCal().child("BoardInfo").append_child("Name").text().set("n");
             ASSERT_EQ(BoardEepromImage().write(board, board.getBaseEepromXmlHandle(), true), ERR_NONE);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(BoardEepromImage().write(board, board.getBaseEepromXmlHandle(), true), ERR_NONE);
        c.after();
        ASSERT_EQ(BoardEepromImage().read(board), ERR_NONE);
        EXPECT_EQ(noted().has_value(), c.made == 0);
        EXPECT_EQ(counted("1"), Counted(ERR_NONE, c.made));
    }
}

} // namespace base_eeprom_candidate_test
