// Every request path of the library, from the exported call to its answer (pugixml and its XPath
// evaluator included), costs time linear in the bytes it reads and writes and in what it may
// store, whatever the documents hold: each shape of tree (testing/xml_cost_shapes.h) set where a
// client can set it, at a size and at sixteen times that size, and the thread's CPU time of the
// request compared. Linear work grows sixteen times, work with the square of the size 256 times;
// a cell fails past 64 times (testing/cpu_scaling.h), which leaves room for a loaded machine and
// a larger working set. Where a bound refuses the larger size, or its XPath text is evaluated in a
// child process that the request's limit bounds instead, the cell checks the answer instead of
// timing it.

#include "driver_environment.h"
#include "exported_text.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/sim/one_wire/ds2482.h"
#include "testing/cpu_scaling.h"
#include "testing/xml_cost_shapes.h"
#include "xml_wrapper/xpugi_document.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace request_scaling_test {

namespace fs = std::filesystem;

// Boards 0 and 1 of a family of sixteen analog inputs hold the documents of the smaller and the
// larger size; a board of a TEDS family with 1-Wire bridges on its inputs, and a CAN-FD board.
const std::vector<qn_testing::CatalogueKey> kBoards = {{"02000005"}, {"02000005"}, {"02000006"}, {"0200001A"}};
constexpr int kTedsBoard = 2;
constexpr int kCanFdBoard = 3;

struct TextWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// The document as a client sends it: unindented, without a declaration.
std::string textOf(const pugi::xml_document& document)
{
    TextWriter writer;
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration);
    return writer.text;
}

struct Reply {
    int result;
    std::string text;
};

// A buffer as large as an answer can be: the document a client set twice over (a merged answer
// holds two), printed with a blank before each "/>", and room for the rest of the document.
size_t capacityFor(const std::string& document)
{
    return 4 * document.size() + (64 << 10);
}

// `incoming` goes in front of the buffer: the file name of a getter that writes one.
Reply getStruct(const std::string& target, const std::string& item, size_t capacity, const std::string& incoming = "")
{
    std::vector<char> buffer(capacity + 1);
    std::copy(incoming.begin(), incoming.end(), buffer.begin());
    const int result =
        KaLoGetParamStruct_str(target.c_str(), item.c_str(), buffer.data(), static_cast<uint32_t>(buffer.size()));
    return {result, buffer.data()};
}

Reply getXml(const std::string& target, const std::string& item, size_t capacity)
{
    std::string t = target;
    std::string i = item;
    std::vector<char> buffer(capacity + 1);
    const int result = KaLoGetParamXML_str(t.data(), i.data(), buffer.data(), static_cast<uint32_t>(buffer.size()));
    return {result, buffer.data()};
}

// The catalogue of shapes, each at sixteen times its size within what the board's XML set takes
// of one value (512 KiB of text) and within the node counts of a client's document. A chain
// sixteen times as long nests no deeper than a client's document may (xpugi::kMaxClientDepth,
// 256 levels, less the levels that hold it); a root of as many attributes as children is just
// large enough for work that grows with their product to outweigh the rest. Text takes
// `textBytes`; the wide shapes (many prefixes, attributes of one slot, a root of many attributes
// and children) are `wideScale` times as large.
std::vector<qn_testing::NamedShape> shapes(size_t textBytes, size_t wideScale = 1)
{
    return qn_testing::namedShapes({.namespaceBytes = 16 << 10,
                                    .prefixes = 512 * wideScale,
                                    .slotElements = 8 * wideScale,
                                    .chainLevels = 15,
                                    .attributesAndChildren = 256 * wideScale,
                                    .textBytes = textBytes,
                                    .elements = 4096,
                                    .attributes = 1024});
}

// Text for the board's documents; for the enclosure's, whose set takes 4 MiB, enough for work
// that grows with the square of the text nodes to outweigh the rest at the smaller size; and wide
// shapes wide enough for the comparisons that find the first of the attributes of all elements
// to cost the square of them.
constexpr size_t kBoardTextBytes = 16 << 10;
constexpr size_t kEnclosureTextBytes = 192 << 10;
// And for the XPath texts on the enclosure's document, which evaluate its string values in a
// child: at sixteen times the size some 10 ms, far within what one request may spend.
constexpr size_t kEnclosureXPathTextBytes = 64 << 10;
constexpr size_t kEnclosureWideScale = 4;

// What a table's requests read at the smaller and at the larger size.
struct Input {
    std::string what;
    std::string small;
    std::string large;
};

std::vector<Input> inputsOf(const std::vector<qn_testing::NamedShape>& catalogue)
{
    std::vector<Input> inputs;
    for (const qn_testing::NamedShape& shape : catalogue)
        inputs.push_back({shape.what, textOf(*shape.build(shape.size)), textOf(*shape.build(16 * shape.size))});
    return inputs;
}

// An input whose larger size a bound refuses, and the code the request answers then; none where
// pugixml's own work on the input grows with its square (the string value of text in many small
// nodes, which it copies as it builds it): the node stops such a request at its limit, which
// either size here lies too near to ask of, and the XML parameter tests ask it far past.
struct Untimed {
    std::string input;
    std::optional<int> code;
};

// A request, at place 0 (of the smaller input) or 1 (of the larger), answering one of `answers`.
// `holding` measures what it answered or wrote, which holds the input whole.
struct Path {
    const char* what;
    std::function<Reply(int place, const std::string& input)> request;
    std::vector<int> answers;
    std::function<size_t(const Reply&)> holding = {};
    std::vector<Untimed> untimed = {};
};

size_t answerLength(const Reply& reply)
{
    return reply.text.size();
}

// Where a client puts an input, at place 0 or 1, for the requests that read it there; none for
// requests that take it themselves.
struct Holder {
    std::function<int(int place, const std::string& input)> hold;
    std::vector<Path> paths;
};

// How long the smaller request runs, repeated, in each of the measures of a cell: a table of a
// quarter of a thousand cells.
constexpr double kSmallSeconds = 0.002;

bool isAnswerOf(const Path& path, int result)
{
    return std::find(path.answers.begin(), path.answers.end(), result) != path.answers.end();
}

void expectLinear(const std::vector<Holder>& holders, const std::vector<Input>& inputs)
{
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.what);
        for (const Holder& holder : holders) {
            if (holder.hold) {
                ASSERT_LE(holder.hold(0, input.small), ERR_NONE);
                ASSERT_LE(holder.hold(1, input.large), ERR_NONE) << input.large.size() << " bytes";
            }
            for (const Path& path : holder.paths) {
                SCOPED_TRACE(path.what);
                const auto untimed = std::find_if(path.untimed.begin(), path.untimed.end(),
                                                  [&](const Untimed& u) { return u.input == input.what; });
                if (untimed != path.untimed.end() && !untimed->code)
                    continue;
                if (untimed != path.untimed.end()) {
                    const int answer = path.request(0, input.small).result;
                    EXPECT_TRUE(isAnswerOf(path, answer)) << "answered " << answer;
                    EXPECT_EQ(path.request(1, input.large).result, untimed->code) << "at sixteen times the size";
                    continue;
                }
                int answers[2] = {};
                const auto on = [&](int place, const std::string& text) {
                    return [&, place] { answers[place] = path.request(place, text).result; };
                };
                const qn_testing::ScalingCost cost =
                    qn_testing::scalingCost(on(0, input.small), on(1, input.large), kSmallSeconds);
                EXPECT_TRUE(isAnswerOf(path, answers[0])) << "answered " << answers[0];
                EXPECT_TRUE(isAnswerOf(path, answers[1])) << "answered " << answers[1] << " at sixteen times the size";
                if (path.holding) {
                    EXPECT_GE(path.holding(path.request(1, input.large)), input.large.size());
                }
                EXPECT_LT(cost.largeCpu, qn_testing::kScalingBound * cost.smallCpu)
                    << cost.largeCpu / cost.smallCpu << " times the CPU time at sixteen times the size: "
                    << cost.smallCpu << " s, then " << cost.largeCpu << " s (" << cost.repeats << " times each; "
                    << input.small.size() << " and " << input.large.size() << " bytes)";
            }
        }
    }
}

// A set as a request.
Path setPath(const char* what, std::function<int(int place, const std::string& input)> set, std::vector<int> answers)
{
    return {what, [set](int place, const std::string& input) { return Reply {set(place, input), {}}; }, answers};
}

std::string board(int place)
{
    return "BoardId" + std::to_string(place);
}

std::string enclosure(int place)
{
    return "EnclosureID" + std::to_string(place);
}

// The size of a file a request wrote into a folder of the library's.
std::function<size_t(const Reply&)> fileIn(int32_t (*folder)(std::string&), const std::string& name)
{
    return [folder, name](const Reply&) {
        std::string directory;
        folder(directory);
        return static_cast<size_t>(fs::file_size(fs::path(directory) / name));
    };
}

// The document with an empty "Variable" element at the end of its root's children, as every
// board's property document holds one, which its getter leaves out.
std::string withVariable(const std::string& document)
{
    pugi::xml_document parsed;
    parsed.load_string(document.c_str());
    parsed.document_element().append_child("Variable");
    return textOf(parsed);
}

class RequestScaling : public ::testing::Test {
protected:
    void SetUp() override
    {
        QorinConfig::instance().setValue("simulation/simulatedboards", qn_testing::catalogueBoardDefinitions(kBoards));
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_EQ(boards, -static_cast<int>(kBoards.size()));
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    driver_test::DriverEnvironment env;
};

int setProperties(int place, const std::string& document)
{
    return driver_test::setXml("BoardID" + std::to_string(place) + "/boardproperties", ".", withVariable(document));
}

// The shape as the element "Shape" of a calibration part of the base EEPROM, where a document
// the board read from its EEPROM may hold anything: the factory one of the base document that
// the board's feature set selects, or the self-calibration document's. No client puts it there:
// the whole document's checks refuse a client's part set of it (timed below).
constexpr char kBaseCalPath[] = "BaseCal[@FeatureSet='00000000']";

XmlDocumentPtr withShape(const pugi::xml_document& eeprom, const char* path, const std::string& document)
{
    XmlDocumentPtr changed = xpugi::cloneDocument(eeprom);
    pugi::xml_node part = changed->document_element().select_node(path).node();
    part.remove_child("Shape");
    pugi::xml_document shape;
    EXPECT_TRUE(shape.load_string(document.c_str()));
    part.append_copy(shape.document_element()).set_name("Shape");
    return changed;
}

int holdBaseCal(int place, const std::string& document)
{
    QorinBoard& held = *QorinBoardMgr::instance()->getBoard(place);
    held.setBaseEepromXml(withShape(*held.getBaseEepromXml(), kBaseCalPath, document), held.getBaseEepromXmlSource());
    // The calibration nodes are chosen again with the self-calibration document.
    held.setSelfCalEepromXml(held.getSelfCalEepromXml(), held.selfCalEeprom().getSource());
    return ERR_NONE;
}

int holdSelfCal(int place, const std::string& document)
{
    QorinBoard& held = *QorinBoardMgr::instance()->getBoard(place);
    held.setSelfCalEepromXml(withShape(*held.getSelfCalEepromXml(), "SelfCal", document),
                             held.selfCalEeprom().getSource());
    return ERR_NONE;
}

int setBaseCal(int place, const std::string& document)
{
    return driver_test::setXml(board(place) + "/baseeeprom/" + kBaseCalPath, "Shape", document);
}

// A getter of a board's document whose answer holds the shape.
Path boardGetter(const char* what, const char* item)
{
    return {what,
            [item](int place, const std::string& document) {
                return getStruct(board(place), item, capacityFor(document));
            },
            {ERR_NONE},
            answerLength};
}

// The documents of a board a client can set: the property document, whole; the calibration
// parts of the base EEPROM as the board holds them, which their getters print alone, as nodes
// and merged into the base document, and which a client's part set is refused; the property
// document's copy into a file the client names.
TEST_F(RequestScaling, BoardDocuments)
{
    const Holder properties = {
        setProperties,
        {setPath("the XML set of the property document", setProperties, {ERR_NONE}),
         boardGetter("the property document's getter", "BoardProperties"),
         {"the XML get of a part of the property document",
          [](int place, const std::string& document) {
              return getXml("BoardID" + std::to_string(place) + "/boardproperties", "node()[1]", capacityFor(document));
          },
          {ERR_NONE}},
         {"the property document's copy into a file",
          [](int place, const std::string& document) {
              return getStruct(board(place), "boardpropertiesfile", capacityFor(document), "properties.xml");
          },
          {ERR_NONE},
          fileIn(&uni::getClientFileDirectory, "properties.xml")}}};
    const Holder baseCal = {holdBaseCal,
                            {boardGetter("the factory calibration node's getter", "baseeeprom/basecal"),
                             setPath("the XML set of a calibration part, refused whole", setBaseCal,
                                     {ERROR_DEFAULT_CONFIG_FAILED, ERR_PARAM_INVALID})}};
    const Holder selfCal = {holdSelfCal,
                            {boardGetter("the self-calibration document's getter", "baseeepromselfcal"),
                             boardGetter("the self-calibration node's getter", "baseeeprom/selfcal"),
                             boardGetter("the merged base EEPROM document's getter", "baseeeprom")}};
    expectLinear({properties, baseCal, selfCal}, inputsOf(shapes(kBoardTextBytes)));
}

int setEnclosure(int place, const std::string& document)
{
    return driver_test::setText(enclosure(place), "enclosureproperties", document);
}

Path xpath(const char* what, const char* expression, std::vector<Untimed> untimed = {})
{
    return {what,
            [expression](int place, const std::string& document) {
                return getXml(enclosure(place) + "/EncProperties", expression, capacityFor(document));
            },
            {ERR_NONE, WARNING_XML_XPATH_MULTIPLE_RESULT_NODES, ERR_TARGET_UNKNOWN},
            {},
            std::move(untimed)};
}

// The enclosure's document, which a client sets whole, read back both ways and copied into a
// file the client names; and each class of XPath function on it.
TEST_F(RequestScaling, EnclosureDocument)
{
    Holder document = {setEnclosure, {setPath("the whole-document set", setEnclosure, {ERR_NONE})}};
    document.paths.push_back({"the enclosure document's getter",
                              [](int place, const std::string& text) {
                                  return getStruct(enclosure(place), "enclosureproperties", capacityFor(text));
                              },
                              {ERR_NONE},
                              answerLength});
    document.paths.push_back(
        {"the enclosure document's copy into a file",
         [](int place, const std::string& text) {
             return getStruct(enclosure(place), "enclosurepropertiesfile", capacityFor(text), "enclosure.xml");
         },
         {ERR_NONE},
         fileIn(&uni::getClientFileDirectory, "enclosure.xml")});
    expectLinear({document}, inputsOf(shapes(kEnclosureTextBytes, kEnclosureWideScale)));

    Holder xpaths = {setEnclosure, {}};
    // The document element answers.
    xpaths.paths.push_back(xpath("the XML get of every element", "//*"));
    // A string value of text in many small nodes costs pugixml the copies it makes as it builds
    // it, which grow with the square of its length.
    const std::vector<Untimed> copied = {{"text in many small nodes", std::nullopt}};
    xpaths.paths.push_back(xpath("a string value", "string(/)", copied));
    xpaths.paths.push_back(xpath("a concatenation", "concat(/, /)", copied));
    xpaths.paths.push_back(xpath("a string length", "string-length(/) + string-length(/)", copied));
    xpaths.paths.push_back(xpath("normalize-space", "normalize-space(/)", copied));
    xpaths.paths.push_back(xpath("substring", "substring(/, 2)", copied));
    xpaths.paths.push_back(xpath("translate", "translate(/, 't', 'u')", copied));
    xpaths.paths.push_back(
        xpath("contains and starts-with", "concat(contains(/, 'x'), starts-with(/, 'x'))", copied));
    xpaths.paths.push_back(xpath("count and sum", "count(//*) + sum(//@*)"));
    // Both comparisons are taken: a boolean adds as 0 or 1.
    xpaths.paths.push_back(
        xpath("node sets compared with a string and a number", "(//* = 'x') + (//@* = 1)", copied));
    xpaths.paths.push_back(xpath("name and local-name of children", "concat(name(*), local-name(@*))"));
    // A "//*" set is in document order as its step builds it, which pugixml knows: its first is
    // where it stands. The attributes of all elements are in order too, but pugixml does not know
    // it, and finds the first by comparisons that walk the siblings between two nodes, a square of
    // wide elements with attributes: answered at sixteen times the size, in a child, not timed.
    const std::vector<Untimed> wide = {{"prefixes declared above a part's attributes", ERR_NONE},
                                       {"prefixes declared above a part's children", ERR_NONE},
                                       {"a root of many attributes and many children", ERR_NONE},
                                       {"many attributes on one element", ERR_NONE}};
    xpaths.paths.push_back(xpath("the name of the first element", "name(//*)"));
    xpaths.paths.push_back(xpath("the local name of the first attribute", "local-name(//@*)", wide));
    expectLinear({xpaths}, inputsOf(shapes(kEnclosureXPathTextBytes, kEnclosureWideScale)));
}

// A group list of that many entries on a board of sixteen analog inputs: every input, some
// several times.
std::string groupOf(size_t entries)
{
    std::string list;
    for (size_t i = 0; i < entries; ++i)
        list += std::to_string(i % 16) + ";";
    return list;
}

// A group of 4 entries and one of 64, a setting of every entry and the group's answer document.
TEST_F(RequestScaling, ChannelGroups)
{
    const auto setGroup = [](int place, const std::string& list) {
        return driver_test::setText(board(place), "groupai", list);
    };
    Holder group = {setGroup, {setPath("the group's set", setGroup, {ERR_NONE})}};
    group.paths.push_back({"a setting of each entry",
                           [](int place, const std::string&) {
                               return Reply {driver_test::setText(board(place) + "/aigrp", "Range", "10 V"), {}};
                           },
                           {ERR_NONE}});
    group.paths.push_back({"the group's answer document",
                           [](int place, const std::string& list) {
                               return getStruct(board(place) + "/aigrp", "Range", capacityFor(list));
                           },
                           {ERR_NONE}});
    expectLinear({group}, {{"a group list", groupOf(4), groupOf(64)}});
}

// The board's own configuration with its first `leaves` settings alone, and the elements that
// hold them.
std::string configurationOf(const std::string& own, size_t leaves)
{
    pugi::xml_document document;
    document.load_string(own.c_str());
    const pugi::xpath_node_set settings = document.select_nodes("//*[not(*)]");
    for (size_t i = leaves; i < settings.size(); ++i) {
        pugi::xml_node node = settings[i].node();
        pugi::xml_node parent = node.parent();
        parent.remove_child(node);
        while (parent != document.document_element() && !parent.first_child()) {
            node = parent;
            parent = node.parent();
            parent.remove_child(node);
        }
    }
    return textOf(document);
}

size_t settingsOf(const std::string& configuration)
{
    pugi::xml_document document;
    document.load_string(configuration.c_str());
    return document.select_nodes("//*[not(*)]").size();
}

// A configuration of a sixteenth of the board's own settings and one of all of them, loaded,
// and the load's result document.
TEST_F(RequestScaling, ConfigurationLoad)
{
    const Reply own = getStruct(board(0), "config", 1 << 20);
    ASSERT_EQ(own.result, ERR_NONE);
    const size_t small = settingsOf(own.text) / 16;
    ASSERT_GT(small, 4U) << own.text;
    const auto setConfiguration = [](int place, const std::string& configuration) {
        return driver_test::setText(board(place), "config", configuration);
    };
    // The board's own settings hold a value of its reference output that the simulated board
    // adjusts.
    Holder load = {setConfiguration,
                   {setPath("the configuration load", setConfiguration, {ERR_NONE, WARNING_AREF_VALUE_ADJUSTED})}};
    load.paths.push_back({"the load's result document",
                          [](int place, const std::string& configuration) {
                              return getStruct(board(place), "configresult", capacityFor(configuration));
                          },
                          {ERR_NONE}});
    expectLinear({load},
                 {{"the board's own settings", configurationOf(own.text, small), configurationOf(own.text, 16 * small)}});
}

// A list of that many 1-Wire chips on one input.
std::string chipsOf(size_t chips)
{
    std::string list;
    for (size_t i = 0; i < chips; ++i)
        list += i == 0 ? "DS2431" : ",DS2431";
    return list;
}

// The simulator's settings: 1-Wire device lists on an input of the TEDS board, the longest chain
// a line carries padded with empty items to a size and to sixteen times it, and a list of more
// chips refused; and the shapes as behaviour documents of the CAN-FD board.
TEST_F(RequestScaling, SimulatorSettings)
{
    const size_t most = qorin_api_sim::ds2482::kMaxChainChips;
    const Path chips = setPath(
        "the 1-Wire chips' set",
        [](int place, const std::string& list) {
            return driver_test::setText("driver/api/QorinSystemSim/1WireDevice",
                                        board(kTedsBoard) + "/AI" + std::to_string(place), list);
        },
        {ERR_NONE});
    expectLinear({{{}, {chips}}}, {{"a list of 1-Wire chips", chipsOf(most) + std::string(4 << 10, ','),
                                    chipsOf(most) + std::string(64 << 10, ',')}});
    Path longer = chips;
    longer.untimed = {{"a list of more chips than a line carries", ERR_AI_CHANNEL_NOT_VALID}};
    expectLinear({{{}, {longer}}}, {{"a list of more chips than a line carries", chipsOf(most), chipsOf(16 * most)}});
    const Path behaviour = setPath(
        "the behaviour set",
        [](int, const std::string& document) {
            return driver_test::setText("driver/api/QorinSystemSim/SimBehaviour", board(kCanFdBoard) + "/CANFDALL",
                                        document);
        },
        {ERR_NONE});
    expectLinear({{{}, {behaviour}}}, inputsOf(shapes(kBoardTextBytes)));
}

// A value of 64 KiB and one of 1 MiB set on every analog input of every board; the smaller set
// on one input and the larger on sixteen, a request that reads sixteen times the bytes for
// sixteen times the settings.
TEST_F(RequestScaling, FannedOutValues)
{
    const Input longValue = {"a long value", std::string(64 << 10, '1'), std::string(1 << 20, '1')};
    // No input has a range of that name.
    const Path everyInput = setPath(
        "the range of every input",
        [](int, const std::string& value) { return driver_test::setText("BoardIdAll/aiall", "Range", value); },
        {ERROR_AI_RANGE_NOT_VALID});
    expectLinear({{{}, {everyInput}}}, {longValue});
    const Path sixteenInputs = setPath(
        "the range of one input, then of sixteen",
        [](int place, const std::string& value) {
            return driver_test::setText(place == 0 ? "BoardId0/AI0" : "BoardId0/aiall", "Range", value);
        },
        {ERROR_AI_RANGE_NOT_VALID});
    expectLinear({{{}, {sixteenInputs}}}, {longValue});
}

} // namespace request_scaling_test
