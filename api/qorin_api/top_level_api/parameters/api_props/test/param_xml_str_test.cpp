#include "qorin_api/top_level_api/parameters/api_props/param_xml_str.h"

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/testing/xpath_child_log.h"
#include "qorin_api/top_level_api/parameters/api_props/eeprom_document_gate.h"
#include "qorin_api/top_level_api/parameters/api_props/xml_document_growth.h"
#include "qorin_api/top_level_api/parameters/api_props/xml_target_root.h"
#include "qorin_api/top_level_api/src/test/xml_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "uni/gcc12_false_positive.h"
#include "xml_wrapper/xpugi_document.h"
#include "xml_wrapper/xpugi_nesting.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace param_xml_str_test {

std::shared_ptr<pugi::xml_document> parse(const char* text)
{
    auto document = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(document->load_string(text));
    return document;
}

const pugi::xml_document* GetXmlTargetDocumentOf(const DocumentPlace& place)
{
    std::shared_ptr<pugi::xml_document> document;
    EXPECT_EQ(GetXmlTargetDocument(document, place.number, place.index, place.type), 0);
    return document.get();
}

// Board 0 with a property document and a base EEPROM document, no connector document.
class ParamXmlStr : public ::testing::Test {
protected:
    ParamXmlStr()
    {
        QorinBoardMgr::CreateInstance(); // starts without boards
        deviceTable().count = 1;
        boards_.record(0).m_acq_prop_used = 1;
        boards_[0].ai = 4;
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
        board().setPropertyDoc(parse("<Board><AI><Range unit=' V '> 10 </Range><Range unit='mV'>5</Range>"
                                     "<TRIG><Level>1</Level></TRIG><Mode>a\nb</Mode><Empty/></AI>"
                                     "<AI3><Range>3</Range></AI3></Board>"));
        board().setBaseEepromXml(parse("<BaseEEPROM><BoardInfo><SerialNumber>123</SerialNumber></BoardInfo>"
                                       "</BaseEEPROM>"),
                                 0);
    }
    ~ParamXmlStr() override
    {
        QorinEnclosureMgr::DestroyInstance();
        QorinBoardMgr::DestroyInstance();
    }

    static QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
    static std::string propertyText() { return xpugi::toString(board().getPropertyDoc()->document_element(), false); }

    qn_testing::ScopedDeviceTable boards_;
};

TEST_F(ParamXmlStr, GetAnswersByTheResultType)
{
    const struct {
        const char* target;
        const char* item;
        int32_t result;
        const char* answer;
    } cases[] = {
        {"BoardId0/BoardProperties", "AI/Range/@unit", 0, "V"},   // first of several, trimmed
        {"BoardId0/BoardProperties/AI", "TRIG/Level", 0, "1"},
        {"BoardId0/BoardProperties/AI", "Range", WARNING_XML_XPATH_MULTIPLE_RESULT_NODES, "10"},
        {"BoardId0/BoardProperties/AI", "TRIG", 0, "<TRIG><Level>1</Level></TRIG>"},
        {"BoardId0/BoardProperties/AI", "Empty", 0, ""},
        {"BoardId0/BoardProperties/AI", "Mode", 0, "a b"}, // one line
        {"BoardId0/BoardProperties/AI", "Range/text()", WARNING_XML_XPATH_MULTIPLE_RESULT_NODES, "10"},
        {"BoardId0/BoardProperties", "count(//*) + 2", 0, "12.000000"},
        {"BoardId0/BoardProperties", "count(//Range) = 3", 0, "1"},
        {"BoardId0/BoardProperties", "count(//Range) > 3", 0, "0"},
        {"BoardId0/BoardProperties", "name(*)", 0, "AI"},
        {"BoardId0/BoardProperties", "AI/[", ERROR_XML_XPATH_COMPILATION_ERROR, ""},
        {"BoardId0/BoardProperties", "None", ERR_TARGET_UNKNOWN, ""},
        {"BoardId0/BoardProperties/AI3", "Range", 0, "3"}, // AI3 itself
        {"BoardId0/BoardProperties/AI2", "TRIG/Level", 0, "1"}, // no AI2: AI
        {"BoardId0/BoardProperties/Missing", "x", ERR_TARGET_UNKNOWN, ""},
        {"BoardId0/BaseEEPROM/BoardInfo", "SerialNumber", 0, "123"},
        {"BoardId0/ConEEPROM", "x", ERR_TARGET_UNKNOWN, ""},
        {"BoardId0/BaseEEPROMSelfCal", "x", ERR_TARGET_UNKNOWN, ""},
        {"EnclosureId0/EncProperties", "x", ERR_INTERNAL_ERROR, ""},
        {"BoardId0/AITedsEx4", "x", ERR_AI_CHANNEL_NOT_VALID, ""},
        {"BoardId1/BoardProperties", "x", ERR_BOARD_NO_NOT_VALID, ""},
        {"BoardId0/AI0", "x", ERR_TARGET_UNKNOWN, ""},
    };
    for (const auto& c : cases) {
        std::string answer = "stale";
        EXPECT_EQ(InternalGetParamXML_str(c.target, c.item, answer), c.result) << c.target << " " << c.item;
        EXPECT_EQ(answer, c.answer) << c.target << " " << c.item;
    }
}

// A query of what a board does not have is answered, not an error of the library; a target text
// that names no document and a write that finds nothing are.
TEST_F(ParamXmlStr, ANodeOrDocumentThatIsNotThereIsNoErrorRecordOfAGet)
{
    log_test::LogEnvironment logs;
    const std::filesystem::path devLog = logs.dir.path() / "dev.log";
    uni::log::setLogAppend(false);
    uni::log::setLogLevel(uni::log::LogDeveloperDebug);
    const struct {
        const char* what;
        bool set;
        const char* target;
        const char* item;
        std::vector<std::string> levels;
    } cases[] = {
        {"no such element", false, "BoardId0/BaseEEPROM", "SVNRevision", {"D", "D"}},
        {"no such sub-path", false, "BoardId0/BoardProperties/Missing", "x", {"D", "D"}},
        {"no connector document", false, "BoardId0/ConEEPROM", "SVNRevision", {"D", "D", "D"}},
        {"no such keyword", false, "BoardId0/AI0", "x", {"E", "E", "D"}},
        {"a write that finds nothing", true, "BoardId0/BoardProperties/Missing", "x", {"E", "D"}},
        {"a write without its document", true, "BoardId0/ConEEPROM", "x", {"E", "E", "D"}},
    };
    for (const auto& c : cases) {
        log_test::setUp({}, 0, devLog, 0);
        std::string answer;
        EXPECT_EQ(c.set ? InternalSetParamXML_str(c.target, c.item, "1") : InternalGetParamXML_str(c.target, c.item, answer),
                  ERR_TARGET_UNKNOWN)
            << c.what;
        uni::log::flush();
        std::vector<std::string> levels;
        for (const log_test::LogLine& line : log_test::readLog(devLog))
            if (!line.message.starts_with("... exiting "))
                levels.push_back(line.level);
        EXPECT_EQ(levels, c.levels) << c.what;
    }
}

TEST_F(ParamXmlStr, LengthOfTheAnswer)
{
    int32_t len = -1;
    board().setPropertyDoc(parse("<Board><Name>0123456789</Name></Board>"));
    EXPECT_EQ(InternalGetParamXML_strLEN("BoardId0/BoardProperties", "Name", &len), 0);
    EXPECT_EQ(len, 10);
    EXPECT_EQ(InternalGetParamXML_strLEN("BoardId0/BoardProperties", "Name/[", &len), ERROR_XML_XPATH_COMPILATION_ERROR);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(InternalGetParamXML_strLEN("BoardId0/BoardProperties", "Name", nullptr), ERR_PARAM_INVALID);
}

TEST_F(ParamXmlStr, SetChangesValuesElementsAndFragments)
{
    const std::string target = "BoardId0/BoardProperties/AI";
    EXPECT_EQ(InternalSetParamXML_str(target, "Range/@unit", "A"), 0);
    EXPECT_EQ(InternalSetParamXML_str(target, "TRIG/Level", "2"), 0);
    EXPECT_EQ(InternalSetParamXML_str(target, "New", "7"), 0);         // appended with its text
    EXPECT_EQ(InternalSetParamXML_str(target, "Frag", "<X><Y>1</Y></X>"), 0); // appended, then replaced
    EXPECT_EQ(InternalSetParamXML_str(target, "Empty", "<Other a=\"1\"/>"), 0); // takes the old name
    EXPECT_EQ(propertyText(), "<Board><AI><Range unit=\"A\"> 10 </Range><Range unit=\"mV\">5</Range>"
                              "<TRIG><Level>2</Level></TRIG><Mode>a\nb</Mode><Empty a=\"1\" /><New>7</New>"
                              "<Frag><Y>1</Y></Frag></AI><AI3><Range>3</Range></AI3></Board>");

    // Nothing changes for a path that selects nothing, or a name no element can carry.
    const std::string before = propertyText();
    EXPECT_EQ(InternalSetParamXML_str(target, "TRIG/Missing", "1"), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(InternalSetParamXML_str(target, "Bad[@x='1']", "1"), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(InternalSetParamXML_str("BoardId0/BoardProperties/Missing", "x", "1"), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(InternalSetParamXML_str(target, "Range[", "1"), ERROR_XML_XPATH_COMPILATION_ERROR);
    EXPECT_EQ(InternalSetParamXML_str(target, "Mode", ""), 0); // an empty value leaves the text
    EXPECT_EQ(propertyText(), before);

    // The setter reads the sub-path as XPath first.
    EXPECT_EQ(InternalSetParamXML_str("BoardId0/BoardProperties/AI3[Range]", "Range", "4"), 0);
    std::string answer;
    EXPECT_EQ(InternalGetParamXML_str("BoardId0/BoardProperties", "AI3/Range", answer), 0);
    EXPECT_EQ(answer, "4");
}

// "//*[count(//*[...])]", that many levels deep.
std::string nestedCounts(size_t levels)
{
    return levels == 0 ? "//*" : "//*[count(" + nestedCounts(levels - 1) + ")]";
}

TEST_F(ParamXmlStr, ItemsWhoseWorkMultipliesAreRefused)
{
    // Each nested count() walks the whole document once more for every element of the level
    // above: ten elements to the twelfth power, stopped where it passes what a request may spend.
    const std::string costly = "count(" + nestedCounts(12) + ")";
    std::string answer = "stale";
    EXPECT_EQ(InternalGetParamXML_str("BoardId0/BoardProperties", costly, answer), ERR_PARAM_INVALID);
    EXPECT_EQ(answer, "");
    const std::string before = propertyText();
    EXPECT_EQ(InternalSetParamXML_str("BoardId0/BoardProperties", "AI[" + costly + "]", "1"), ERR_PARAM_INVALID);
    EXPECT_EQ(InternalSetParamXML_str("BoardId0/BoardProperties/AI[" + costly + "]", "Mode", "1"), ERR_PARAM_INVALID);
    EXPECT_EQ(propertyText(), before);
    int32_t len = -1;
    EXPECT_EQ(InternalGetParamXML_strLEN("BoardId0/BoardProperties", costly, &len), ERR_PARAM_INVALID);
    EXPECT_EQ(len, 0);

    // One walk of the document, or one inside a predicate, is affordable.
    EXPECT_EQ(InternalGetParamXML_str("BoardId0/BoardProperties", "count(//*[count(//Range) > 1])", answer), 0);
    EXPECT_EQ(answer, "10.000000");
}

// A sub-path that selects nothing and ends in digits is evaluated again without them, and the
// item from what they select: the three in one child, which the request forks once. The sub-path
// is of a form this process does not evaluate (a comparison over "//").
TEST_F(ParamXmlStr, ATargetsSubPathItsRetryAndItsItemAreEvaluatedInOneChild)
{
    log_test::LogEnvironment logs;
    const std::filesystem::path devLog = logs.dir.path() / "dev.log";
    uni::log::setLogAppend(false);
    uni::log::setLogLevel(uni::log::LogDeveloperDebug);
    const std::string properties = "BoardId0/BoardProperties";
    const std::string subPath = "//AI[Range = 'none']/Range";
    for (const bool set : {false, true}) {
        SCOPED_TRACE(set ? "the setter" : "the getter");
        log_test::setUp({}, 0, devLog, 0);
        std::string answer;
        EXPECT_EQ(set ? InternalSetParamXML_str(properties + "/" + subPath + "1", "x", "1")
                      : InternalGetParamXML_str(properties + "/" + subPath + "1", "name(.)", answer),
                  ERR_TARGET_UNKNOWN);
        EXPECT_EQ(qn_testing::xpathChildEvaluations(devLog), std::vector<int> {3}) << "the sub-path, its retry and the item";
        log_test::setUp({}, 0, devLog, 0);
        EXPECT_EQ(set ? InternalSetParamXML_str(properties + "/" + subPath + "1", "//x[. = 'y']", "1")
                      : InternalGetParamXML_str(properties + "/AI1", "count(//*[. = 'y'])", answer),
                  set ? ERR_TARGET_UNKNOWN : ERR_NONE);
        EXPECT_EQ(qn_testing::xpathChildEvaluations(devLog), std::vector<int> {set ? 3 : 1}) << "the item alone where the rest is linear";
    }
}

using xml_services_test::nestedElements;
using xml_services_test::repeated;
using xml_services_test::selfSteps;

// The nodes of the path whose language is asked, four times over: each walks every ancestor.
std::string lang(const std::string& path)
{
    return path + "[lang('x')] | " + path + "[lang('y')] | " + path + "[lang('z')] | " + path + "[lang('w')]";
}

// Texts whose every step, branch or term walks all children of a wide element (or every
// ancestor of a deep one) again, for each of its children (or leaves): billions of steps,
// refused, stopped where they pass what a request may spend, however few bytes they take, and
// nothing changes. The setter evaluates no text that selects no node: it names no element to
// add either.
TEST_F(ParamXmlStr, TextsThatWalkEveryNodeOnceMorePerStepAreRefused)
{
    const std::string properties = "BoardId0/BoardProperties";
    const std::string wide = "<HuntWide>" + repeated("<p/>", "", 20'000) + "</HuntWide>";
    ASSERT_EQ(InternalSetParamXML_str(properties, "HuntWide", wide), 0);
    // Nearly as deep as a client's document may go, each of many leaves below the whole chain.
    const std::string chain = nestedElements(250, "c", "", repeated("<p/>", "", 100'000));
    ASSERT_EQ(InternalSetParamXML_str(properties, "HuntDeep", "<HuntDeep>" + chain + "</HuntDeep>"), 0);
    const std::string before = propertyText();
    const struct {
        std::string target;
        std::string item;
    } cases[] = {
        {properties + "/HuntWide", "count(*[count(" + repeated("../*", "|", 1'000) + ") < 0])"},
        {properties + "/HuntWide", "count(*[count(../" + selfSteps(1'000) + ") < 0])"},
        {properties + "/HuntWide", "count(*[" + repeated("count(../*)", "+", 1'000) + " < 0])"},
        {properties + "/HuntWide", "count(*[count(" + repeated("../" + selfSteps(150), "|", 150) + ") < 0])"},
        {properties + "/HuntWide", "*[count(" + repeated("../*", "|", 1'000) + ") < 0]"},
        {properties + "/HuntDeep", "count(.//p[count(" + lang("/*/HuntDeep//*") + ") < 0])"},
    };
    for (const auto& c : cases) {
        std::string answer = "stale";
        EXPECT_EQ(InternalGetParamXML_str(c.target, c.item, answer), ERR_PARAM_INVALID) << c.item.substr(0, 40);
        EXPECT_EQ(answer, "");
        const bool selectsNodes = pugi::xpath_query(c.item.c_str()).return_type() == pugi::xpath_type_node_set;
        EXPECT_EQ(InternalSetParamXML_str(c.target, c.item, "1"), selectsNodes ? ERR_PARAM_INVALID : ERR_TARGET_UNKNOWN)
            << c.item.substr(0, 40);
    }
    // The same through the target's sub-path.
    for (const std::string& subPath :
         {"HuntWide/*[count(" + repeated("../*", "|", 1'000) + ") < 0]", "HuntWide/*[count(../" + selfSteps(1'000) + ") < 0]",
          "HuntDeep//p[count(" + lang("/*/HuntDeep//*") + ") < 0]"}) {
        SCOPED_TRACE(subPath.substr(0, 40));
        std::string answer = "stale";
        EXPECT_EQ(InternalGetParamXML_str(properties + "/" + subPath, "x", answer), ERR_PARAM_INVALID);
        EXPECT_EQ(InternalSetParamXML_str(properties + "/" + subPath, "x", "1"), ERR_PARAM_INVALID);
    }
    EXPECT_EQ(propertyText(), before);

    // One walk of the children is affordable, and so is the first node of a union.
    std::string answer;
    EXPECT_EQ(InternalGetParamXML_str(properties + "/HuntWide", "count(*)", answer), 0);
    EXPECT_EQ(answer, "20000.000000");
    EXPECT_EQ(InternalGetParamXML_str(properties, "HuntWide/p[last()] | HuntWide/p[1]", answer),
              WARNING_XML_XPATH_MULTIPLE_RESULT_NODES);
    EXPECT_EQ(InternalSetParamXML_str(properties, "HuntWide/p[last()] | HuntWide/p[1]", "first"), 0);
    EXPECT_EQ(InternalGetParamXML_str(properties, "HuntWide/p[1]", answer), 0);
    EXPECT_EQ(answer, "first");
}

// Texts that climb the tree from every level of a comb ("<c><l/>...<c><l/>...<z/>"), as deep
// as a client's document may go: preceding:: walks up from its context at each parent it
// passes, and again from each context a predicate gives, for every tooth: refused. The walk
// from the bottom alone is answered.
TEST_F(ParamXmlStr, TextsThatClimbTheTreeFromEveryLevelAreRefused)
{
    constexpr size_t kLevels = 250;
    constexpr size_t kTeeth = 40;
    const std::string properties = "BoardId0/BoardProperties";
    const std::string comb =
        repeated("<c>" + repeated("<l/>", "", kTeeth), "", kLevels) + "<z/>" + repeated("</c>", "", kLevels);
    ASSERT_EQ(InternalSetParamXML_str(properties, "HuntComb", "<HuntComb>" + comb + "</HuntComb>"), 0);
    const std::string bottom = properties + "/HuntComb/descendant::z";
    const struct {
        std::string target;
        std::string item;
    } cases[] = {
        {bottom, "count(ancestor::*[count(preceding::*[count(ancestor::*[count(preceding::*) > 0]) > 0]) > 0])"},
        {properties, "count(//l[count(//l[count(preceding::*) > 0]) > 0])"},
        {properties + "/HuntComb//l[count(//l[count(preceding::*) > 0]) > 0]", "x"},
    };
    for (const auto& c : cases) {
        std::string answer = "stale";
        EXPECT_EQ(InternalGetParamXML_str(c.target, c.item, answer), ERR_PARAM_INVALID) << c.item;
        EXPECT_EQ(answer, "");
    }
    // The comb's teeth and the nine elements before it in the document.
    std::string answer;
    EXPECT_EQ(InternalGetParamXML_str(bottom, "count(preceding::*)", answer), 0);
    EXPECT_EQ(answer, std::to_string(kLevels * kTeeth + 9) + ".000000");
}

// A value may nest the document as deep as a client's document may go, counted from the
// document element down through the element it lands in, and not one level deeper.
TEST_F(ParamXmlStr, ValuesThatWouldNestTheDocumentTooDeepAreRefused)
{
    const std::string ai = "BoardId0/BoardProperties/AI"; // level 2
    const size_t below = xpugi::kMaxClientDepth - 3;        // below a new child of AI
    std::string before = propertyText();
    const struct {
        std::string target;
        std::string item;
        std::string value;
    } refused[] = {
        {ai, "Deep", "<Deep>" + nestedElements(below + 1, "c", "") + "</Deep>"},
        {ai, "TRIG", "<TRIG>" + nestedElements(below + 1, "c", "") + "</TRIG>"}, // in place of an element
        {ai + "/TRIG", "Level", nestedElements(below + 2, "c", "")},              // the fragment's root takes its name
    };
    for (const auto& c : refused) {
        EXPECT_EQ(InternalSetParamXML_str(c.target, c.item, c.value), ERR_PARAM_INVALID) << c.target << " " << c.item;
        EXPECT_EQ(propertyText(), before);
    }

    ASSERT_EQ(InternalSetParamXML_str(ai, "Deep", "<Deep>" + nestedElements(below, "c", "", "x") + "</Deep>"), 0);
    std::string answer;
    EXPECT_EQ(InternalGetParamXML_str(ai, "count(Deep//c)", answer), 0);
    EXPECT_EQ(answer, std::to_string(below) + ".000000");
    // At the deepest element nothing new may be added below, one set at a time or at once;
    // its text may change.
    const std::string deepest = ai + "/Deep//c[not(c)]";
    before = propertyText();
    EXPECT_EQ(InternalSetParamXML_str(deepest, "x", "1"), ERR_PARAM_INVALID);
    EXPECT_EQ(InternalSetParamXML_str(deepest, "x", "<x/>"), ERR_PARAM_INVALID);
    EXPECT_EQ(InternalSetParamXML_str(ai + "/Deep//c[c and not(c/c)]", "c", "<c><c/></c>"), ERR_PARAM_INVALID);
    EXPECT_EQ(propertyText(), before);
    EXPECT_EQ(InternalSetParamXML_str(deepest, ".", "y"), 0);
    EXPECT_EQ(InternalGetParamXML_str(deepest, ".", answer), 0);
    EXPECT_EQ(answer, "y");
}

// A document grows by nodes and by the bytes of its names and values up to its bounds, one
// value of bounded length at a time; a change that does not grow it is always taken, so room
// freed is room to use again.
TEST_F(ParamXmlStr, ValuesThatWouldGrowTheDocumentPastItsBoundsAreRefused)
{
    const std::string properties = "BoardId0/BoardProperties";
    std::string before = propertyText();
    const std::string tooLong(kMaxXmlValueBytes + 1, 'x');
    for (const std::string& value : {tooLong, "<a>" + tooLong.substr(7) + "</a>"}) {
        for (const char* item : {"AI/Mode", "AI/Range/@unit", "AI/Range/text()", "New"})
            EXPECT_EQ(InternalSetParamXML_str(properties, item, value), ERR_PARAM_INVALID) << item;
    }
    EXPECT_EQ(propertyText(), before);

    const std::string third = "<W>" + repeated("<p/>", "", kMaxXmlDocumentNodes / 3) + "</W>";
    EXPECT_EQ(InternalSetParamXML_str(properties, "W1", third), 0);
    EXPECT_EQ(InternalSetParamXML_str(properties, "W2", third), 0);
    before = propertyText();
    EXPECT_EQ(InternalSetParamXML_str(properties, "W3", third), ERR_PARAM_INVALID);
    EXPECT_EQ(propertyText(), before);
    EXPECT_EQ(InternalSetParamXML_str(properties, "W2", third), 0) << "in place of as much";
    EXPECT_EQ(InternalSetParamXML_str(properties, "W1", "<W/>"), 0);
    EXPECT_EQ(InternalSetParamXML_str(properties, "W3", third), 0) << "the room W1 gave up";

    // Values of the longest length one set takes fill the bytes of the document, and no more.
    const std::string longest(kMaxXmlValueBytes, 'x');
    size_t taken = 0;
    QN_GCC12_FALSE_POSITIVE("-Wrestrict") // a literal prepended cannot overlap the new string
    while (taken <= kMaxXmlDocumentBytes / kMaxXmlValueBytes &&
           InternalSetParamXML_str(properties, "T" + std::to_string(taken), longest) == 0)
        ++taken;
    QN_GCC12_FALSE_POSITIVE_END
    EXPECT_GT(taken, 0U);
    const xpugi::SubtreeSize full = xpugi::measureSubtree(*board().getPropertyDoc());
    EXPECT_LE(full.bytes, kMaxXmlDocumentBytes);
    EXPECT_GT(full.bytes + kMaxXmlValueBytes, kMaxXmlDocumentBytes) << "refused only once full";
    EXPECT_EQ(InternalSetParamXML_str(properties, "T0", "y"), 0) << "shrinking is always taken";
}

// What clients add is bounded across all of the node's documents together, whichever board and
// document it lands in: at that total a change that grows the node count is refused and nothing
// changes, while one that does not grow it is taken. The room comes back as documents shrink,
// are replaced, are emptied in place, or go with the boards at shut-down.
TEST_F(ParamXmlStr, WhatClientsAddToAllOfTheNodesDocumentsIsBoundedTogether)
{
    constexpr int kBoards = 4;
    const auto boardOf = [](int n) -> QorinBoard& { return *QorinBoardMgr::instance()->getBoard(n); };
    const auto setUpBoards = [&] {
        deviceTable().count = kBoards;
        boards_.record(0).m_acq_prop_used = 1;
        for (int n = 1; n < kBoards; ++n) {
            boards_.record(n).m_acq_prop_used = 1;
            boardOf(n).setPropertyDoc(parse("<Board><Name>x</Name></Board>"));
            boardOf(n).setBaseEepromXml(parse("<BaseEEPROM><BoardInfo/></BaseEEPROM>"), 0);
        }
    };
    setUpBoards();
    const auto texts = [&] {
        std::string all;
        for (int n = 0; n < kBoards; ++n)
            all += xpugi::toString(*boardOf(n).getPropertyDoc(), false) +
                   xpugi::toString(*boardOf(n).getBaseEepromXml(), false);
        return all;
    };
    // The property and base EEPROM documents of each board in turn.
    const auto target = [](size_t n) {
        return "BoardId" + std::to_string(n / 2) + (n % 2 == 0 ? "/BoardProperties" : "/BaseEEPROM");
    };
    const auto element = [](size_t nodes) { return "<W>" + repeated("<p/>", "", nodes - 1) + "</W>"; };
    // Each far within one document's bounds; together, as many nodes as the node spares.
    constexpr size_t kItemNodes = 100'001;
    const std::string item = element(kItemNodes);
    const size_t fitting = kMaxClientAddedNodes / kItemNodes;
    const size_t rest = kMaxClientAddedNodes - fitting * kItemNodes;
    ASSERT_LE(fitting + 4, 2U * kBoards);
    ASSERT_GT(rest, 2U);
    for (size_t n = 0; n < fitting; ++n)
        ASSERT_EQ(InternalSetParamXML_str(target(n), "W", item), 0) << target(n);
    ASSERT_EQ(InternalSetParamXML_str(target(fitting), "W", element(rest)), 0);
    size_t next = fitting + 1;

    const std::string full = texts();
    for (const std::string& value : {item, std::string("<W><p/></W>"), std::string("<W a=\"1\"/>")})
        EXPECT_EQ(InternalSetParamXML_str(target(next), "W", value), ERR_PARAM_INVALID) << value.substr(0, 20);
    EXPECT_EQ(InternalSetParamXML_str(target(0), "New", "1"), ERR_PARAM_INVALID) << "a document clients grew";
    EXPECT_EQ(texts(), full);
    // What does not grow the node count is taken: a shorter value, a longer text in place of an
    // element's text (the bytes are far from their bound), an element in place of as large a one.
    EXPECT_EQ(InternalSetParamXML_str("BoardId0/BoardProperties/AI", "Range/@unit", "kV"), 0);
    EXPECT_EQ(InternalSetParamXML_str("BoardId0/BoardProperties/AI", "Mode", "a longer text"), 0);
    EXPECT_EQ(InternalSetParamXML_str(target(0), "W", item), 0);

    // Room given up is room to use again, and no more.
    EXPECT_EQ(InternalSetParamXML_str(target(1), "W", "<W/>"), 0);
    EXPECT_EQ(InternalSetParamXML_str(target(next), "W", item), ERR_PARAM_INVALID);
    EXPECT_EQ(InternalSetParamXML_str(target(next), "W", element(kItemNodes - 1)), 0);
    ++next;
    EXPECT_EQ(InternalSetParamXML_str(target(next), "W", "<W><p/></W>"), ERR_PARAM_INVALID);

    // A document read back from a copy that a client grew (a board's EEPROM, a backup) still
    // holds what was added; one replaced, or emptied and reloaded in place by the library,
    // takes it along.
    boardOf(1).setPropertyDoc(xpugi::cloneDocument(*boardOf(1).getPropertyDoc()));
    EXPECT_EQ(InternalSetParamXML_str(target(next), "W", "<W><p/></W>"), ERR_PARAM_INVALID) << "after a copy";
    boardOf(0).setPropertyDoc(parse("<Board/>"));
    EXPECT_EQ(InternalSetParamXML_str(target(next), "W", item), 0) << "after a replaced document";
    EXPECT_EQ(InternalSetParamXML_str(target(next + 1), "W", item), ERR_PARAM_INVALID);
    ASSERT_TRUE(boardOf(1).getPropertyDocShared()->load_string("<Board/>"));
    EXPECT_EQ(InternalSetParamXML_str(target(next + 1), "W", item), 0) << "after a document reloaded in place";

    // Shut-down takes the boards, and with them what clients added.
    QorinBoardMgr::DestroyInstance();
    QorinBoardMgr::CreateInstance();
    setUpBoards();
    board().setPropertyDoc(parse("<Board/>"));
    board().setBaseEepromXml(parse("<BaseEEPROM/>"), 0);
    for (size_t n = 0; n < fitting; ++n)
        EXPECT_EQ(InternalSetParamXML_str(target(n), "W", item), 0) << target(n) << " after a new start";
    EXPECT_EQ(InternalSetParamXML_str(target(fitting), "W", item), ERR_PARAM_INVALID) << "after a new start";
}

// Attributes take memory as nodes do, and count as such.
TEST_F(ParamXmlStr, AttributesCountAsNodesTowardsTheBounds)
{
    // Names of up to three letters, each its own: a repeated one is refused.
    constexpr size_t kPerSet = kMaxXmlValueBytes / 8;
    std::string attributes = "<W";
    for (size_t n = 0; n < kPerSet; ++n) {
        attributes += ' ';
        for (size_t rest = n; rest != 0 || attributes.back() == ' '; rest /= 26)
            attributes += static_cast<char>('a' + rest % 26);
        attributes += "=\"\"";
    }
    attributes += "/>";
    ASSERT_LE(attributes.size(), kMaxXmlValueBytes);
    size_t taken = 0;
    QN_GCC12_FALSE_POSITIVE("-Wrestrict") // a literal prepended cannot overlap the new string
    while (taken < 2 * kMaxXmlDocumentNodes / kPerSet &&
           InternalSetParamXML_str("BoardId0/BoardProperties", "A" + std::to_string(taken), attributes) == 0)
        ++taken;
    QN_GCC12_FALSE_POSITIVE_END
    EXPECT_GT(taken, 0u);
    const xpugi::SubtreeSize size = xpugi::measureSubtree(*board().getPropertyDoc());
    EXPECT_LE(size.nodes + size.attributes, kMaxXmlDocumentNodes);
    EXPECT_GT(size.nodes + size.attributes + kPerSet, kMaxXmlDocumentNodes) << "refused once full";
}

// What is saved is what the board holds: a text that a reader of the printed document would
// drop (blanks alone) or read otherwise (a carriage return) is kept as the reader gets it back,
// so each document prints to a text that reads back the same, and the getter answers as before.
TEST_F(ParamXmlStr, TextsAreKeptAsThePrintedDocumentReadsThemBack)
{
    board().setSelfCalEepromXml(parse("<BaseEEPROM><SelfCal><AI0/></SelfCal></BaseEEPROM>"), 0);
    const struct {
        const char* target;
        const char* item;
        const char* value;
        const char* asked; // the item the getter is asked for
        const char* answer;
    } cases[] = {
        {"BoardId0/BaseEEPROM", "New", "  \n", "New", ""},
        {"BoardId0/BaseEEPROMSelfCal", "BaseCalBBB", " ", "BaseCalBBB", ""},
        {"BoardId0/BaseEEPROM/BoardInfo", "SerialNumber", "\t \r\n", "SerialNumber", ""}, // its text goes
        {"BoardId0/BoardProperties/AI", "Range/text()", " ", "Range[1]", ""},              // the text node goes
        {"BoardId0/BoardProperties/AI", "Mode", "a\r\nb\rc", "Mode", "a b c"},
        {"BoardId0/BoardProperties/AI", "CR", " x\r", "CR", "x"},
    };
    const auto documents = [] {
        return std::vector<std::shared_ptr<pugi::xml_document>> {
            board().getPropertyDocShared(), board().getBaseEepromXml(), board().getSelfCalEepromXml()};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_EQ(InternalSetParamXML_str(c.target, c.item, c.value), 0);
        std::string answer;
        EXPECT_EQ(InternalGetParamXML_str(c.target, c.asked, answer), 0);
        EXPECT_EQ(answer, c.answer);
        for (const std::shared_ptr<pugi::xml_document>& document : documents()) {
            const std::string printed = xpugi::toString(*document, false);
            pugi::xml_document again;
            ASSERT_TRUE(again.load_string(printed.c_str()));
            EXPECT_EQ(xpugi::toString(again, false), printed);
        }
    }
    EXPECT_EQ(propertyText(), "<Board><AI><Range unit=\" V \" /><Range unit=\"mV\">5</Range>"
                              "<TRIG><Level>1</Level></TRIG><Mode>a\nb\nc</Mode><Empty /><CR> x\n</CR></AI>"
                              "<AI3><Range>3</Range></AI3></Board>");
}

// An answer is one line: a carriage return of character data, which the document's print (and a
// file copy of it) writes as a reference, is a blank in the print of an element as a line feed
// is, and in a text answer; an attribute's, which pugixml writes as a reference, stays one.
TEST_F(ParamXmlStr, AnswersMakeEveryLineBreakOfCharacterDataABlank)
{
    const std::string ai = "BoardId0/BoardProperties/AI";
    ASSERT_EQ(InternalSetParamXML_str(ai, "Note", "<Note k='1&#13;2'>p&#13;q<i/>r&#10;s&#13;&#10;t</Note>"), 0);
    const struct {
        const char* item;
        int32_t result;
        const char* answer;
    } cases[] = {
        {"Note", 0, "<Note k=\"1&#13;2\">p q<i />r s  t</Note>"},
        {"Note/text()[1]", 0, "p q"},
        {"string(Note)", 0, "p qr s  t"},
        {"Note/@k", 0, "1 2"},
    };
    for (const auto& c : cases) {
        std::string answer;
        EXPECT_EQ(InternalGetParamXML_str(ai, c.item, answer), c.result) << c.item;
        EXPECT_EQ(answer, c.answer) << c.item;
    }
    EXPECT_NE(propertyText().find("<Note k=\"1&#13;2\">p&#13;q<i />r\ns&#13;\nt</Note>"), std::string::npos)
        << propertyText();
}

// A sub-path or an item the compiler refuses is answered with the compiler's refusal by the
// setter and the getter alike.
TEST_F(ParamXmlStr, TextsTheCompilerRefusesAreAnsweredAsSuch)
{
    const std::string tooDeep = repeated("AI", "|", 5'000);
    const std::string before = propertyText();
    std::string answer = "stale";
    for (const std::string& text : {tooDeep, std::string("AI[")}) {
        EXPECT_EQ(InternalSetParamXML_str("BoardId0/BoardProperties/" + text, "Mode", "1"),
                  ERROR_XML_XPATH_COMPILATION_ERROR);
        EXPECT_EQ(InternalGetParamXML_str("BoardId0/BoardProperties/" + text, "Mode", answer),
                  ERROR_XML_XPATH_COMPILATION_ERROR);
        EXPECT_EQ(InternalSetParamXML_str("BoardId0/BoardProperties", text, "1"), ERROR_XML_XPATH_COMPILATION_ERROR);
        EXPECT_EQ(InternalGetParamXML_str("BoardId0/BoardProperties", text, answer), ERROR_XML_XPATH_COMPILATION_ERROR);
    }
    EXPECT_EQ(propertyText(), before);
}

// pugixml builds a string value a text node at a time, copying the string so far whenever it
// outgrows its block: values of text in many small nodes make the document's string value cost
// the square of its text. Where eight values of text in many nodes are built four times over
// (some ten seconds of pugixml's work), they are stopped at the limit and refused; one value of
// text in many nodes, and the eight values' bytes in one text node each, are answered as
// pugixml answers them (on one line).
TEST_F(ParamXmlStr, StringValuesOfTextInManyNodesAreRefusedPastTheLimit)
{
    const std::string properties = "BoardId0/BoardProperties";
    const std::string piece(1100, 't');
    // Nodes of 1,100 bytes between empty elements, or their bytes in one node; 474 of them are
    // as long as one set takes.
    const auto manyNodes = [&piece](const std::string& name, size_t nodes) {
        return "<" + name + ">" + repeated(piece + "<b/>", "", nodes) + "</" + name + ">";
    };
    const auto oneNode = [&piece](const std::string& name) {
        return "<" + name + ">" + repeated(piece, "", 474) + "</" + name + ">";
    };
    const auto pugixmlAnswer = [](const std::string& item) {
        const pugi::xpath_query query(item.c_str());
        const pugi::xml_node root = board().getPropertyDoc()->document_element();
        if (query.return_type() == pugi::xpath_type_number)
            return fmt::format("{:f}", query.evaluate_number(root));
        std::string text = query.evaluate_string(root);
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    };
    const auto expectAnswered = [&](const std::vector<std::string>& items, const char* what) {
        for (const std::string& item : items) {
            std::string answer;
            EXPECT_EQ(InternalGetParamXML_str(properties, item, answer), 0) << item << " " << what;
            EXPECT_TRUE(answer == pugixmlAnswer(item)) << item << " " << what;
        }
    };
    const std::vector<std::string> fourTimes = {"concat(/, /, /, /)",
                                                "string-length(/) + string-length(/) + string-length(/) + "
                                                "string-length(/)"};

    ASSERT_EQ(InternalSetParamXML_str(properties, "T0", manyNodes("T0", 64)), 0);
    expectAnswered({"string(/)", fourTimes[0], fourTimes[1]}, "with one value of text in many nodes");
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(InternalSetParamXML_str(properties, fmt::format("T{}", i), manyNodes(fmt::format("T{}", i), 474)), 0);
    for (const std::string& item : fourTimes) {
        std::string answer = "stale";
        EXPECT_EQ(InternalGetParamXML_str(properties, item, answer), ERR_PARAM_INVALID) << item;
        EXPECT_EQ(answer, "");
        EXPECT_EQ(InternalSetParamXML_str(properties, "AI[" + item + " = 'x']", "1"), ERR_PARAM_INVALID) << item;
    }
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(InternalSetParamXML_str(properties, fmt::format("T{}", i), oneNode(fmt::format("T{}", i))), 0);
    expectAnswered({"string-length(/)"}, "with eight values of text in one node each");
}

// What the EEPROM document gate was handed, answering `answer`.
class RecordingGate final : public IfEepromDocumentGate {
public:
    int32_t publish(const DocumentPlace& place, std::shared_ptr<pugi::xml_document> changed) override
    {
        places.push_back(place);
        texts.push_back(xpugi::toString(*changed, false));
        documents.push_back(std::move(changed));
        return answer;
    }

    int32_t answer = ERROR_DEFAULT_CONFIG_FAILED;
    std::vector<DocumentPlace> places;
    std::vector<std::string> texts;
    std::vector<std::shared_ptr<pugi::xml_document>> documents;
};

// A board's EEPROM document is changed on a copy, which the gate takes or refuses whole: a
// refusal answers the gate's code and leaves the board's document as it was, the very same
// document, and the change as the copy shows it; other documents change in place.
TEST_F(ParamXmlStr, EepromDocumentsAreChangedAsideAndTheGateDecides)
{
    board().setSelfCalEepromXml(parse("<BaseEEPROM><SelfCal><AI0/></SelfCal></BaseEEPROM>"), 4);
    board().setConEepromXml(parse("<ConEEPROM><BoardInfo/></ConEEPROM>"), 4);
    RecordingGate gate;
    IfEepromDocumentGate* const previous = setEepromDocumentGate(&gate);
    const struct {
        const char* target;
        const char* item;
        const char* value;
        DocumentPlace place;
        const char* changed;
    } cases[] = {
        {"BoardId0/BaseEEPROM/BoardInfo", "SerialNumber", "456", {29, 0, 0}, "<SerialNumber>456</SerialNumber>"},
        {"BoardId0/ConEEPROM", "BoardInfo", "<X><ConModel>1</ConModel></X>", {30, 0, 0},
         "<BoardInfo><ConModel>1</ConModel></BoardInfo>"},
        {"BoardId0/BaseEEPROMSelfCal/SelfCal", "AI0", "3", {33, 0, 0}, "<AI0>3</AI0>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const pugi::xml_document* document = GetXmlTargetDocumentOf(c.place);
        const std::string before = xpugi::toString(*document, false);
        EXPECT_EQ(InternalSetParamXML_str(c.target, c.item, c.value), ERROR_DEFAULT_CONFIG_FAILED);
        ASSERT_FALSE(gate.places.empty());
        EXPECT_EQ(gate.places.back(), c.place);
        EXPECT_NE(gate.documents.back().get(), document) << "a copy";
        EXPECT_NE(gate.texts.back().find(c.changed), std::string::npos) << gate.texts.back();
        EXPECT_EQ(GetXmlTargetDocumentOf(c.place), document);
        EXPECT_EQ(xpugi::toString(*document, false), before);
    }
    const size_t handed = gate.places.size();
    gate.answer = 0;
    EXPECT_EQ(InternalSetParamXML_str("BoardId0/BaseEEPROM/BoardInfo", "SerialNumber", "789"), 0);
    EXPECT_EQ(InternalSetParamXML_str("BoardId0/BaseEEPROM/BoardInfo", "Missing/Path", "1"), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(InternalSetParamXML_str("BoardId0/BoardProperties/AI", "Mode", "c"), 0);
    EXPECT_EQ(gate.places.size(), handed + 1) << "only a change made reaches the gate, of an EEPROM document";
    setEepromDocumentGate(previous);

    // Without a gate of its owner the copy replaces the document.
    EXPECT_EQ(InternalSetParamXML_str("BoardId0/BaseEEPROM/BoardInfo", "SerialNumber", "790"), 0);
    std::string answer;
    EXPECT_EQ(InternalGetParamXML_str("BoardId0/BaseEEPROM/BoardInfo", "SerialNumber", answer), 0);
    EXPECT_EQ(answer, "790");
}

// An EEPROM document's "Source" records where the library read it: a set that would change
// it (its text, the element, a root in place of the root with another Source or none) is
// refused and changes none of the documents, while the document set back as read, Source
// included, and a set that leaves Source as it is are taken. A "Source" below the root is the
// document's own content.
TEST_F(ParamXmlStr, ASetThatWouldChangeWhereAnEepromDocumentWasReadIsRefused)
{
    board().setBaseEepromXml(parse("<BaseEEPROM><BoardInfo><SerialNumber>123</SerialNumber></BoardInfo>"
                                   "</BaseEEPROM>"),
                             E2PromSourceE2Prom);
    board().setSelfCalEepromXml(parse("<BaseEEPROM><SelfCal><AI0/></SelfCal></BaseEEPROM>"), E2PromSourceE2Prom);
    board().setConEepromXml(parse("<ConEEPROM><BoardInfo/></ConEEPROM>"), E2PromSourceE2Prom);
    const struct {
        std::string target;
        DocumentPlace place;
    } documents[] = {
        {"BoardId0/BaseEEPROM", {29, 0, 0}},
        {"BoardId0/ConEEPROM", {30, 0, 0}},
        {"BoardId0/BaseEEPROMSelfCal", {33, 0, 0}},
    };
    const auto allTexts = [&] {
        std::string texts;
        for (const auto& d : documents)
            texts += xpugi::toString(*GetXmlTargetDocumentOf(d.place), false);
        return texts;
    };
    // The document's root with its children but the "Source" ones, then `sources`.
    const auto rootWith = [](const pugi::xml_document& document, const std::string& sources) {
        std::string text = "<X>";
        for (const pugi::xml_node& child : document.document_element().children())
            if (std::string_view(child.name()) != "Source")
                text += xpugi::toString(child, false);
        return text + sources + "</X>";
    };
    for (const auto& d : documents) {
        SCOPED_TRACE(d.target);
        const pugi::xml_document& held = *GetXmlTargetDocumentOf(d.place);
        const std::string asRead = xpugi::toString(held, false);
        const std::string sameSource = rootWith(held, "<Source>E2PROM</Source>");
        ASSERT_NE(asRead.find("<Source>E2PROM</Source>"), std::string::npos) << asRead;
        const struct {
            std::string subPath;
            const char* item;
            std::string value;
        } refused[] = {
            {"", "Source", "R"},
            {"/Source", ".", "Default"},
            {"", "Source", " "},
            {"", "Source", "<Source Kind='x'>E2PROM</Source>"},
            {"", "Source", "<![CDATA[E2PROM]]>"},
            {"", ".", rootWith(held, "<Source>Default</Source>")},
            {"", ".", rootWith(held, "")},
            {"", ".", rootWith(held, "<Source>E2PROM</Source><Source>E2PROM</Source>")},
        };
        const std::string before = allTexts();
        for (const auto& c : refused) {
            SCOPED_TRACE(c.subPath + " " + c.item + " " + c.value);
            EXPECT_EQ(InternalSetParamXML_str(d.target + c.subPath, c.item, c.value), ERR_PARAM_INVALID);
            EXPECT_EQ(allTexts(), before);
        }

        EXPECT_EQ(InternalSetParamXML_str(d.target, ".", asRead), 0);
        EXPECT_EQ(InternalSetParamXML_str(d.target, "Source", "E2PROM"), 0);
        EXPECT_EQ(InternalSetParamXML_str(d.target, ".", sameSource), 0);
        EXPECT_EQ(allTexts(), before) << "taken as it was";
        EXPECT_EQ(InternalSetParamXML_str(d.target, "Note", "taken"), 0);
        EXPECT_EQ(InternalSetParamXML_str(d.target + "/BoardInfo | SelfCal", "Source", "client's"), 0);
        std::string answer;
        EXPECT_EQ(InternalGetParamXML_str(d.target, "Note", answer), 0);
        EXPECT_EQ(answer, "taken");
        EXPECT_EQ(InternalGetParamXML_str(d.target, "*/Source", answer), 0);
        EXPECT_EQ(answer, "client's");
        EXPECT_EQ(InternalGetParamXML_str(d.target, "Source", answer), 0);
        EXPECT_EQ(answer, "E2PROM");
    }
}

TEST_F(ParamXmlStr, DocumentRootsOfTheTargetTypes)
{
    pugi::xml_node root;
    EXPECT_EQ(GetXmlTargetRoot(&root, 130, 0, 31), ERR_BOARD_NO_NOT_VALID);
    EXPECT_EQ(GetXmlTargetRoot(&root, -1, 0, 31), ERR_BOARD_NO_NOT_VALID);
    EXPECT_EQ(GetXmlTargetRoot(&root, 0, -1, 68), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(GetXmlTargetRoot(&root, 0, 0, 68), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(GetXmlTargetRoot(&root, 0, 0, 2), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(GetXmlTargetRoot(&root, 0, 0, 34), ERR_INTERNAL_ERROR); // the TEDS document holds nothing yet
    EXPECT_EQ(GetXmlTargetRoot(nullptr, 0, 0, 31), ERR_PARAM_INVALID);
    board().getPeripheralDevices().emplace_back(1, "box", parse("<Box><Serial>9</Serial></Box>"));
    ASSERT_EQ(GetXmlTargetRoot(&root, 0, 0, 68), 0);
    EXPECT_STREQ(root.name(), "Box");
    std::string answer;
    EXPECT_EQ(InternalGetParamXML_str("BoardId0/Peripheral", "Serial", answer), 0);
    EXPECT_EQ(answer, "9");
    EXPECT_EQ(GetXmlTargetRoot(&root, 0, 1, 68), ERR_TARGET_UNKNOWN);
}

} // namespace param_xml_str_test
