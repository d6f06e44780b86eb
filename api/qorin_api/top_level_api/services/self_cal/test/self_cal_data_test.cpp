/*
 * Checks the self-calibration functions on one simulated board whose documents are parsed from XML
 * strings. The SelfCalData fixture creates the board manager, fills device record 0 and installs a
 * base document with range IDs and a self-calibration document with entries under the same IDs.
 * Tests then swap a document or extend the property tree, call a function, and compare its return
 * code with the outputs or element texts. The reset tests also set up a board listing, from which
 * the default document is taken.
 */
#include "qorin_api/top_level_api/services/self_cal/self_cal_data.h"

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/services/board_files/test/listing_environment.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace self_cal_test {

// The calibration method of every channel is "CalMethod/AI_ADC" below the base document's root.
class MethodCalAccess : public qn_testing::FakeCalAccess {
public:
    // The channel is ignored, so channels 4 and 5 find their ranges as channel 3 does. Their
    // failures in the tests below come from the missing self-calibration entry.
    pugi::xml_node getCalMethodNode(int, pugi::xml_node root) override
    {
        return root.child("CalMethod").child("AI_ADC");
    }
};

std::shared_ptr<pugi::xml_document> parse(const std::string& xml)
{
    auto doc = std::make_shared<pugi::xml_document>();
    // A parse failure is reported together with the text, but does not stop the test; the document
    // is returned in either case.
    EXPECT_TRUE(doc->load_string(xml.c_str())) << xml;
    return doc;
}

// Wraps the range elements in the path that MethodCalAccess and getHWRangeNode walk down:
// "CalMethod", "AI_ADC", "Range".
std::string baseEeprom(const std::string& ranges)
{
    return "<BaseEEPROM><CalMethod><AI_ADC><Range>" + ranges + "</Range></AI_ADC></CalMethod></BaseEEPROM>";
}

// Channel 3's entries for ranges 0.1, 1 and 10 V (IDs 0 to 2); ID1 lacks Gain, ID2 has none
// that reads.
const char* const kSelfCal =
    "<BaseEEPROM><BoardInfo><SelfCal><Date>1</Date><Time>2</Time><BaseBoardTemp>3</BaseBoardTemp>"
    "<ConPanelTemp>4</ConPanelTemp><FeatureSet>0000000F</FeatureSet></SelfCal></BoardInfo>"
    "<SelfCal><AI3><ADC><Range>"
    "<ID0><Gain>1.5</Gain><Offset>0.25</Offset><OffsetAC>-0.5</OffsetAC></ID0>"
    "<ID1><Offset>x</Offset><OffsetAC>2</OffsetAC></ID1>"
    "<ID2><Gain>abc</Gain><Offset>1</Offset><OffsetAC>1</OffsetAC></ID2>"
    "</Range></ADC></AI3></SelfCal></BaseEEPROM>";

// Board 0 of model 0x02000005, version 0x10000, with base and self-calibration documents and
// the calibration access.
class SelfCalData : public ::testing::Test {
protected:
    SelfCalData()
    {
        // Has to come first, because board() dereferences the instance.
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        // Model and version have to match "BaseModel" and "BaseVersion" in the listing strings, or
        // the reset tests find no default for this board.
        table.record(0).m_opened = 1;
        table.record(0).m_base_model = 0x02000005;
        table.record(0).m_base_version = 0x10000;
        BackendFactories factories;
        factories.calAccess = [](int) { return std::make_shared<MethodCalAccess>(); };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createAll(0);
        board().setBackends(backends);
        // IDs 0 to 2 are those of channel 3's entries in kSelfCal, so a request for 1 leads to
        // "ID1" there.
        board().setBaseEepromXml(parse(baseEeprom("<ID0>0.1</ID0><ID1>1</ID1><ID2>10</ID2>")), 2);
        setSelfCal(kSelfCal);
    }
    // The destructor body runs before members are destroyed, so the boards are gone before table
    // ends.
    ~SelfCalData() override { QorinBoardMgr::DestroyInstance(); }

    static QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
    // Replaces the document and then selects the calibration nodes again, so that the data
    // functions work on the new document and not on nodes of the previous one.
    static void setSelfCal(const std::string& xml)
    {
        board().setSelfCalEepromXml(parse(xml), 2);
        board().selectCalNodes();
    }
    // Fetches the board's present document on each call, so it also sees the one installed by a
    // reset. Paths start with "BaseEEPROM".
    static std::string text(const std::string& path)
    {
        return xpugi::getNodeText(xpugi::selectChildPath(*board().getSelfCalEepromXml(), path));
    }

    // Being a member, it is constructed before the constructor body fills its record 0.
    qn_testing::ScopedDeviceTable table;
};

TEST_F(SelfCalData, RangeEntryIsTheFirstNotBelowTheRequest)
{
    struct Case {
        const char* ranges;
        float request;
        int result, id;
        float value;
    };
    // The first two rows hold the same values in opposite order: 0.5 takes 10 from the descending
    // list and 1 from the ascending one. "Range5" is skipped for its name although its 10 would
    // fit, and the empty "ID4" counts as 0, which is enough for a request of 0.
    const Case cases[] = {
        {"<ID0>10</ID0><ID1>1</ID1><ID2>0.1</ID2>", 0.5F, 0, 0, 10.0F},
        {"<ID0>0.1</ID0><ID1>1</ID1><ID2>10</ID2>", 0.5F, 0, 1, 1.0F},
        {"<ID0>0.1</ID0><ID1>1</ID1><ID2>10</ID2>", 1.0F, 0, 1, 1.0F},
        {"<ID0>0.1</ID0><ID1>1</ID1><ID2>10</ID2>", 20.0F, ERR_INTERNAL_ERROR, -1, 0.0F},
        {"<Range5>10</Range5><ID1> 2.5V </ID1>", 2.0F, 0, 1, 2.5F},
        {"<!-- c --><ID4></ID4><ID5>3</ID5>", 0.0F, 0, 4, 0.0F},
        {"", 0.0F, ERR_INTERNAL_ERROR, -1, 0.0F},
    };
    for (const Case& c : cases) {
        board().setBaseEepromXml(parse(baseEeprom(c.ranges)), 2);
        // Starting from 7 makes a failed search visible: the ID has to change to -1.
        _sValNode node {7, 7.0F};
        EXPECT_EQ(getHWRangeNode(0, 3, c.request, &node), c.result) << c.ranges << " " << c.request;
        EXPECT_EQ(node.ID, c.id) << c.ranges << " " << c.request;
        // On failure the value has no defined meaning to check; just the ID tells the outcome.
        if (c.result == 0) {
            EXPECT_FLOAT_EQ(node.fVal, c.value) << c.ranges;
        }
    }

    // Shared by both calls below, since neither gets as far as resetting the ID.
    _sValNode untouched {7, 7.0F};
    EXPECT_EQ(getHWRangeNode(-1, 3, 1.0F, &untouched), ERR_INTERNAL_ERROR);
    board().setBaseEepromXml(nullptr, 0);
    EXPECT_EQ(getHWRangeNode(0, 3, 1.0F, &untouched), ERR_INTERNAL_ERROR);
    EXPECT_EQ(untouched.ID, 7) << "without a base document the record stays as it was";
}

TEST_F(SelfCalData, ReadGainAndOffsets)
{
    struct Case {
        float range;
        int result;
        float gain, offset, offsetAC;
    };
    const Case cases[] = {
        {0.1F, 0, 1.5F, 0.25F, -0.5F},
        {1.0F, 0, 1.0F, 0.0F, 2.0F},                     // no Gain: 1.0; Offset "x" counts as 0
        {10.0F, ERR_INTERNAL_ERROR, 1.0F, -9.0F, -9.0F}, // Gain "abc" stops before the offsets
    };
    for (const Case& c : cases) {
        // -9 appears in none of the documents, so finding it afterwards proves that an output was
        // not written.
        float gain = -9.0F, offset = -9.0F, offsetAC = -9.0F;
        EXPECT_EQ(GetSelfCalData(0, 3, c.range, &gain, &offset, &offsetAC), c.result) << c.range;
        EXPECT_EQ(gain, c.gain) << c.range;
        EXPECT_EQ(offset, c.offset) << c.range;
        EXPECT_EQ(offsetAC, c.offsetAC) << c.range;
    }
    float gain = -9.0F;
    EXPECT_EQ(GetSelfCalData(0, 3, 0.1F, &gain, nullptr, nullptr), 0) << "null outputs are skipped";
    // The range itself is found; it is "AI4" that the self-calibration document lacks.
    EXPECT_EQ(GetSelfCalData(0, 4, 0.1F, &gain, nullptr, nullptr), ERR_INTERNAL_ERROR) << "no entry of channel 4";
    EXPECT_EQ(GetSelfCalData(0, 3, 20.0F, &gain, nullptr, nullptr), ERR_INTERNAL_ERROR) << "no such range";
    EXPECT_EQ(GetSelfCalData(-1, 3, 0.1F, &gain, nullptr, nullptr), ERR_BOARD_NOT_FOUND);

    setSelfCal("<BaseEEPROM/>");
    gain = -9.0F;
    // Range 0.1 still exists in the base document, so the call gets past the range lookup and
    // succeeds with nothing to read.
    EXPECT_EQ(GetSelfCalData(0, 3, 0.1F, &gain, nullptr, nullptr), 0);
    EXPECT_EQ(gain, -9.0F) << "without a self-calibration node nothing is read";
}

TEST_F(SelfCalData, StoreGainAndOffsets)
{
    const float offset = 0.0000123F;
    EXPECT_EQ(SetSelfCalData(0, 3, 0.1F, nullptr, &offset, nullptr), 0);
    // Six significant digits in the shorter form: small values switch to an exponent.
    EXPECT_EQ(text("BaseEEPROM/SelfCal/AI3/ADC/Range/ID0/Offset"), "1.23e-05");
    EXPECT_EQ(text("BaseEEPROM/SelfCal/AI3/ADC/Range/ID0/Gain"), "1.5") << "only the values given are written";

    // 1.000123 has seven significant digits and loses the last one. 100000 has six and stays
    // without an exponent; 1000000 would become "1e+06".
    const float gain = 1.000123F, offsetAC = 100000.0F;
    EXPECT_EQ(SetSelfCalData(0, 3, 0.1F, &gain, &offset, &offsetAC), 0);
    EXPECT_EQ(text("BaseEEPROM/SelfCal/AI3/ADC/Range/ID0/Gain"), "1.00012");
    EXPECT_EQ(text("BaseEEPROM/SelfCal/AI3/ADC/Range/ID0/OffsetAC"), "100000");

    // The gain comes first, so the call ends before the offset is written. With a null gain the
    // next call succeeds on the same entry.
    EXPECT_EQ(SetSelfCalData(0, 3, 1.0F, &gain, &offset, nullptr), ERR_INTERNAL_ERROR) << "ID1 has no Gain";
    EXPECT_EQ(SetSelfCalData(0, 3, 1.0F, nullptr, &offset, &offsetAC), 0);
    EXPECT_EQ(text("BaseEEPROM/SelfCal/AI3/ADC/Range/ID1/OffsetAC"), "100000");
    // The setter reports a bad board number through the range lookup, hence not
    // ERR_BOARD_NOT_FOUND as in the getter.
    EXPECT_EQ(SetSelfCalData(-1, 3, 1.0F, nullptr, &offset, nullptr), ERR_INTERNAL_ERROR);
    EXPECT_EQ(SetSelfCalData(0, 5, 1.0F, nullptr, &offset, nullptr), ERR_INTERNAL_ERROR) << "no entry";
}

TEST_F(SelfCalData, AdministrativeData)
{
    EXPECT_EQ(SetSelfCalAdminData(0, "21.5 degC", "22 degC", "", "10:00"), 0);
    EXPECT_EQ(text("BaseEEPROM/BoardInfo/SelfCal/BaseBoardTemp"), "21.5 degC");
    EXPECT_EQ(text("BaseEEPROM/BoardInfo/SelfCal/ConPanelTemp"), "22 degC");
    EXPECT_EQ(text("BaseEEPROM/BoardInfo/SelfCal/Date"), "1") << "an empty text leaves the element";
    EXPECT_EQ(text("BaseEEPROM/BoardInfo/SelfCal/Time"), "10:00");

    // "Time" and "BaseBoardTemp" are missing and are handled between the two children present.
    // That "ConPanelTemp" still gets its text shows that the loop goes on after an error.
    setSelfCal("<BaseEEPROM><BoardInfo><SelfCal><Date/><ConPanelTemp/></SelfCal></BoardInfo></BaseEEPROM>");
    EXPECT_EQ(SetSelfCalAdminData(0, "a", "b", "c", "d"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(text("BaseEEPROM/BoardInfo/SelfCal/Date"), "c") << "present children are written anyway";
    EXPECT_EQ(text("BaseEEPROM/BoardInfo/SelfCal/ConPanelTemp"), "b");

    setSelfCal("<BaseEEPROM/>");
    // Here the whole "BoardInfo/SelfCal" part is missing, so there is no child to write at all.
    EXPECT_EQ(SetSelfCalAdminData(0, "a", "b", "c", "d"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(SetSelfCalAdminData(-1, "a", "b", "c", "d"), ERR_BOARD_NOT_FOUND);
}

TEST_F(SelfCalData, HighPassLimitsOfTheCalibrationMode)
{
    float low = 0.0F, high = 0.0F;
    EXPECT_EQ(GetHighestLowestHPF_Val(-1, 0, &low, &high), ERR_BOARD_NOT_FOUND);
    // 31 is the last valid channel. This and the neighbouring checks come before the property
    // lookup, so no property tree is needed yet.
    EXPECT_EQ(GetHighestLowestHPF_Val(0, 32, &low, &high), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(GetHighestLowestHPF_Val(0, 0, nullptr, &high), ERR_PARAM_INVALID);

    // The tree grows step by step from here. The same warning is expected for a missing channel, a
    // missing mode and an empty list, so each step rules out one cause.
    auto properties = std::make_shared<Prop::Board>(0);
    board().setProperties(properties);
    EXPECT_EQ(GetHighestLowestHPF_Val(0, 0, &low, &high), WARNING_AI_HPFILTER_VAL_NOT_USED) << "no channel";
    properties->addChannel(0, PropChannelAI);
    prop_util::addChannelMode(properties.get(), 0, PropChannelAI, "Voltage");
    EXPECT_EQ(GetHighestLowestHPF_Val(0, 0, &low, &high), WARNING_AI_HPFILTER_VAL_NOT_USED) << "no Calibration mode";
    prop_util::addChannelMode(properties.get(), 0, PropChannelAI, "Calibration");
    // A reference into the tree, so alternatives added through it are seen by the next call.
    Prop::Property& values =
        *(*prop_util::getChannelModeProperties(properties.get(), 0, PropChannelAI, "Calibration"))["hpfilter_val"];
    EXPECT_EQ(GetHighestLowestHPF_Val(0, 0, &low, &high), WARNING_AI_HPFILTER_VAL_NOT_USED) << "no alternatives";
    // NaN stands between numbers to show that it neither becomes a limit nor disturbs the search:
    // the result is 0 and 1.
    for (const float value : {1.0F, std::nanf(""), 0.0F, 0.5F})
        values.getElements().emplace_back(ValueVariant(value));
    EXPECT_EQ(GetHighestLowestHPF_Val(0, 0, &low, &high), 0);
    EXPECT_EQ(low, 0.0F);
    EXPECT_EQ(high, 1.0F);
}

// The listing's default of the board: self-calibration entries imported from the listing's
// shared part, administrative data with the given feature set (none: no "BoardInfo/SelfCal").
std::string listing(const std::string& adminData)
{
    return "<BoardListing><GlobalUsedListing><Unity><Gain>1</Gain><Offset>0</Offset><OffsetAC>0</OffsetAC></Unity>"
           "</GlobalUsedListing><BaseEEPromDefault><BaseEEPROM Name='B'><BoardInfo><BaseModel>02000005</BaseModel>"
           "<BaseVersion>10000</BaseVersion>" +
           adminData +
           "</BoardInfo><SelfCal><AI0><ADC><Range><ID0><ImportFrom src='GlobalUsedListing:Unity/*'/></ID0>"
           "</Range></ADC></AI0></SelfCal><BaseCal/></BaseEEPROM></BaseEEPromDefault></BoardListing>";
}

TEST_F(SelfCalData, ResetRebuildsTheDocumentFromTheDefault)
{
    {
        board_files_test::ListingEnvironment environment(
            listing("<SelfCal><Date/><Time/><BaseBoardTemp/><ConPanelTemp/><FeatureSet>00000000</FeatureSet></SelfCal>"),
            "");
        // The fixture's feature set is 0000000F and the default's 00000000, so the text below
        // shows which of the two survived.
        ASSERT_EQ(ResetSelfCal(0), 0);
        // "SelfCal" stands before "BoardInfo" because it is copied first. "BaseModel",
        // "BaseVersion" and "BaseCal" are absent, as just the two self-calibration parts are taken
        // from the default.
        EXPECT_EQ(xpugi::toString(*board().getSelfCalEepromXml(), false),
                  "<?xml version=\"1.0\"?><BaseEEPROM Name=\"B\"><SelfCal><AI0><ADC><Range><ID0><Gain>1</Gain>"
                  "<Offset>0</Offset><OffsetAC>0</OffsetAC></ID0></Range></ADC></AI0></SelfCal><BoardInfo><SelfCal>"
                  "<Date /><Time /><BaseBoardTemp /><ConPanelTemp /><FeatureSet>0000000F</FeatureSet></SelfCal>"
                  "</BoardInfo><Source>Default</Source></BaseEEPROM>");
        float gain = 0.0F;
        // The default has a single entry, "ID0". With the fixture's ranges a request for 10 would
        // lead to ID 2, which the new document lacks.
        board().setBaseEepromXml(parse(baseEeprom("<ID0>10</ID0>")), 2);
        board().selectCalNodes();
        EXPECT_EQ(GetSelfCalData(0, 0, 10.0F, &gain, nullptr, nullptr), 0);
        EXPECT_EQ(gain, 1.0F) << "the imported entry is read";
    }
    {
        // Brings back the original document, which the reset in the block above replaced.
        setSelfCal(kSelfCal);
        board_files_test::ListingEnvironment environment(listing("<SelfCal><Date/></SelfCal>"), "");
        ASSERT_EQ(ResetSelfCal(0), 0);
        EXPECT_EQ(text("BaseEEPROM/BoardInfo/SelfCal/FeatureSet"), "0000000F") << "appended when the default has none";
    }
    {
        setSelfCal(kSelfCal);
        board_files_test::ListingEnvironment environment(listing(""), "");
        ASSERT_EQ(ResetSelfCal(0), 0);
        // Not even an empty "BoardInfo" may be left behind.
        EXPECT_FALSE(xpugi::selectChildPath(*board().getSelfCalEepromXml(), "BaseEEPROM/BoardInfo"))
            << "no administrative part in the default: the old feature set is dropped";
    }
}

TEST_F(SelfCalData, FailedResetKeepsTheDocument)
{
    // This default matches the board's model and version, so the first reset finds it and fails
    // later, at the missing "SelfCal".
    board_files_test::ListingEnvironment environment(
        "<BoardListing><BaseEEPromDefault><BaseEEPROM><BoardInfo><BaseModel>02000005</BaseModel>"
        "<BaseVersion>10000</BaseVersion></BoardInfo></BaseEEPROM></BaseEEPromDefault></BoardListing>",
        "");
    const auto before = board().getSelfCalEepromXml();
    EXPECT_EQ(ResetSelfCal(0), ERR_INTERNAL_ERROR) << "the default has no SelfCal";
    // Now no default matches, so the reset already fails in the search for one.
    table.record(0).m_base_model = 0x7;
    EXPECT_EQ(ResetSelfCal(0), ERR_INTERNAL_ERROR) << "no default for the model";
    // Compares the pointers, not the contents: the board must still hold the very same document,
    // not an equal copy.
    EXPECT_EQ(board().getSelfCalEepromXml(), before);
    EXPECT_EQ(ResetSelfCal(-1), ERR_BOARD_NOT_FOUND);
    // Without a present document the reset fails before it looks for a default.
    board().setSelfCalEepromXml(nullptr, 0);
    EXPECT_EQ(ResetSelfCal(0), ERR_INTERNAL_ERROR);
}

} // namespace self_cal_test
