/*
 * Reads one test element of a mode check into a step record, adds the channel settings its type
 * implies and later judges the reading. Reading ends in eTR_Pending or eTR_SetupError; evaluate
 * ends in eTR_Success, eTR_OverLimit for a usable reading outside its limit, or a failure. Limits
 * may be composed of an absolute and a relative part, the latter taken from the checkpoint, so the
 * checkpoint has to be set before the element is read. evaluate rewrites result and in some types
 * measured, so it is meant for one run per reading.
 */
#include "qorin_api/top_level_api/services/self_meas/mode_checks_ai_test.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/channel_property_names.h"

#include "uni/api_support/text_utils.h"
#include "xml_wrapper/xpugi.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <pugixml.hpp>

namespace mode_checks_ai_test {

// Unit codes for Scalar. hasKind compares the kind whatever the prefix, while a direct comparison
// of unit, as for kMilliVoltPerVolt and kPercent below, demands exactly this code.
constexpr int32_t kVolt = 0x00010000;
constexpr int32_t kAmpere = 0x00020000;
constexpr int32_t kMilliampere = 0x00021003;
constexpr int32_t kOhm = 0x00030000;
constexpr int32_t kMilliVoltPerVolt = 0x00050000;
constexpr int32_t kPercent = 0x00090000;

struct ModeTypeRow {
    const char* element;
    int32_t type;
};

constexpr std::array<ModeTypeRow, 6> kModeTypes {{
    {"Gain", ModeCheckGain},
    {"Offset", ModeCheckOffset},
    {"ExcitationVoltage", ModeCheckExcitationVoltage},
    {"ExcitationCurrent", ModeCheckExcitationCurrent},
    {"CompletionVoltage", ModeCheckCompletionVoltage},
    {"LineResistance", ModeCheckLineResistance},
}};

// Indexed by test type, so the order must follow the type values; entry 0 is also the fallback for
// a type outside the table.
constexpr std::array<const char*, 7> kModeResultNames {
    "INVALIDTEST",    "GainTest", "OffsetTest", "ExcitationVoltagecheck", "ExcitationVoltagecheck Current",
    "CompletionVoltage", "LineResistance",
};

bool sameNameNoCase(const std::string& a, const char* b)
{
    return a.size() == std::strlen(b) && uni::equalsNoCase(a.c_str(), b);
}

// The whole text one decimal number; nothing else around it.
bool wholeFloat(const std::string& text, float& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // strtof stops at the first character it cannot use: "5 V" ends after the 5 and is refused.
    // out is left untouched on refusal.
    if (end != text.c_str() + text.size())
        return false;
    out = value;
    return true;
}

bool unusable(Scalar value)
{
    // Both checks are made so that a value that is not a number is reported as a failure and not
    // compared with a limit.
    return !value.isValid() || std::isnan(value.value);
}

} // namespace mode_checks_ai_test

using namespace mode_checks_ai_test;

int32_t ModeChecksAITestTest::testTypeFromName(const std::string& name)
{
    for (const ModeTypeRow& row : kModeTypes)
        if (sameNameNoCase(name, row.element))
            return row.type;
    return ModeCheckInvalid;
}

std::string ModeChecksAITestTest::testTypeName() const
{
    const auto index = static_cast<uint32_t>(testType);
    return index < kModeResultNames.size() ? kModeResultNames[index] : kModeResultNames[0];
}

bool ModeChecksAITestTest::isCompatibleWith(const SelfMeasTestTest& other) const
{
    return testType != ModeCheckGain || checkpoint == other.checkpoint;
}

// A value that is no current is ignored and the earlier one stays. evaluateLineResistance divides
// by this current and fails the step if none was set.
void ModeChecksAITestTest::setExcitationCurrent(Scalar value)
{
    if (value.hasKind(kAmpere))
        excitationCurrent = value;
}

// Looks at the settings read from the element, not at the implicit ones, which are added later:
// the ARef entry from addImplicitSettings does not satisfy the gain check. A missing limit is not
// refused here; evaluate deals with it.
bool ModeChecksAITestTest::isComplete() const
{
    bool hasReference = false;
    for (const SelfMeasSetting& setting : settings) {
        if (setting.kind == AcqProp)
            return false; // board acquisition properties belong to the description's level
        hasReference = hasReference || setting.kind == ARef;
    }
    if (testType == ModeCheckInvalid || operation == NoOperation)
        return false;
    if (operation == Meas && !hasMeasuringTimes())
        return false;
    // A gain check measures against the reference output, which a setting of its own selects.
    return testType != ModeCheckGain || hasReference;
}

int ModeChecksAITestTest::fail(int code)
{
    state = eTR_SetupError;
    return code;
}

int ModeChecksAITestTest::readTest(const pugi::xml_node& element)
{
    // With another format version the record stays untouched and does not go to eTR_SetupError.
    return formatVersion == 2 ? readTestV2(element) : 1;
}

int ModeChecksAITestTest::readTestV2(const pugi::xml_node& element)
{
    testType = testTypeFromName(element.name());
    if (testType == ModeCheckInvalid)
        return fail(2);
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (std::strcmp(child.name(), "Setting") == 0) {
            if (addSetting(child) != 0)
                return fail(2);
            continue;
        }
        const pugi::xml_attribute unit = child.attribute("Unit");
        // A code other than 0 from a parameter ends the reading and is passed on as it is.
        const int result =
            readParameter(child, child.name(), xpugi::getDeepText(child), unit.empty() ? "" : xpugi::getAttributeText(unit));
        if (result != 0)
            return fail(result);
    }
    if (testType < ModeCheckGain || testType > ModeCheckLineResistance || !isComplete())
        return fail(2);
    const int result = addImplicitSettings();
    state = result == 0 ? eTR_Pending : eTR_SetupError;
    return result;
}

// Excitation tests take their "Limit" as a composite one. Names not handled here end in
// readCompositeLimit too, which returns 2 at a child element whose name contains neither "Abs" nor
// "Rel".
int ModeChecksAITestTest::readParameter(const pugi::xml_node& element, const std::string& name,
                                        const std::string& value, const std::string& unit)
{
    if (name == "Operation") {
        operation = operationFromName(value);
        return operation == NoOperation ? 2 : 0;
    }
    if (name == "PreTime")
        return setPreTime(value, unit);
    if (name == "MeasTime")
        return setMeasTime(value, unit);
    if (name == "Limit" && !isExcitationTest())
        return setLimit(value, unit);
    return readCompositeLimit(element);
}

// Adds up a limit from child elements: with a checkpoint of 10 V, a "Rel" part of 50 % and an
// "Abs" part of 0.5 V the limit is 50 / 100 * 10 + 0.5 = 5.5 V. A part that is absent counts as 0,
// and if one kind occurs twice the later value replaces the earlier.
int ModeChecksAITestTest::readCompositeLimit(const pugi::xml_node& element)
{
    float absolute = 0.0F;
    float relative = 0.0F;
    std::string absoluteUnit;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const pugi::xml_attribute unitAttribute = child.attribute("Unit");
        const bool isAbsolute = std::strstr(child.name(), "Abs") != nullptr;
        if (!isAbsolute && std::strstr(child.name(), "Rel") == nullptr)
            return 2;
        if (unitAttribute.empty())
            return 2;
        const std::string unit = xpugi::getAttributeText(unitAttribute);
        float* part = nullptr;
        if (isAbsolute) {
            absoluteUnit = unit;
            // A part whose unit is not among those looked for leaves part null: its text is not
            // parsed and its share stays 0.
            if (unit.find("mA") != std::string::npos || unit.find('V') != std::string::npos)
                part = &absolute;
        } else if (unit.find('%') != std::string::npos) {
            part = &relative;
        }
        // A part that is no number is no limit: the test is dropped, the run goes on.
        if (part != nullptr && !wholeFloat(xpugi::getDeepText(child), *part))
            return 2;
    }
    const float limitValue = relative / 100.0F * checkpoint.value + absolute;
    char text[32];
    // Nine significant digits are enough to bring a float back unchanged, so the detour through
    // setLimit's text form loses nothing.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(limitValue));
    return setLimit(text, absoluteUnit);
}

int ModeChecksAITestTest::addImplicitSettings()
{
    // Returns before the type is looked at, since a calculated step makes no measurement that
    // needs a channel setup.
    if (operation == Calc)
        return 0;
    const auto add = [this](int32_t kind, const std::string& value, const char* item) {
        implicitSettings.push_back({kind, "", value, item});
    };
    switch (testType) {
    case ModeCheckGain:
        add(AIAll, "Calibration", channelpropai::aimode);
        add(AIAll, "CalSource", channelpropai::aiinputtype);
        add(AI, "CalSource", channelpropai::aiinputtype);
        add(AI, checkpointText, channelpropai::airange);
        add(AI, "0 V", channelpropai::aiinputoffset);
        add(ARef, "RefPosOutDis", channelprop::mode);
        return 0;
    case ModeCheckOffset:
        add(AIAll, "Short", channelpropai::aiinputtype);
        add(AI, "Calibration", channelpropai::aimode);
        add(AI, "Short", channelpropai::aiinputtype);
        add(AI, checkpointText, channelpropai::airange);
        add(AI, "0 V", channelpropai::aiinputoffset);
        return 0;
    case ModeCheckExcitationVoltage: add(AI, "ExcVoltMonitor", channelpropai::aimode); return 0;
    case ModeCheckExcitationCurrent: add(AI, "ExcCurrentMonitor", channelpropai::aimode); return 0;
    // These two types are known but add nothing, which differs from the default case, where the
    // step is rejected.
    case ModeCheckCompletionVoltage:
    case ModeCheckLineResistance: return 0;
    default: return 2;
    }
}

void ModeChecksAITestTest::judge(bool passed)
{
    if (passed)
        state = eTR_Success;
    else
        setState(eTR_OverLimit, -1);
}

void ModeChecksAITestTest::evaluate()
{
    switch (testType) {
    case ModeCheckGain:
        // The order matters: for a measuring step the gain error is formed first, and then the
        // result is checked. A calculated step skips the first part and brings its result along.
        if ((operation == Meas && !setGainErrorFromMeasured()) || unusable(result)) {
            failure();
            return;
        }
        judge(result.abs().toBaseUnit() <= limit.toBaseUnit());
        return;
    case ModeCheckOffset:
        if (!limit.hasKind(result.kind()) || unusable(result)) {
            failure();
            return;
        }
        judge(result.abs().toBaseUnit() <= limit.toBaseUnit());
        return;
    case ModeCheckExcitationVoltage: evaluateDeviation(kVolt); return;
    case ModeCheckExcitationCurrent:
        // Without a limit there is nothing to judge against, so the step passes whatever was read.
        if (!limit.isValid()) {
            state = eTR_Success;
            return;
        }
        evaluateDeviation(kMilliampere);
        return;
    case ModeCheckCompletionVoltage: evaluateCompletionVoltage(); return;
    case ModeCheckLineResistance: evaluateLineResistance(); return;
    default: failure(); return;
    }
}

// The reading against the checkpoint of its own kind, whatever the prefixes: a checkpoint of
// 10000 mV is judged against a reading in V.
void ModeChecksAITestTest::evaluateDeviation(int32_t resultUnit)
{
    // Limit, reading and checkpoint must be of one kind, otherwise the subtraction and the
    // comparison below would mix quantities.
    if (!limit.hasKind(result.kind()) || unusable(result) || !result.hasKind(checkpoint.unit)) {
        failure();
        return;
    }
    setReference(checkpoint);
    // The direction of the current does not count: a reading of -1 mA is compared with the
    // checkpoint as 1 mA. measured is changed along with result so that the two agree.
    if (testType == ModeCheckExcitationCurrent) {
        result = result.abs();
        measured = measured.abs();
    }
    const Scalar deviation = result - reference;
    if (unusable(deviation)) {
        failure();
        return;
    }
    judge(deviation.abs().toBaseUnit() <= limit.toBaseUnit());
    // The verdict is already taken in base units; the conversion settles the unit in which the
    // deviation is kept, so 0.0001 A is stored as 0.1 mA.
    result = deviation.convertTo(resultUnit);
}

// The reading is a ratio to the excitation and should be half of it. With a 10 V checkpoint the
// reference is 5 V; 501 mV/V becomes 501 / 1000 * 10 = 5.01 V, a deviation of 0.2 %, which passes
// a limit of 0.5 %.
void ModeChecksAITestTest::evaluateCompletionVoltage()
{
    if (operation != Meas || !checkpoint.hasKind(kVolt) || measured.unit != kMilliVoltPerVolt || limit.unit != kPercent) {
        failure();
        return;
    }
    const float excitation = checkpoint.convertTo(kVolt).value;
    setReference({excitation / 2.0F, kVolt});
    // From here on measured is in volts, so a second run would fail the unit check above.
    measured = {measured.value / 1000.0F * excitation, kVolt};
    result = {(measured.value - reference.value) / reference.value * 100.0F, kPercent};
    // A checkpoint of 0 V makes the reference 0 and the quotient 0 / 0, which is reported as a
    // failure and not as over the limit.
    if (std::isnan(result.value)) {
        failure();
        return;
    }
    judge(result.abs().toBaseUnit() <= limit.toBaseUnit());
}

// Derives the resistance from the voltage lost on the line. With 10 V excitation, -2 mV/V is a
// drop of 0.02 V, and at 0.01 A that gives 2 ohms. checkpoint supplies the excitation and
// setExcitationCurrent the current.
void ModeChecksAITestTest::evaluateLineResistance()
{
    if (operation != Meas || !checkpoint.hasKind(kVolt) || measured.unit != kMilliVoltPerVolt ||
        limit.unit != kPercent || !excitationCurrent.hasKind(kAmpere)) {
        failure();
        return;
    }
    const float excitation = checkpoint.convertTo(kVolt).value;
    // The minus sign makes a negative reading a positive drop.
    const float drop = -measured.value / 1000.0F * excitation;
    const float current = excitationCurrent.convertTo(kAmpere).value;
    measured = {drop, kVolt};
    result = {drop / current, kOhm};
    // The limit is a percentage of the excitation and applies to the drop, not to the resistance:
    // 1 % of 10 V allows 0.1 V. A negative drop, or one that is not a number, ends as
    // eTR_OverLimit.
    judge(drop <= limit.value / 100.0F * excitation && drop >= 0.0F);
}
