/*
 * Turns the ordered list of one channel's check steps into an XML document with a Check root and
 * numbered group nodes. The builder first closes unfinished steps, then walks the list: opensGroup
 * decides whether a step starts a group, and appendGroup collects the later steps that belong to
 * it. Both match by group kind and equal checkpoint, so a change to one rule needs the same change
 * in the other, or steps are lost or printed twice.
 */
#include "qorin_api/top_level_api/hwtest/self_test/ai_check_documents.h"

#include "qorin_api/top_level_api/services/api_support/result_texts.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/services/self_meas/test_state.h"
#include "qorin_api/units/unit_table.h"
#include "xml_wrapper/xpugi.h"

#include <algorithm>
#include <exception>

namespace ai_check_documents {

enum class GroupKind { None, Adc, Excitation, IEPEBias, Flux };

// A type that maps to None gets no group node, yet its state still counts in the root's Passed
// value.
GroupKind groupOf(int32_t testType)
{
    switch (testType) {
    case Gain:
    case Offset: return GroupKind::Adc;
    case ExcitationVoltage:
    case ExcitationCurrent: return GroupKind::Excitation;
    case IEPEBias: return GroupKind::IEPEBias;
    case OpenInputOffset: return GroupKind::Flux;
    default: return GroupKind::None;
    }
}

const char* deviceOf(GroupKind kind)
{
    switch (kind) {
    case GroupKind::Adc: return "ADC";
    case GroupKind::Excitation: return "Excitation";
    case GroupKind::IEPEBias: return "IEPEBias";
    default: return "Flux";
    }
}

const char* memberName(int32_t testType)
{
    switch (testType) {
    case Gain: return "Gain";
    case Offset: return "Offset";
    case ExcitationVoltage: return "ExcitationVoltage";
    case ExcitationCurrent: return "ExcitationVoltage-Current";
    case IEPEBias: return "IEPEBias";
    default: return "OpenInputOffset";
    }
}

// eTR_Empty is the start value of the merged states, so a document built from an empty list prints
// "NA" as Passed.
std::string stateText(int32_t state)
{
    return state == eTR_Empty ? std::string("NA") : TestStateToString(state);
}

void appendMember(pugi::xml_node group, const HWChecksAITestTest& test)
{
    pugi::xml_node member = group.append_child(memberName(test.testType));
    xpugi::setAttribute(member, "Limit", test.limit.isValid() ? test.limit.toString() : std::string("NA"));
    xpugi::setAttribute(member, "RawMeas", test.measured.toString());
    if (test.testType == Gain) {
        xpugi::setAttribute(member, "OffsetCorrected", test.zero.toString());
        xpugi::setAttribute(member, "RefValRaw", test.reference.toString());
    } else {
        // Only gain steps print their own reference; the others get this constant zero, so the
        // attribute is present on every member.
        xpugi::setAttribute(member, "RefValRaw", Scalar {0.0F, 0x00010000}.toString());
    }
    xpugi::setAttribute(member, "Unit", unitName(test.result.unit));
    xpugi::setNodeText(member, test.result.toString());
}

// Opens a group at `first` unless its converter or excitation checkpoint had one already.
bool opensGroup(const std::vector<HWChecksAITestTest*>& tests, size_t first)
{
    const GroupKind kind = groupOf(tests[first]->testType);
    if (kind == GroupKind::None)
        return false;
    // These steps each get a group of their own, even when several have the same checkpoint.
    if (kind == GroupKind::IEPEBias || kind == GroupKind::Flux)
        return true;
    // Looks back for an earlier step of the same kind and checkpoint, whose group already took
    // this one in. With Gain at 10 V, Offset at 10 V and Gain at 5 V, the first and third steps
    // open groups and the second does not.
    for (size_t i = 0; i < first; ++i)
        if (groupOf(tests[i]->testType) == kind && !(tests[i]->checkpoint != tests[first]->checkpoint))
            return false;
    return true;
}

void appendGroup(pugi::xml_node root, const std::vector<HWChecksAITestTest*>& tests, size_t first, int number)
{
    const HWChecksAITestTest& opening = *tests[first];
    const GroupKind kind = groupOf(opening.testType);
    pugi::xml_node group = root.append_child(("ID" + std::to_string(number)).c_str());
    xpugi::setAttribute(group, "Device", deviceOf(kind));
    if (kind != GroupKind::IEPEBias)
        xpugi::setAttribute(group, "Range", opening.checkpointText);
    int32_t state = eTR_Empty;
    bool hasGain = false;
    bool hasOffset = false;
    // Members of a converter or excitation group need not be adjacent, so the scan runs to the end
    // of the list; the other kinds stop after the opening step.
    const size_t last = kind == GroupKind::Adc || kind == GroupKind::Excitation ? tests.size() : first + 1;
    for (size_t i = first; i < last; ++i) {
        const HWChecksAITestTest& test = *tests[i];
        if (groupOf(test.testType) != kind || test.checkpoint != opening.checkpoint)
            continue;
        // Merging by maximum makes the numeric order of the states decide which one the group
        // reports.
        state = std::max(state, test.state);
        hasGain = hasGain || test.testType == Gain;
        hasOffset = hasOffset || test.testType == Offset;
        appendMember(group, test);
    }
    // A converter group shows both nodes even if only one was measured, the absent one with the
    // text "NA".
    if (kind == GroupKind::Adc) {
        if (!hasGain)
            xpugi::setNodeText(group.append_child("Gain"), "NA");
        if (!hasOffset)
            xpugi::setNodeText(group.append_child("Offset"), "NA");
    }
    xpugi::setAttribute(group, "Passed", stateText(state));
    // Only the opening step's error code is printed, not those of later members; 0 and -1 leave
    // the attribute out.
    if (opening.errorCode != 0 && opening.errorCode != -1)
        xpugi::setAttribute(group, "TestErrorCode", LookupErrorConstantText(opening.errorCode));
}

} // namespace ai_check_documents

std::shared_ptr<pugi::xml_document> GenerateResultXML_AICheck(int channel, int32_t errorCode,
                                                              const std::vector<HWChecksAITestTest*>& tests,
                                                              const std::string& baseTemp,
                                                              const std::string& conTemp)
{
    using namespace ai_check_documents;
    int32_t worst = eTR_Empty;
    for (HWChecksAITestTest* test : tests) {
        // States up to eTR_Running count as unfinished. This changes the caller's steps, and it
        // must come before the merge so that the root and the groups report the same final states.
        if (test->state <= eTR_Running)
            test->setState(eTR_SetupError, errorCode);
        worst = std::max(worst, test->state);
    }
    try {
        auto document = std::make_shared<pugi::xml_document>();
        pugi::xml_node root = document->append_child("Check");
        // pugixml answers a failed append with a null node instead of an exception, so this needs
        // a test besides the catch.
        if (!root)
            return {};
        xpugi::setAttribute(root, "Target", "AI" + std::to_string(channel));
        xpugi::setAttribute(root, "Type", "HardwareCheck");
        xpugi::setAttribute(root, "Test", "AICheck");
        xpugi::setAttribute(root, "Passed", stateText(worst));
        SetResultDateTime(root);
        xpugi::setNodeText(root.append_child("BaseBoardTemp"), baseTemp);
        xpugi::setNodeText(root.append_child("ConPanelTemp"), conTemp);
        int number = 0;
        for (size_t i = 0; i < tests.size(); ++i)
            if (opensGroup(tests, i))
                appendGroup(root, tests, i, number++);
        return document;
    } catch (const std::exception&) {
        // The caller gets an empty pointer, but the states set in the loop above stay changed.
        return {};
    }
}
