// The size noted for each stream of a board's base EEPROM image holds for the very documents it
// was taken of while they hold what they held, whatever their "Source" elements: the description's
// exactly for the serial number it was taken with, or for any; the self-calibration stream's
// whatever the base document holds.

#include "qorin_api/top_level_api/e2prom/base_image_notes.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/src/test/xml_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace base_image_notes_test {

using xml_services_test::parsed;

const std::string kLongText(5000, '7');
const std::string kBase = "<BaseEEPROM Name=\"B\"><BoardInfo><SerialNumber>1A</SerialNumber><Name>n</Name></BoardInfo>"
                          "<BaseCal><Gain>2</Gain></BaseCal><Source>E2PROM</Source></BaseEEPROM>";
const std::string kSelfCal = "<BaseEEPROM><BoardInfo><SelfCal><Date>" + kLongText +
                             "</Date></SelfCal></BoardInfo><SelfCal><Offset>1</Offset></SelfCal></BaseEEPROM>";

class BaseImageNotes : public ::testing::Test {
protected:
    BaseImageNotes()
    {
        deviceTable().count = 2;
        board.bindDevice(0, &table.record(0));
        other.bindDevice(1, &table.record(1));
        noteBoth();
    }

    void noteBoth()
    {
        noteImageStream(board, kDescriptionStream, base, selfCal, 4711);
        noteImageStream(board, kSelfCalStream, base, selfCal, 815);
    }
    std::optional<uint64_t> description(bool anySerialNumber = false) const
    {
        return notedImageStream(board, kDescriptionStream, base, selfCal, anySerialNumber);
    }
    std::optional<uint64_t> selfCalStream() const
    {
        return notedImageStream(board, kSelfCalStream, base, selfCal);
    }
    pugi::xml_node date() const { return selfCal->document_element().first_element_by_path("BoardInfo/SelfCal/Date"); }

    qn_testing::ScopedDeviceTable table;
    QorinBoard board;
    QorinBoard other;
    XmlDocumentPtr base = parsed(kBase);
    XmlDocumentPtr selfCal = parsed(kSelfCal);
};

pugi::xml_node at(const XmlDocumentPtr& document, const char* path)
{
    return document->document_element().first_element_by_path(path);
}

TEST_F(BaseImageNotes, HoldForTheDocumentsTheyWereTakenOfAsTheyWere)
{
    EXPECT_EQ(description(), 4711u);
    EXPECT_EQ(selfCalStream(), 815u);
    for (const size_t stream : {kDescriptionStream, kSelfCalStream}) {
        SCOPED_TRACE(stream);
        EXPECT_EQ(notedImageStream(other, stream, base, selfCal), std::nullopt) << "another board's";
        EXPECT_EQ(notedImageStream(board, stream, base, parsed(kSelfCal)), std::nullopt) << "a copy is another";
        EXPECT_EQ(notedImageStream(board, stream, base, nullptr), std::nullopt);
        EXPECT_EQ(notedImageStream(board, 2, base, selfCal), std::nullopt) << "no such stream";
    }
    EXPECT_EQ(notedImageStream(board, kDescriptionStream, parsed(kBase), selfCal), std::nullopt);
    EXPECT_EQ(notedImageStream(board, kDescriptionStream, nullptr, selfCal), std::nullopt);
    EXPECT_EQ(notedImageStream(board, kSelfCalStream, parsed(kBase), selfCal), 815u)
        << "the self-calibration stream is made of the self-calibration document alone";
    EXPECT_EQ(notedImageStream(board, kSelfCalStream, nullptr, selfCal), 815u);

    noteImageStream(board, kDescriptionStream, base, nullptr, 12);
    EXPECT_EQ(notedImageStream(board, kDescriptionStream, base, nullptr), 12u);
    EXPECT_EQ(description(), std::nullopt) << "of documents the board does not hold, the last note alone";
    EXPECT_EQ(selfCalStream(), 815u) << "the other stream's stays";
}

// A change weighed before the board takes it, or refused, is noted beside the board's own
// documents: their notes stay, the change's finds its note once the board takes it, and that one
// then stays beside the next change's.
TEST_F(BaseImageNotes, TheNotesOfTheDocumentsTheBoardHoldsStayBesideAChangesNote)
{
    board.setBaseEepromXml(base, E2PromSourceE2Prom);
    board.setSelfCalEepromXml(selfCal, E2PromSourceE2Prom);
    noteBoth();
    XmlDocumentPtr changedBase;
    XmlDocumentPtr changedSelfCal;
    for (uint64_t change = 0; change < 3; ++change) {
        changedBase = parsed(kBase);
        changedSelfCal = parsed(kSelfCal);
        noteImageStream(board, kDescriptionStream, changedBase, changedSelfCal, 100 + change);
        noteImageStream(board, kSelfCalStream, nullptr, changedSelfCal, 200 + change);
    }
    EXPECT_EQ(description(), 4711u);
    EXPECT_EQ(selfCalStream(), 815u);
    EXPECT_EQ(notedImageStream(board, kDescriptionStream, changedBase, changedSelfCal), 102u);
    EXPECT_EQ(notedImageStream(board, kSelfCalStream, nullptr, changedSelfCal), 202u);

    board.setBaseEepromXml(changedBase, E2PromSourceE2Prom);
    board.setSelfCalEepromXml(changedSelfCal, E2PromSourceE2Prom);
    noteImageStream(board, kDescriptionStream, parsed(kBase), parsed(kSelfCal), 7);
    noteImageStream(board, kSelfCalStream, nullptr, parsed(kSelfCal), 8);
    EXPECT_EQ(notedImageStream(board, kDescriptionStream, changedBase, changedSelfCal), 102u) << "the board's own now";
    EXPECT_EQ(notedImageStream(board, kSelfCalStream, nullptr, changedSelfCal), 202u);
    EXPECT_EQ(description(), std::nullopt) << "documents the board no longer holds";
    EXPECT_EQ(selfCalStream(), std::nullopt);
}

// The description's note, read exactly, holds for the serial number it was taken with; read for
// any, it holds whatever the serial number.
TEST_F(BaseImageNotes, TheDescriptionsHoldsExactlyForItsSerialNumber)
{
    pugi::xml_node serial = at(base, "BoardInfo/SerialNumber");
    serial.text().set("FFFFFFFF");
    EXPECT_EQ(description(), std::nullopt);
    EXPECT_EQ(description(true), 4711u);
    EXPECT_EQ(selfCalStream(), 815u);
    serial.append_child(pugi::node_comment).set_value("1A");
    EXPECT_EQ(description(true), 4711u);
    serial.remove_children();
    serial.text().set("1A");
    EXPECT_EQ(description(), 4711u) << "the serial number it was taken with again";
    serial.append_child(pugi::node_comment).set_value("c");
    EXPECT_EQ(description(), std::nullopt) << "the serial number's content, not its text alone";
}

// The image carries neither the "Source" elements nor the serial number in its size beyond a
// few bytes: changing them keeps the notes (the description's for any serial number); every
// other change of a document a stream is made of, made in place, ends that stream's note.
TEST_F(BaseImageNotes, AChangeInPlaceEndsThemButForTheSerialNumberAndTheSource)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        bool description;
        bool selfCal;
    };
    const Case cases[] = {
        {"the serial number", [&] { at(base, "BoardInfo/SerialNumber").text().set("FFFFFFFF"); }, true, true},
        {"the serial number emptied", [&] { at(base, "BoardInfo/SerialNumber").remove_children(); }, true, true},
        {"the source", [&] { at(base, "Source").text().set("Default"); }, true, true},
        {"a source more", [&] { selfCal->document_element().append_child("Source").text().set("E2PROM"); }, true, true},
        {"a text", [&] { at(base, "BaseCal/Gain").text().set("3"); }, false, true},
        {"a text of the same length", [&] { at(selfCal, "SelfCal/Offset").text().set("2"); }, false, false},
        {"an attribute", [&] { base->document_element().attribute("Name").set_value("C"); }, false, true},
        {"an attribute more", [&] { at(base, "BoardInfo/Name").append_attribute("A"); }, false, true},
        {"an element more", [&] { at(base, "BaseCal").append_child("Offset"); }, false, true},
        {"an element less", [&] { at(base, "BaseCal").remove_child("Gain"); }, false, true},
        {"a source below the root", [&] { at(selfCal, "SelfCal").append_child("Source"); }, false, false},
        {"a long text set anew", [&] { date().text().set(std::string(kLongText.size(), '8').c_str()); }, false, false},
        {"a long text lengthened", [&] { date().text().set((kLongText + "7").c_str()); }, false, false},
        {"a long text made short", [&] { date().text().set("2027-01-02"); }, false, false},
        {"an element moved", [&] { base->document_element().prepend_move(at(base, "BaseCal")); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        base = parsed(kBase);
        selfCal = parsed(kSelfCal);
        noteBoth();
        c.change();
        EXPECT_EQ(description(true).has_value(), c.description);
        EXPECT_EQ(selfCalStream().has_value(), c.selfCal);
    }
}

TEST_F(BaseImageNotes, TheDescriptionsIsCarriedToTheDocumentThatTakesTheSerialNumberOfItsOwn)
{
    const XmlDocumentPtr changed = parsed(kBase);
    at(changed, "BoardInfo/SerialNumber").text().set("2B");
    carryBaseImageNote(board, parsed(kBase), changed);
    EXPECT_EQ(notedImageStream(board, kDescriptionStream, changed, selfCal, true), std::nullopt)
        << "not from a document it does not hold for";

    carryBaseImageNote(board, base, changed);
    EXPECT_EQ(notedImageStream(board, kDescriptionStream, changed, selfCal, true), 4711u);
    EXPECT_EQ(notedImageStream(board, kDescriptionStream, changed, selfCal), std::nullopt)
        << "taken with another serial number";
    EXPECT_EQ(description(true), std::nullopt);
    EXPECT_EQ(selfCalStream(), 815u);

    board.setBaseEepromXml(changed, E2PromSourceE2Prom);
    board.setSelfCalEepromXml(selfCal, E2PromSourceE2Prom);
    const XmlDocumentPtr weighed = parsed(kBase);
    at(weighed, "BoardInfo/SerialNumber").text().set("3C");
    noteImageStream(board, kDescriptionStream, weighed, selfCal, 4712);
    carryBaseImageNote(board, changed, weighed);
    EXPECT_EQ(notedImageStream(board, kDescriptionStream, weighed, selfCal), 4712u)
        << "the note of the document itself, taken with its serial number, stays";
}

// A document gone holds no note, not even for one made where it was.
TEST_F(BaseImageNotes, EndWithTheDocument)
{
    base.reset();
    base = parsed(kBase);
    EXPECT_EQ(description(true), std::nullopt);
    EXPECT_EQ(selfCalStream(), 815u);
    selfCal.reset();
    selfCal = parsed(kSelfCal);
    EXPECT_EQ(selfCalStream(), std::nullopt);
}

} // namespace base_image_notes_test
