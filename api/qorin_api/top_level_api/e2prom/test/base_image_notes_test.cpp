// The size noted for a board's base EEPROM image holds for the very documents it was taken of
// while they hold what they held, whatever their serial number and "Source" elements.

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
        noteBaseImage(board, base, selfCal, 4711);
    }

    std::optional<uint64_t> noted() const { return notedBaseImage(board, base, selfCal); }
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

TEST_F(BaseImageNotes, HoldsForTheDocumentsItWasTakenOfAsTheyWere)
{
    EXPECT_EQ(noted(), 4711u);
    EXPECT_EQ(notedBaseImage(other, base, selfCal), std::nullopt) << "another board's";
    EXPECT_EQ(notedBaseImage(board, parsed(kBase), selfCal), std::nullopt) << "a copy is another document";
    EXPECT_EQ(notedBaseImage(board, base, parsed(kSelfCal)), std::nullopt);
    EXPECT_EQ(notedBaseImage(board, base, nullptr), std::nullopt);
    EXPECT_EQ(notedBaseImage(board, nullptr, selfCal), std::nullopt);

    noteBaseImage(board, base, nullptr, 12);
    EXPECT_EQ(notedBaseImage(board, base, nullptr), 12u);
    EXPECT_EQ(noted(), std::nullopt) << "one note a board, the last";
}

// The image carries neither the "Source" elements nor the serial number in its size beyond a
// few bytes: changing them keeps the note; every other change of either document, made in
// place, ends it.
TEST_F(BaseImageNotes, AChangeInPlaceEndsItButForTheSerialNumberAndTheSource)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        bool holds;
    };
    const Case cases[] = {
        {"the serial number", [&] { at(base, "BoardInfo/SerialNumber").text().set("FFFFFFFF"); }, true},
        {"the serial number emptied", [&] { at(base, "BoardInfo/SerialNumber").remove_children(); }, true},
        {"the source", [&] { at(base, "Source").text().set("Default"); }, true},
        {"a source more", [&] { selfCal->document_element().append_child("Source").text().set("E2PROM"); }, true},
        {"a text", [&] { at(base, "BaseCal/Gain").text().set("3"); }, false},
        {"a text of the same length", [&] { at(selfCal, "SelfCal/Offset").text().set("2"); }, false},
        {"an attribute", [&] { base->document_element().attribute("Name").set_value("C"); }, false},
        {"an attribute more", [&] { at(base, "BoardInfo/Name").append_attribute("A"); }, false},
        {"an element more", [&] { at(base, "BaseCal").append_child("Offset"); }, false},
        {"an element less", [&] { at(base, "BaseCal").remove_child("Gain"); }, false},
        {"a source below the root", [&] { at(base, "BaseCal").append_child("Source"); }, false},
        {"a long text set anew", [&] { date().text().set(std::string(kLongText.size(), '8').c_str()); }, false},
        {"a long text lengthened", [&] { date().text().set((kLongText + "7").c_str()); }, false},
        {"a long text made short", [&] { date().text().set("2027-01-02"); }, false},
        {"an element moved", [&] { base->document_element().prepend_move(at(base, "BaseCal")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        base = parsed(kBase);
        selfCal = parsed(kSelfCal);
        noteBaseImage(board, base, selfCal, 4711);
        c.change();
        EXPECT_EQ(noted().has_value(), c.holds);
    }
}

TEST_F(BaseImageNotes, IsCarriedToTheDocumentThatTakesTheSerialNumberOfItsOwn)
{
    const XmlDocumentPtr changed = parsed(kBase);
    at(changed, "BoardInfo/SerialNumber").text().set("2B");
    carryBaseImageNote(board, parsed(kBase), changed);
    EXPECT_EQ(notedBaseImage(board, changed, selfCal), std::nullopt) << "not from a document it does not hold for";

    carryBaseImageNote(board, base, changed);
    EXPECT_EQ(notedBaseImage(board, changed, selfCal), 4711u);
    EXPECT_EQ(noted(), std::nullopt);
}

// A document gone holds no note, not even for one made where it was.
TEST_F(BaseImageNotes, EndsWithTheDocument)
{
    base.reset();
    base = parsed(kBase);
    EXPECT_EQ(noted(), std::nullopt);
}

} // namespace base_image_notes_test
