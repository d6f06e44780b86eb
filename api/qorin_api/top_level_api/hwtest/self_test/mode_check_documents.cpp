/*
 * Builds one channel's mode check document and, in parsePassedAttribute, reads a verdict back from
 * a check node. The builder walks the steps in list order and remembers which checkpoints already
 * opened a group; appendGroup then scans onward from the opening step for others of its kind and
 * checkpoint. The steps are only read, so their states must be final before the call.
 */
#include "qorin_api/top_level_api/hwtest/self_test/mode_check_documents.h"

#include "qorin_api/top_level_api/services/api_support/result_texts.h"
#include "qorin_api/top_level_api/services/self_meas/test_state.h"
#include "qorin_api/units/scalar_text.h"
#include "qorin_api/units/unit_table.h"
#include "uni/api_support/text_utils.h"
#include "xml_wrapper/xpugi.h"

#include <algorithm>
#include <exception>

namespace mode_check_documents {

enum class GroupKind { None, Adc, Excitation, Bridge };

GroupKind groupOf(int32_t testType)
{
    switch (testType) {
    case ModeCheckGain:
    case ModeCheckOffset: return GroupKind::Adc;
    case ModeCheckExcitationVoltage:
    case ModeCheckExcitationCurrent: return GroupKind::Excitation;
    case ModeCheckCompletionVoltage:
    case ModeCheckLineResistance: return GroupKind::Bridge;
    default: return GroupKind::None;
    }
}

// Takes the test type and not the group kind, because the two bridge types have different device
// names; a bridge group is therefore named after its opening step.
const char* deviceOf(int32_t testType)
{
    switch (testType) {
    case ModeCheckGain:
    case ModeCheckOffset: return "ADC";
    case ModeCheckExcitationVoltage:
    case ModeCheckExcitationCurrent: return "Excitation";
    case ModeCheckCompletionVoltage: return "CompletionVoltage";
    default: return "LineResistance";
    }
}

const char* memberName(int32_t testType)
{
    switch (testType) {
    case ModeCheckGain: return "Gain";
    case ModeCheckOffset: return "Offset";
    case ModeCheckExcitationVoltage: return "ExcitationVoltage";
    case ModeCheckExcitationCurrent: return "ExcitationVoltage-Current";
    case ModeCheckCompletionVoltage: return "CompletionVoltage";
    default: return "LineResistance";
    }
}

void appendMember(pugi::xml_node group, const ModeChecksAITestTest& test)
{
    pugi::xml_node member = group.append_child(memberName(test.testType));
    // Without a valid limit the result counts as not judged: limit, unit and text all become "NA",
    // while the raw measurement is still printed.
    const bool limited = test.limit.isValid();
    xpugi::setAttribute(member, "Limit", limited ? test.limit.toString() : std::string("NA"));
    xpugi::setAttribute(member, "RawMeas", test.measured.toString());
    if (test.testType == ModeCheckGain)
        xpugi::setAttribute(member, "RefValRaw", test.reference.toString());
    xpugi::setAttribute(member, "Unit", limited ? std::string(unitName(test.result.unit)) : std::string("NA"));
    xpugi::setNodeText(member, limited ? test.result.toString() : std::string("NA"));
    if (test.testType == ModeCheckLineResistance)
        xpugi::setAttribute(member, "MeasuredCurrent",
                            test.excitationCurrent.isValid() ? formatScalar(test.excitationCurrent) : std::string("NA"));
    // An invalid measuring time leaves the attribute out instead of printing "NA".
    if (test.measTime.isValid())
        xpugi::setAttribute(member, "Averaging", test.measTime.toString());
}

void appendGroup(pugi::xml_node root, const std::vector<ModeChecksAITestTest*>& tests, size_t first, int number)
{
    const ModeChecksAITestTest& opening = *tests[first];
    const GroupKind kind = groupOf(opening.testType);
    pugi::xml_node group = root.append_child(("ID" + std::to_string(number)).c_str());
    xpugi::setAttribute(group, "Device", deviceOf(opening.testType));
    // The group's attributes come from the opening step alone. A converter group carries two
    // ranges, the checkpoint as HWRange and the step's auxiliary text as Range.
    if (kind == GroupKind::Adc) {
        xpugi::setAttribute(group, "HWRange", opening.checkpointText);
        xpugi::setAttribute(group, "Range", opening.auxText);
    } else if (kind == GroupKind::Excitation) {
        xpugi::setAttribute(group, "Range", opening.checkpointText);
    } else {
        xpugi::setAttribute(group, "Excitation", opening.checkpointText);
    }
    int32_t state = eTR_Empty;
    bool hasGain = false;
    bool hasOffset = false;
    // Starting at the opening step is enough: an earlier step of the same kind and checkpoint
    // would have put that checkpoint on the builder's list, and this group would not have been
    // opened.
    for (size_t i = first; i < tests.size(); ++i) {
        const ModeChecksAITestTest& test = *tests[i];
        if (groupOf(test.testType) != kind || test.checkpoint != opening.checkpoint)
            continue;
        // The highest state number wins, so the order of the state values is what ranks them.
        state = std::max(state, test.state);
        hasGain = hasGain || test.testType == ModeCheckGain;
        hasOffset = hasOffset || test.testType == ModeCheckOffset;
        appendMember(group, test);
    }
    // Readers of a converter group find both a Gain and an Offset node; one without a step holds
    // just "NA".
    if (kind == GroupKind::Adc) {
        if (!hasGain)
            xpugi::setNodeText(group.append_child("Gain"), "NA");
        if (!hasOffset)
            xpugi::setNodeText(group.append_child("Offset"), "NA");
    }
    xpugi::setAttribute(group, "Passed", TestStateToString(state));
}

bool listed(const std::vector<Scalar>& checkpoints, const Scalar& checkpoint)
{
    return std::any_of(checkpoints.begin(), checkpoints.end(), [&](const Scalar& c) { return c == checkpoint; });
}

// Compares only the beginning of the text, so "NA Check" matches "NA", while a text shorter than
// the prefix never matches.
bool startsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t length = std::char_traits<char>::length(prefix);
    return text.size() >= length && uni::equalsNoCase(text.substr(0, length).c_str(), prefix);
}

} // namespace mode_check_documents

std::shared_ptr<pugi::xml_document> buildModeCheckDocument(int channel, const std::vector<ModeChecksAITestTest*>& tests,
                                                           const std::string& baseTemp, const std::string& conTemp)
{
    using namespace mode_check_documents;
    // Covers every step in the list, including those whose type belongs to no group and so has no
    // node in the document.
    int32_t worst = eTR_Empty;
    for (const ModeChecksAITestTest* test : tests)
        worst = std::max(worst, test->state);
    try {
        auto document = std::make_shared<pugi::xml_document>();
        pugi::xml_node root = document->append_child("Check");
        if (!root)
            return {};
        xpugi::setAttribute(root, "Target", "AI" + std::to_string(channel));
        xpugi::setAttribute(root, "Type", "Mode Check");
        // An empty list has no state to report; its "NA Check" is read by parsePassedAttribute as
        // 2 through the "NA" prefix.
        xpugi::setAttribute(root, "Passed", tests.empty() ? std::string("NA Check") : TestStateToString(worst));
        SetResultDateTime(root);
        xpugi::setNodeText(root.append_child("BaseBoardTemp"), baseTemp);
        xpugi::setNodeText(root.append_child("ConPanelTemp"), conTemp);
        // Converter groups by range; excitation and bridge groups share their checkpoints.
        std::vector<Scalar> adcCheckpoints;
        std::vector<Scalar> sharedCheckpoints;
        int number = 0;
        for (size_t i = 0; i < tests.size(); ++i) {
            const GroupKind kind = groupOf(tests[i]->testType);
            if (kind == GroupKind::None)
                continue;
            // Converter checkpoints are kept apart so that an equal excitation value does not
            // block a group. With Gain, Offset and ExcitationVoltage all at 10 V, Gain opens ID0,
            // Offset is skipped because it is already in ID0, and ExcitationVoltage opens ID1.
            std::vector<Scalar>& grouped = kind == GroupKind::Adc ? adcCheckpoints : sharedCheckpoints;
            if (listed(grouped, tests[i]->checkpoint))
                continue;
            grouped.push_back(tests[i]->checkpoint);
            // The number advances only when a group is opened, so the IDs run from ID0 without
            // gaps whatever steps are skipped.
            appendGroup(root, tests, i, number++);
        }
        return document;
    } catch (const std::exception&) {
        // Callers must test the pointer: a standard exception during building ends here as an
        // empty result, just like a root that could not be appended.
        return {};
    }
}

// Answers 0 for a pass, 1 for a failure and 2 for not applicable, ignoring case. Any text that
// starts with none of the three known prefixes counts as a failure.
int parsePassedAttribute(const pugi::xml_node& check)
{
    using namespace mode_check_documents;
    const pugi::xml_attribute passed = check.attribute("Passed");
    // This is true only when the attribute is missing, which counts as a pass. An attribute that
    // exists with an empty value goes on, matches no prefix and gives 1.
    if (passed.empty())
        return 0;
    const std::string value = passed.value();
    if (startsWithNoCase(value, "true"))
        return 0;
    if (startsWithNoCase(value, "false"))
        return 1;
    if (startsWithNoCase(value, "NA"))
        return 2;
    return 1;
}
