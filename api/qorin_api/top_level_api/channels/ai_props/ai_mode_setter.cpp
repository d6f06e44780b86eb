#include "qorin_api/top_level_api/channels/ai_props/ai_mode_setter.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/reference_properties.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_default_readers.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_dependent_nodes.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_offset_excitation_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_prop_value_text.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_range_operations.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_range_setter.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_shunt_update.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/find_range_prop.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/ai_delay_refresh.h"
#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"

#include <limits>
#include <string>
#include <variant>

namespace ai_mode_setter {

using Record = tagBOARD_AI_CHANNEL_PROP;
constexpr int32_t kOhm = 0x30000;
constexpr int32_t kVolt = 0x10000;
constexpr int32_t kMilliAmpere = 0x21003;
constexpr uint32_t kModeExcCurrentMonitor = 10;
constexpr uint32_t kModeExcVoltMonitor = 11;
constexpr int32_t kModeNotFound = -1;
constexpr float kNotUsedFloat = ai_channel_access::kNotUsedFloat;
constexpr uint32_t kNotUsedCode = ai_channel_access::kNotUsedCode;
constexpr Scalar kNotUsedScalar {kNotUsedFloat, UNIT_PLAIN};

constexpr AiDefaultRow u(const char* name, uint32_t Record::*member)
{
    return {name, member, nullptr, nullptr, -1};
}
constexpr AiDefaultRow f(const char* name, float Record::*member)
{
    return {name, nullptr, member, nullptr, -1};
}
constexpr AiDefaultRow s(const char* name, Scalar Record::*member)
{
    return {name, nullptr, nullptr, member, -1};
}
constexpr AiDefaultRow coefficient(int index)
{
    return {nullptr, nullptr, nullptr, nullptr, index};
}

constexpr std::array<AiDefaultRow, 66> kDefaultRows {{
    f(nullptr, &Record::bridgeres),
    u(channelpropai::ailpfilter_order, &Record::lpfilter_order),
    u(channelpropai::ailpfilter_type, &Record::lpfilter_type),
    f(channelpropai::ailpfilter_val, &Record::lpfilter_val),
    u(channelpropai::aihpfilter_order, &Record::hpfilter_order),
    u(channelpropai::aihpfilter_type, &Record::hpfilter_type),
    f(channelpropai::aihpfilter_val, &Record::hpfilter_val),
    u(channelpropai::aiiirfilter_order, &Record::iirfilter_order),
    u(channelpropai::aiiirfilter_type, &Record::iirfilter_type),
    f(channelpropai::aiiirfilter_val, &Record::iirfilter_val),
    u(channelpropai::aiiirfilter_delay, &Record::iirfilter_delay),
    u(channelpropai::aiiirfilterdelaycompensationenabled, &Record::iirfilterdelaycompensationenabled),
    u(channelpropai::aihpiirfilter_order, &Record::hpiirfilter_order),
    u(channelpropai::aihpiirfilter_type, &Record::hpiirfilter_type),
    f(channelpropai::aihpiirfilter_val, &Record::hpiirfilter_val),
    f(nullptr, &Record::inputoffset),
    u(channelpropai::aiinputtype, &Record::InputType),
    f(nullptr, &Record::RangeMax),
    f(nullptr, &Record::RangeMin),
    u(nullptr, &Record::rangeunit),
    f(nullptr, &Record::Excitation),
    u(nullptr, &Record::ExcitationUnit),
    u(nullptr, &Record::shunttype),
    s(channelpropai::aipowerpeak, &Record::powerpeak),
    s(channelpropai::aipowercontinous, &Record::powercontinous),
    s(nullptr, &Record::shuntresistance),
    s(nullptr, &Record::ShuntTarget),
    u(channelpropai::aisensortype, &Record::SensorType),
    u(channelpropai::ailinearisationtable, &Record::LinearisationTable),
    s(channelpropai::aisensorres0, &Record::SensorRes0),
    u(channelpropai::aiadcmode, &Record::adcmode),
    u(channelpropai::aiadcmaxsamplerate, &Record::adcmaxsamplerate),
    f(channelpropai::aiadcphasecompensation, &Record::adcphasecompensation),
    s(channelpropai::aidelaycompensation, &Record::delaycompensation),
    s(channelpropai::aieffectivedelaycompensation, &Record::effectivedelaycompensation),
    s(channelpropai::aioffsetcompensation, &Record::OffsetCompensation),
    u(channelpropai::aimoduleserialnumber, &Record::moduleserialnumber),
    u(channelpropai::aiinputimpedance, &Record::inputimpedance),
    u(channelpropai::aizeropaddingmode, &Record::zeropaddingmode),
    u(channelpropai::aiupsampling, &Record::upsampling),
    u(channelpropai::aioutputmode, &Record::OutputMode),
    u(channelpropai::aisourcechannel_a, &Record::sourcechannel_a),
    u(channelpropai::aisourcechannel_b, &Record::sourcechannel_b),
    u(channelpropai::aimathoperation, &Record::MathOperation),
    u(channelpropai::aioutputvaluetype, &Record::OutputValueType),
    u(channelpropai::aioutputvaluewindowtype, &Record::OutputValueWindowType),
    s(channelpropai::aioutputvaluewindow, &Record::OutputValueWindow),
    f(channelpropai::aifullscalegain, &Record::fullscalegain),
    u(channelpropai::aidirection, &Record::Direction),
    u(channelpropai::aiwaveform, &Record::WaveForm),
    s(channelpropai::aiphase, &Record::Phase),
    s(channelpropai::aifrequency, &Record::Frequency),
    s(channelpropai::aidutycycle, &Record::DutyCycle),
    u(channelpropai::aiautoranging, &Record::AutoRanging),
    f(channelpropai::aismallrangesamplecount, &Record::SmallRangeSampleCount),
    u(channelpropai::aisampleratedivider, &Record::SampleRateDivider),
    u(nullptr, &Record::reserved0),
    coefficient(0),
    coefficient(1),
    coefficient(2),
    coefficient(3),
    coefficient(4),
    coefficient(5),
    coefficient(6),
    coefficient(7),
    coefficient(8),
}};

constexpr std::array<AdapterModeRow, 40> kAdapterModes {{
    {2, 13},  {3, 14},  {4, 15},  {5, 16},  {6, 17},  {7, 18},  {8, 19},  {9, 20},  {10, 57}, {11, 34},
    {12, 35}, {13, 21}, {14, 22}, {15, 23}, {16, 24}, {17, 26}, {18, 27}, {19, 28}, {20, 29}, {21, 30},
    {22, 31}, {23, 32}, {24, 33}, {25, 25}, {27, 36}, {30, 37}, {31, 38}, {32, 39}, {33, 40}, {34, 41},
    {35, 42}, {36, 43}, {37, 44}, {38, 45}, {39, 46}, {40, 47}, {41, 48}, {42, 49}, {43, 53}, {44, 59},
}};

// The record as a mode change starts it: a fresh record (numbers 0, units invalid, no
// calibration entries) that keeps `Used`.
void resetRecord(Record& record, uint32_t mode)
{
    const uint32_t used = record.Used;
    record = Record {};
    record.Used = used;
    record.Mode = mode;
}

// One row's default into the record, or the not-used marker of the member's form.
template <class Scope>
void applyDefaultRow(Scope& qorinTraceScope, const AiDefaultRow& row, Record& record, const PropertyMap& modeProperties)
{
    if (row.coefficient >= 0) {
        record.Coefficient[static_cast<size_t>(row.coefficient)] = kNotUsedFloat;
        return;
    }
    // The mode's own property: its default and its unit.
    const auto found = row.propertyName != nullptr ? modeProperties.find(row.propertyName) : modeProperties.end();
    const Prop::Property* property = found != modeProperties.end() ? &found->second : nullptr;
    const IDElement* element = prop_util::getDefaultElement(property);
    static const ValueVariant none;
    const ValueVariant& value = element != nullptr ? element->value : none;
    if (row.asScalar != nullptr) {
        if (value.isNone()) {
            record.*row.asScalar = kNotUsedScalar;
            return;
        }
        const ValueVariant* unit = prop_util::getAttribute(property, "Unit");
        record.*row.asScalar = {value.getF(), unit != nullptr ? unitCodeFromName(unit->toString()) : UNIT_PLAIN};
        return;
    }
    switch (value.kind()) {
    case ValueVariant::DW:
        if (row.asUInt != nullptr)
            record.*row.asUInt = value.getDW();
        else
            record.*row.asFloat = static_cast<float>(value.getDW());
        return;
    case ValueVariant::F:
        if (row.asUInt != nullptr)
            record.*row.asUInt = aiValueCode(value.getF());
        else
            record.*row.asFloat = value.getF();
        return;
    case ValueVariant::Scalar:
        return;
    case ValueVariant::None:
        break;
    default:
        QORIN_LOG_DEBUG("KIVRO: Invalid Conversion Type  uint32 vv.GetValueType() = 0x{:08X},",
                        static_cast<uint32_t>(value.kind()));
        break;
    }
    if (row.asUInt != nullptr)
        record.*row.asUInt = kNotUsedCode;
    else
        record.*row.asFloat = kNotUsedFloat;
}

// The shunt type the input type selects by default, with its resistance.
void applyShuntDefault(Record& record, const PropertyMap& modeProperties)
{
    Prop::Property inputType;
    if (const auto found = modeProperties.find(channelpropai::aiinputtype); found != modeProperties.end())
        inputType = found->second;
    Prop::Property types;
    prop_util::makeReferenceValueInt(types, &inputType, static_cast<int>(record.InputType), &modeProperties,
                                     channelpropai::aishunttype);
    record.shunttype = kNotUsedCode;
    if (const IDElement* element = prop_util::getDefaultElement(&types))
        record.shunttype = element->getValue().toDW();
    const auto type = prop_util::findElement(types.getElements(), ValueVariant(record.shunttype));
    if (type == types.getElements().end())
        return;
    if (const ValueVariant* resistance = type->getAttributes().find(channelpropai::aishuntresistance))
        record.shuntresistance = {resistance->getF(), kOhm};
}

bool isExcitationMonitor(uint32_t mode)
{
    return mode == kModeExcCurrentMonitor || mode == kModeExcVoltMonitor;
}

// Reads the sensor again through the registered "tedsreadex" getter, which keeps the adapter data
// it decodes; without the getter the kept data stays.
void refreshSensorAdapter(int board, int channel)
{
    constexpr int32_t kAiChannelType = 2;
    PropHandlerSlot slot;
    if (FindPropGetHandler(&slot, kAiChannelType, "tedsreadex") != 0)
        return;
    if (const auto* getter = std::get_if<PropGetter4>(&slot.handler)) {
        std::string scratch;
        (*getter)(TargetPart {0, board, {}, {}}, TargetPart {kAiChannelType, channel, {}, {}}, "", scratch);
    }
}

} // namespace ai_mode_setter

std::span<const AiDefaultRow> aiDefaultRows()
{
    return ai_mode_setter::kDefaultRows;
}

std::span<const AdapterModeRow> adapterModeRows()
{
    return ai_mode_setter::kAdapterModes;
}

uint32_t requiredAdapterMode(int adapterType)
{
    for (const AdapterModeRow& row : ai_mode_setter::kAdapterModes)
        if (row.adapterType == adapterType)
            return row.mode;
    return 0;
}

int32_t SetChannelPropAiMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    tagBOARD_AI_CHANNEL_PROP requested;
    const auto code = static_cast<uint32_t>(GetAIEnumDictionary().codeFromName(value.c_str(), kAiKindMode));
    requested.Mode = (code >> 16) == 0x7FFF ? code : (code & 0xFFFF);
    return SetChannelPropAiMode(nBoardNo, nChannelNo, requested);
}

int32_t SetChannelPropAiMode(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp)
{
    QorinBoard* board = &PropCall(nBoardNo, nChannelNo).board();
    const uint32_t mode = AiChnProp.Mode;
    const std::string name = GetAIEnumDictionary().nameFromCode(static_cast<int32_t>(mode), kAiKindMode);
    if (prop_util::getChannelModeProperties(board->getProperties(), nChannelNo, PropChannelAI, name) == nullptr)
        return ERROR_AI_MODE_NOT_VALID;
    if (isSpecialAiMode(mode)) {
        ai_mode_setter::refreshSensorAdapter(nBoardNo, nChannelNo);
        const auto adapter = static_cast<unsigned>(nChannelNo) < 32 ? board->getSensorAdapterData(nChannelNo) : nullptr;
        if (adapter == nullptr || requiredAdapterMode(static_cast<int>(adapter->getType())) != mode)
            return ERROR_AI_MODE_NOT_VALID;
    }
    const int32_t result = setChannelPropAiDefault(nBoardNo, nChannelNo, AiChnProp);
    return result == ai_mode_setter::kModeNotFound ? ERR_INTERNAL_ERROR : result;
}

int32_t setChannelPropAiDefault(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp)
{
    using namespace ai_mode_setter;
    QORIN_AI_TRACE(listA, 3, nBoardNo, nChannelNo);
    QorinBoard* qorinBoard = &PropCall(nBoardNo, nChannelNo).board();
    Prop::Board* board = qorinBoard->getProperties();
    const uint32_t mode = AiChnProp.Mode;
    const std::string name = GetAIEnumText(static_cast<int32_t>(mode), kAiKindMode);
    const PropertyMap* modeProperties = prop_util::getChannelModeProperties(board, nChannelNo, PropChannelAI, name);
    if (modeProperties == nullptr) {
        QORIN_LOG_ERROR("Mode not found");
        return kModeNotFound;
    }
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    Record& record = ai_channel_access::storedChannel(nBoardNo, nChannelNo);
    const Record before = record;
    resetRecord(record, mode);
    for (const AiDefaultRow& row : kDefaultRows)
        applyDefaultRow(qorinTraceScope, row, record, *modeProperties);

    if (const auto inputType = modeProperties->find(channelpropai::aiinputtype); inputType != modeProperties->end()) {
        const Prop::Property bridge =
            makeDependentNode(inputType->second, record.InputType, modeProperties, channelpropai::aibridgeres,
                              &toFloatElementValue);
        if (const IDElement* element = prop_util::getDefaultElement(&bridge))
            record.bridgeres = element->getValue().getF();
    }
    record.inputoffset = 0.0F;
    auto [amplitude, offset] = GetAmplitudeOffsetValueUnits(*modeProperties, kVolt);
    if (!amplitude.isValid())
        std::tie(amplitude, offset) = GetAmplitudeOffsetValueUnits(*modeProperties, kMilliAmpere);
    if (!amplitude.isValid())
        amplitude = offset = kNotUsedScalar;
    record.Amplitude = amplitude;
    record.Offset = offset;
    record.rangeunit = static_cast<uint32_t>(amplitude.isValid() ? amplitude.unit : UNIT_INVALID);
    const Prop::Property* range = findRangeProperty(nBoardNo, nChannelNo, record.rangeunit);
    if (const IDElement* element = prop_util::getDefaultElement(range)) {
        const ValueSpan span = element->getValue().getSpan();
        record.RangeMax = span.high;
        record.RangeMin = span.low;
    }
    if (const ValueVariant* unit = prop_util::getAttribute(range, "Unit"))
        record.rangeunit = static_cast<uint32_t>(unitCodeFromName(unit->toString()));

    const char* modeName = name.c_str();
    const auto defaultFloat = [&](const char* property) {
        return getChannelPropDefaultFloat(board, nChannelNo, modeName, record, property);
    };
    const auto defaultInt = [&](const char* property) {
        return getChannelPropDefaultInt(board, nChannelNo, modeName, record, property);
    };
    record.hpfilter_val = defaultFloat(channelpropai::aihpfilter_val);
    record.hpiirfilter_val = defaultFloat(channelpropai::aihpiirfilter_val);
    record.firfilter_advantialiasing = defaultInt(channelpropai::aifirfilter_advantialiasing);
    record.firfilter_type = defaultInt(channelpropai::aifirfilter_type);
    for (size_t stage = 0; stage < 3; ++stage) {
        const std::string index = std::to_string(stage);
        record.firfilter_lowcutofffreq[stage] = defaultFloat(("firfilter_lowcutofffreq_" + index).c_str());
        record.firfilter_highcutofffreq[stage] = defaultFloat(("firfilter_highcutofffreq_" + index).c_str());
    }
    record.firfilter_window = defaultInt(channelpropai::aifirfilter_window);
    record.firfilter_length = defaultInt(channelpropai::aifirfilter_length);
    record.firfilter_delaycompensation = defaultInt(channelpropai::aifirfilter_delaycompensation);
    record.firfilter_delay = defaultFloat(channelpropai::aifirfilter_delay);
    record.firfilter_passfreq = defaultFloat(channelpropai::aifirfilter_passfreq);

    setDefaultExcitation(board, modeProperties, nBoardNo, nChannelNo, name, &record);
    setSensorSupplyDefault(board, *modeProperties, nChannelNo, name, record);
    applyShuntDefault(record, *modeProperties);
    record.ShuntTarget = getShuntTargetDefault(*modeProperties, static_cast<int32_t>(record.ExcitationUnit));
    if (aiValueCode(record.RangeMax) != kNotUsedCode && (isExcitationMonitor(before.Mode) || isExcitationMonitor(mode)))
        SetChannelPropAiExcitation(nBoardNo, nChannelNo, before);
    CalculateRangeForHW(nBoardNo, nChannelNo);
    ai_channel_access::changeFlag(nBoardNo, nChannelNo) = 1;
    if (const int32_t shunt = updateChannelShunt(qorinTraceScope, *qorinBoard, record); shunt != 0)
        return shunt;
    RefreshEffectiveDelayCompensation(nBoardNo, nChannelNo);
    for (size_t i = 0; i < kAoCoefficients; ++i) {
        const ValueVariant value = prop_util::getDefaultValue(
            *modeProperties, channelpropai::aicoefficient + FormatAIPropValue(kAiKindAny, static_cast<float>(i)));
        record.Coefficient[i] = value.isNumeric() ? value.getF() : kNotUsedFloat;
    }
    return 0;
}
