/*
 * Turns one test element of a check description into a step record and later judges that step's
 * reading. readTest takes the type from the element name, the settings and parameters from its
 * children, and then adds the settings the type implies, which leaves the record in eTR_Pending or
 * eTR_SetupError. evaluate works on the measured value or result filled in since then and sets the
 * final state. For excitation types it overwrites result with the deviation, so a reading is to be
 * evaluated once.
 */
#include "qorin_api/top_level_api/services/self_meas/hw_checks_ai_test.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"

#include "uni/api_support/text_utils.h"
#include "xml_wrapper/xpugi.h"

#include <array>
#include <cmath>
#include <cstring>

#include <pugixml.hpp>

namespace hw_checks_ai_test {

struct TypeRow {
    const char* element;
    int32_t type;
};

// Element names on the left, record types on the right. Both line resistance elements give the
// same type, so the record does not keep which of the two it came from.
constexpr std::array<TypeRow, 9> kTypes {{
    {"Gain", Gain},
    {"Offset", Offset},
    {"ExcitationVoltage", ExcitationVoltage},
    {"ExcitationCurrent", ExcitationCurrent},
    {"LineResistance0", LineResistance},
    {"LineResistance1", LineResistance},
    {"OffsetCompensation", OffsetCompensation},
    {"IEPEBias", IEPEBias},
    {"OpenInputOffset", OpenInputOffset},
}};

// Indexed by type; 7 (minimum rule) has no result name of its own.
constexpr std::array<const char*, 9> kResultNames {
    "INVALIDTEST", "GainTest",      "OffsetTest",   "ExcitationVoltagecheck", "ExcitationVoltagecheck Current",
    "InternalLineResistance", "OffsetCompensationTest", "INVALIDTEST", "OpenInputOffsetTest",
};

// Besides the case-insensitive comparison the lengths must agree, so "GainX" is not taken for
// "Gain".
bool sameNoCase(const std::string& a, const char* b)
{
    return a.size() == std::strlen(b) && uni::equalsNoCase(a.c_str(), b);
}

bool notANumber(Scalar value)
{
    return std::isnan(value.value);
}

} // namespace hw_checks_ai_test

using namespace hw_checks_ai_test;

int32_t HWChecksAITestTest::testTypeFromName(const std::string& name)
{
    for (const TypeRow& row : kTypes)
        if (sameNoCase(name, row.element))
            return row.type;
    return InvalidTest;
}

int32_t HWChecksAITestTest::operationFromName(const std::string& name)
{
    if (sameNoCase(name, "Meas"))
        return Meas;
    if (sameNoCase(name, "Calc"))
        return Calc;
    return NoOperation;
}

std::string HWChecksAITestTest::testTypeName() const
{
    // The cast turns a negative type into a very large index, so one comparison catches both ends
    // and the name falls back to "INVALIDTEST".
    const auto index = static_cast<uint32_t>(testType);
    return index < kResultNames.size() ? kResultNames[index] : "INVALIDTEST";
}

bool HWChecksAITestTest::isCompatibleWith(const SelfMeasTestTest& other) const
{
    return testType != Gain || checkpoint == other.checkpoint;
}

int HWChecksAITestTest::setParameter(const std::string& name, const std::string& value, const std::string& unit)
{
    if (name != "Operation")
        return SelfMeasTestTest::setParameter(name, value, unit);
    operation = operationFromName(value);
    return operation == NoOperation ? 2 : 0;
}

// Run after the children are read. A step needs a type, an operation, measuring times if it
// measures, and a limit of zero or more; a limit that is not a number fails the >= comparison too.
bool HWChecksAITestTest::isComplete() const
{
    for (const SelfMeasSetting& setting : settings)
        if (setting.kind == AcqProp)
            return false; // board acquisition properties belong to the description's level
    if (testType == InvalidTest || operation == NoOperation)
        return false;
    if (operation == Meas && !hasMeasuringTimes())
        return false;
    // An excitation current step may come without a limit; evaluate then passes it.
    if (testType == ExcitationCurrent)
        return true;
    return limit.isValid() && limit.value >= 0.0F;
}

int HWChecksAITestTest::fail(int code)
{
    state = eTR_SetupError;
    return code;
}

int HWChecksAITestTest::readTest(const pugi::xml_node& element)
{
    return formatVersion == 2 ? readTestV2(element) : 1;
}

int HWChecksAITestTest::readTestV2(const pugi::xml_node& element)
{
    testType = testTypeFromName(element.name());
    if (testType == InvalidTest)
        return fail(2);
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        // For pugixml an attribute is empty when it is absent, so a child without
        // "ApplicableChannel" skips this block, while one present with an empty value counts as a
        // general value.
        if (const pugi::xml_attribute applicable = child.attribute("ApplicableChannel"); !applicable.empty()) {
            const std::string text = applicable.value();
            if (text.empty()) {
                // A general value gives way to a channel's own, whichever comes first.
                if (limit.isValid())
                    continue;
            } else {
                int32_t number = 0;
                // The number follows the two letters: "AI3" leaves "3", which is read on channel 3
                // and skipped on the others. A text of another form rejects the whole test instead
                // of being skipped.
                if (!uni::equalsNoCase(text.c_str(), "AI") || !parseWholeInt32(text.substr(2), number))
                    return fail(2);
                if (number != channel)
                    continue;
            }
        }
        if (std::strcmp(child.name(), "Setting") == 0) {
            if (addSetting(child) != 0)
                return fail(2);
            continue;
        }
        const pugi::xml_attribute unit = child.attribute("Unit");
        const int result = setParameter(child.name(), xpugi::getDeepText(child), unit.empty() ? "" : unit.value());
        if (result != 0)
            return fail(result);
    }
    if (testType < Gain || testType > OpenInputOffset || !isComplete())
        return fail(2);
    const int result = addImplicitSettings();
    state = result == 0 ? eTR_Pending : eTR_SetupError;
    return result;
}

int HWChecksAITestTest::addImplicitSettings()
{
    // A calculated step takes no measurement of its own, so it needs no channel setup.
    if (operation == Calc)
        return 0;
    const auto add = [this](int32_t kind, const std::string& value, const char* item) {
        implicitSettings.push_back({kind, "", value, item});
    };
    switch (testType) {
    case Gain:
    case Offset: {
        const char* input = testType == Gain ? "CalSource" : "Short";
        add(AIAll, input, channelpropai::aiinputtype);
        add(AI, "Calibration", channelpropai::aimode);
        add(AI, input, channelpropai::aiinputtype);
        // checkpointText is used as it stands at this moment, which is why readCheckpointSteps
        // calls setCheckpoint before readTest.
        add(AI, checkpointText, channelpropai::airange);
        add(AI, "0 V", channelpropai::aiinputoffset);
        return 0;
    }
    case OpenInputOffset:
        add(AI, "Voltage", channelpropai::aimode);
        add(AI, "DIFF", channelpropai::aiinputtype);
        add(AI, checkpointText, channelpropai::airange);
        add(AI, "0 V", channelpropai::aiinputoffset);
        return 0;
    case ExcitationVoltage:
    case ExcitationCurrent:
    case LineResistance:
    case OffsetCompensation:
    case IEPEBias: return 0;
    default: return 2;
    }
}

void HWChecksAITestTest::judge(bool passed)
{
    if (passed)
        state = eTR_Success;
    else
        setState(eTR_OverLimit, -1);
}

void HWChecksAITestTest::evaluate()
{
    // A value that is no number is never within a limit.
    const auto failure = [this] { setState(eTR_Failure, -1); };
    // Comparing in base units lets limit and value carry different prefixes. The sign is dropped
    // and a value equal to the limit passes.
    const auto withinLimit = [this](Scalar value) { return value.abs().toBaseUnit() <= limit.toBaseUnit(); };
    switch (testType) {
    case Gain: {
        // A measuring gain step first has its error formed from the measured value; a calculated
        // one is judged on the result already in the record.
        if (operation == Meas && !setGainErrorFromMeasured()) {
            failure();
            return;
        }
        if (notANumber(result) || !result.isValid()) {
            failure();
            return;
        }
        judge(withinLimit(result));
        return;
    }
    case Offset:
    case LineResistance:
    case OffsetCompensation:
    case OpenInputOffset:
    case ExcitationVoltage:
    case ExcitationCurrent:
    case IEPEBias: break;
    default: failure(); return;
    }
    // Matches isComplete, which lets this type through without a limit. The reading is not looked
    // at in that case.
    if (testType == ExcitationCurrent && !limit.isValid()) {
        state = eTR_Success;
        return;
    }
    // Without this a reading that is not a number would fail the comparisons below and end as
    // eTR_OverLimit, not as eTR_Failure.
    if (!limit.hasKind(result.kind()) || notANumber(result) || !result.isValid()) {
        failure();
        return;
    }
    if (testType == ExcitationVoltage || testType == ExcitationCurrent) {
        // The checkpoint is the nominal value: 10.02 V at a 10 V checkpoint is a deviation of 0.02
        // V and passes a limit of 0.05 V. The reference must be set before the subtraction reads
        // it.
        setReference(checkpoint);
        const Scalar deviation = result - reference;
        if (!deviation.isValid() || notANumber(deviation)) {
            failure();
            return;
        }
        judge(withinLimit(deviation));
        result = deviation;
        return;
    }
    // Here the limit is a lower bound and the sign counts: with a limit of 18, a result of 20
    // passes and 17 does not.
    if (testType == IEPEBias) {
        judge(result.toBaseUnit() >= limit.toBaseUnit());
        return;
    }
    judge(withinLimit(result));
}
