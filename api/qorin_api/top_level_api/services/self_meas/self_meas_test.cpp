#include "qorin_api/top_level_api/services/self_meas/self_meas_test.h"

#include "qorin_api/low_level_api/acq_running_flag.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/scalar_text.h"
#include "uni/api_support/text_utils.h"
#include "xml_wrapper/xpugi.h"

#include <cstring>

#include <pugixml.hpp>

namespace {

constexpr char kNumberCharacters[] = "+-0123456789.Ee \t";
// The states setState may store (bits 3, 5, 6, 9, 10 and 11).
constexpr uint32_t kSettableStates = 0xE68;

bool equalsIgnoringCase(const std::string& a, const char* b)
{
    return a.size() == std::strlen(b) && uni::equalsNoCase(a.c_str(), b);
}

} // namespace

bool parseCheckpointText(const std::string& text, Scalar& out)
{
    Scalar parsed;
    if (parseScalarText(&parsed, text.c_str(), nullptr) == nullptr)
        return false;
    // A unit name outside the table is a failure, not a bare number.
    const char* unit = text.c_str() + std::strspn(text.c_str(), kNumberCharacters);
    if (parsed.unit == UNIT_INVALID && *unit != '\0')
        return false;
    out = parsed;
    return true;
}

bool parseWholeInt32(const std::string& text, int32_t& out)
{
    if (text.empty())
        return false;
    const bool negative = text[0] == '-';
    size_t at = negative || text[0] == '+' ? 1 : 0;
    if (at == text.size())
        return false;
    int64_t value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9' || value > INT32_MAX)
            return false;
        value = value * 10 + (text[at] - '0');
    }
    value = negative ? -value : value;
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

int32_t SelfMeasSetting::kindFromName(const std::string& name)
{
    if (equalsIgnoringCase(name, "AcqProp"))
        return AcqProp;
    if (equalsIgnoringCase(name, "AI"))
        return AI;
    if (equalsIgnoringCase(name, "ARef"))
        return ARef;
    return 0;
}

int SelfMeasSetting::read(const pugi::xml_node& element)
{
    if (element.type() != pugi::node_element || std::strcmp(element.name(), "Setting") != 0 ||
        !xpugi::hasAttributes(element))
        return 2;
    const pugi::xml_attribute type = element.attribute("Type");
    const pugi::xml_attribute path = element.attribute("Path");
    const pugi::xml_attribute itemAttribute = element.attribute("Item");
    if (type.empty() || path.empty() || itemAttribute.empty())
        return 2;
    const int32_t settingKind = kindFromName(type.value());
    if (settingKind == 0)
        return 2;
    *this = {settingKind, path.value(), xpugi::getDeepText(element), itemAttribute.value()};
    return 0;
}

int SelfMeasTestTest::setCheckpoint(const std::string& text)
{
    Scalar parsed;
    if (!parseCheckpointText(text, parsed))
        return 2;
    checkpoint = parsed;
    checkpointText = text;
    return 0;
}

void SelfMeasTestTest::setMeasuredValue(Scalar value)
{
    result = value;
    measured = value;
    evaluate();
}

int SelfMeasTestTest::setParameter(const std::string& name, const std::string& value, const std::string& unit)
{
    if (name == "PreTime")
        return setPreTime(value, unit);
    if (name == "MeasTime")
        return setMeasTime(value, unit);
    if (name == "Limit")
        return setLimit(value, unit);
    return 2;
}

void SelfMeasTestTest::evaluate()
{
    errorCode = -1;
    state = eTR_Failure;
}

bool SelfMeasTestTest::setState(int32_t newState, int32_t error)
{
    errorCode = error;
    const auto bit = static_cast<uint32_t>(newState);
    if (bit > 11 || (kSettableStates & (1U << bit)) == 0)
        return false;
    state = newState;
    return true;
}

bool SelfMeasTestTest::setGainErrorFromMeasured()
{
    const Scalar z = zero.isValid() ? zero : Scalar {0.0F, checkpoint.unit};
    if (!measured.hasKind(z.unit) || !measured.hasKind(reference.unit) || !reference.isValid())
        return false;
    const float ratio = ((measured - z) - reference).ratio(reference);
    result = Scalar {ratio * 100.0F, limit.unit};
    return true;
}

int SelfMeasTestTest::setAuxText(const std::string& text)
{
    auxText = text;
    return 0;
}

int SelfMeasTestTest::addImplicitSetting(const SelfMeasSetting& setting)
{
    implicitSettings.push_back(setting);
    return 0;
}

int SelfMeasTestTest::addSetting(const pugi::xml_node& element)
{
    SelfMeasSetting setting;
    if (setting.read(element) != 0)
        return 2;
    settings.push_back(setting);
    return 0;
}

bool SelfMeasTestTest::hasMeasuringTimes() const
{
    return preTime.isValid() && preTime.value >= 0.0F && measTime.isValid() && measTime.value >= 0.0F;
}

int SelfMeasTestTest::doubleLimit()
{
    limit.value *= 2.0F;
    return 0;
}

int SelfMeasTestTest::parseValueWithUnit(Scalar& target, const std::string& value, const std::string& unit)
{
    Scalar parsed;
    if (!parseCheckpointText(value + unit, parsed) || !parsed.isValid())
        return 2;
    target = parsed;
    return 0;
}

int splitBoardsByAcqState(const std::vector<int>& boards, std::vector<int>& idle, std::vector<int>& running)
{
    for (const int board : boards) {
        if (static_cast<unsigned>(board) > 128U)
            return ERR_BOARD_NOT_FOUND;
        (isAcqRunning(deviceTable().records.at(static_cast<size_t>(board))) ? running : idle).push_back(board);
    }
    return ERR_NONE;
}
