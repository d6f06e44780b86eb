// The check descriptions of a board's property document ("Variable" with its "HardwareCheck",
// "GainSelfJustage", "ThreeWireInternalLineResistance" and mode-check elements): a description
// that a list refuses leaves the list as it was, one it reads adds steps of the board and
// channel asked for, the same number at every reading; the board's command tests are unique by
// command, each with its text, and loading them again adds none; preparing a checkpoint list
// marks at most one checkpoint and writes an excitation into the voltage and current
// checkpoints alone.
//
// Input: the property document.

#include "fuzz_document.h"
#include "fuzz_target.h"
#include "scoped_boards.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/hwtest/src/hardware_checks.h"
#include "qorin_api/top_level_api/services/self_meas/hw_checks_ai_test_list.h"
#include "qorin_api/top_level_api/services/self_meas/mode_checks_ai_test_list.h"
#include "qorin_api/top_level_api/services/self_meas/self_justage_ai_test_list.h"
#include "qorin_api/top_level_api/services/self_meas/three_wire_test_list.h"
#include "qorin_api/top_level_api/src/hardware_check_xml.h"
#include "xml_wrapper/xpugi.h"

#include <map>
#include <set>
#include <string>

namespace fuzz_check_descriptions {

constexpr int32_t kBoard = 2;
constexpr int32_t kChannel = 5;

// A fresh list reads the description; a refused one stays empty, a read one holds steps of
// the board and channel asked for. Read again, the description gives the same answer and the
// same steps once more, or leaves the list as it was.
template <class List>
void checkReadTwice(List&& list, const pugi::xml_node& description, int32_t version)
{
    if (!description)
        return;
    const int once = list.readTests(kBoard, kChannel, description, version, {});
    FUZZ_CHECK(once == 0 || once == 1 || once == 2);
    const size_t count = list.tests.size();
    const size_t settings = list.boardSettings.size();
    if (once != 0)
        FUZZ_CHECK(count == 0 && settings == 0);
    for (const auto& test : list.tests)
        FUZZ_CHECK(test.boardNo == kBoard && test.channel == kChannel);
    FUZZ_CHECK(list.readTests(kBoard, kChannel, description, version, {}) == once);
    FUZZ_CHECK(list.tests.size() == (once == 0 ? 2 * count : count));
}

void checkCommandTests(const xpugi::DocumentPtr& document)
{
    const fuzz::ScopedBoards boards(kBoard + 1);
    fuzz::ScopedBoards::board(kBoard).setPropertyDoc(document);
    hwtest::Brd_Test& tests = hwtest::boardTests(kBoard);
    tests.commandTests.clear();
    hwtest::executeCMDTests(kBoard, 1, 0);
    std::set<std::string> commands;
    for (const hwtest::CommandTest& test : tests.commandTests) {
        FUZZ_CHECK(!test.text.empty() && test.state == 2);
        const auto command = test.attributes.find("CMD");
        FUZZ_CHECK(command != test.attributes.end() && commands.insert(command->second).second);
    }
    const size_t loaded = tests.commandTests.size();
    hwtest::executeCMDTests(kBoard, 1, 0);
    FUZZ_CHECK(tests.commandTests.size() == loaded);
    tests.commandTests.clear();
}

std::map<std::string, std::string> namesOf(const pugi::xml_node& test)
{
    std::map<std::string, std::string> names;
    size_t n = 0;
    for (const pugi::xml_node child : test.children())
        names[std::to_string(n++)] = std::string(child.name()) + "|" + child.attribute("Excitation").value() + "|" +
                                     child.attribute("Unit").value();
    return names;
}

void checkCheckpoints(pugi::xml_node test)
{
    if (!test)
        return;
    const std::string key = "BoardId2/AI5";
    const std::map<std::string, std::string> invalid {{key, "mA"}};
    const std::map<std::string, std::string> excitation {{key, "5 V"}};
    try {
        resetInvalidCheckpoints(test);
        const std::map<std::string, std::string> before = namesOf(test);
        markInvalidCheckpoint(test, invalid, key);
        size_t marked = 0;
        const std::map<std::string, std::string> after = namesOf(test);
        for (const auto& [position, text] : after)
            marked += text != before.at(position) ? 1 : 0;
        FUZZ_CHECK(marked <= 1);
        applyCheckpointExcitation(test, excitation, key);
        const std::map<std::string, std::string> applied = namesOf(test);
        size_t n = 0;
        for (const pugi::xml_node child : test.children()) {
            const std::string& marked = after.at(std::to_string(n));
            const std::string& now = applied.at(std::to_string(n++));
            const std::string unit = marked.substr(marked.rfind('|') + 1);
            const bool served = std::string(child.name()).find("Checkpoint") != std::string::npos &&
                                child.attribute("Excitation") && child.attribute("Unit") &&
                                (unit.find('V') != std::string::npos || unit.find("mA") != std::string::npos);
            FUZZ_CHECK(served ? now == std::string(child.name()) + "|5|V" : now == marked);
        }
    } catch (const xpugi::xml_element_exception&) {
        // A test element holding text: refused as a whole, as the description's reader does.
    }
}

} // namespace fuzz_check_descriptions

QN_FUZZ_TARGET(check_descriptions)
{
    using namespace fuzz_check_descriptions;
    const xpugi::DocumentPtr document = fuzz::parsedInput(data, size);
    if (!document)
        return 0;
    const pugi::xml_node root = document->document_element();
    int version = 0;
    checkReadTwice(HWChecksAITestList(), findHardwareCheckTest(root, &version, "StandardTest"), version);
    checkReadTwice(SelfJustageAITestList(), findGainSelfJustageTest(root, &version), version);
    checkReadTwice(ThreeWireOffsetMeasurementTestList(), findThreeWireLineResistanceTest(root, &version), version);
    const pugi::xml_node variable = root.child("Variable");
    for (const pugi::xml_node description : variable.children())
        checkReadTwice(ModeChecksAITestList(description.name()), description, 2);
    checkCheckpoints(findHardwareCheckTest(root, &version, "FactoryTest"));
    checkCommandTests(document);
    return 0;
}
