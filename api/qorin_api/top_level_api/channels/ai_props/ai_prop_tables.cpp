/*
 * Connects the names of AI channel properties with the functions that set and get them as text.
 * Each row pairs a setter slot with a getter slot, and a slot records the handler's call form and
 * whether board and channel group numbers are expanded before the call. The tables are built
 * entirely at compile time, and registerAiPropTables hands them to the property lookup under fixed
 * numbers. Adding a property means adding a row in the right place, since the position decides
 * between overlapping names.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_prop_tables.h"

#include "qorin_api/top_level_api/channels/ai_props/ai_ao_sources.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_bridge_resistance.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_check_requests.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_check_results.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_filter_getters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_filter_value_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_fir_cutoff_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_hardware_info_getters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_input_type_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_mode_setter.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_monitor_getters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_offset_excitation_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_range_getters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_reference_node_setter.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_range_setter.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_self_test_requests.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_sensor_getters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_sensor_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_shunt_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_simple_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_text_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_waveform_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_word_getters.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"

#include <type_traits>

namespace ai_prop_tables {

// The call form a handler's type stands for.
template <class Handler>
constexpr int32_t formOf()
{
    // The number comes from the handler's exact pointer type, so a row cannot state a form that
    // contradicts its function. Setters and getters may share a number because they sit in
    // separate slots of the row. Form 2 exists for getters only.
    if constexpr (std::is_same_v<Handler, PropSetter1> || std::is_same_v<Handler, PropGetter1>)
        return 1;
    else if constexpr (std::is_same_v<Handler, PropGetter2>)
        return 2;
    else {
        // Depends on Handler and is therefore evaluated only when this branch is chosen. A
        // function with any other signature stops the build here instead of being entered as form
        // 4 and called with the wrong arguments.
        static_assert(std::is_same_v<Handler, PropSetter4> || std::is_same_v<Handler, PropGetter4>);
        return 4;
    }
}

// Every board and every channel of a group number expanded: the handler sees one valid board
// and one valid AI channel at a time.
template <class Handler>
constexpr PropHandlerSlot standard(Handler handler)
{
    // Filled by position: call form, the board's list mode and expander, the channel's list mode
    // and expander, then the handler. The board pair has to stay in front of the channel pair.
    // Handlers entered this way need no group handling of their own.
    return {formOf<Handler>(), kListExpanded, &GetBoardIndexList, kListExpanded, &GetAIChannelIndexList, handler};
}

// The target's numbers handed through as they are, group numbers included.
template <class Handler>
constexpr PropHandlerSlot raw(Handler handler)
{
    // kListPassed goes with a null expander, as there is nothing to expand. The handler itself has
    // to make sense of a group number, so a function that counts on one valid board and channel
    // belongs in standard() instead.
    return {formOf<Handler>(), kListPassed, nullptr, kListPassed, nullptr, handler};
}

// A direction the property does not offer; a set answers ERR_INTERNAL_ERROR.
constexpr PropHandlerSlot kReadOnly {};

// The setter comes before the getter, in the arguments as in the entry. A property that can only
// be read therefore has kReadOnly as its second argument; in third place it would block reading
// instead.
constexpr PropHandlerEntry exact(const char* name, PropHandlerSlot setter, PropHandlerSlot getter)
{
    // The first of the two flags is what separates this row from a prefix row; the second is false
    // for both kinds.
    return {setter, getter, name, false, false};
}

// Serves every property name that begins with the name; the getter tells the variants apart.
constexpr PropHandlerEntry prefix(const char* name, PropHandlerSlot setter, PropHandlerSlot getter)
{
    // Such a row also catches longer names further down the table. A new row whose name begins
    // with an earlier prefix has to stand above that prefix row, as "ExcitationUnit" stands above
    // "Excitation"; placed below, it would never be reached.
    return {setter, getter, name, true, false};
}

// Rows are tried in order, the first match wins: "range" before the prefix rows "rangemin"
// and "rangemax".
constexpr std::array<PropHandlerEntry, 110> kAiRows {{
    exact("Used", standard(&SetChannelPropAiUsed_Str), standard(&GetChannelPropAiUsed_Str)),
    exact("Mode", standard(&SetChannelPropAiMode_Str), standard(&GetChannelPropAiMode_Str)),
    exact("range", standard(&SetChannelPropAiRange_Str), standard(&GetChannelPropAiRange_Str)),
    prefix("rangemin", kReadOnly, raw(&GetChannelPropAiRangeMin_Str)),
    prefix("rangemax", kReadOnly, raw(&GetChannelPropAiRangeMax_Str)),
    exact("rangeunit", kReadOnly, standard(&GetChannelPropAiRangeUnit_Str)),
    exact("scalevalue", kReadOnly, raw(&GetChannelPropAiScaleValue_Str)),
    exact("scaleoffset", kReadOnly, raw(&GetChannelPropAiScaleOffset_Str)),
    exact("lpfilter_val", standard(&SetChannelPropAiLPFilterVal_Str), standard(&GetChannelPropAiLPFilterVal_Str)),
    exact("lpfilter_type", standard(&SetChannelPropAiLPFilterType_Str), standard(&GetChannelPropAiLPFilterType_Str)),
    exact("lpfilter_order", standard(&SetChannelPropAiLPFilterOrder_Str), standard(&GetChannelPropAiLPFilterOrder_Str)),
    prefix("hpfilter_val", standard(&SetChannelPropAiHPFilterVal_Str), standard(&GetChannelPropAiHPFilterVal_Str)),
    exact("hpfilter_type", standard(&SetChannelPropAiHPFilterType_Str), standard(&GetChannelPropAiHPFilterType_Str)),
    exact("hpfilter_order", standard(&SetChannelPropAiHPFilterOrder_Str), standard(&GetChannelPropAiHPFilterOrder_Str)),
    exact("iirfilter_val", standard(&SetChannelPropAiIIRFilterVal_Str), standard(&GetChannelPropAiIIRFilterVal_Str)),
    exact("iirfilter_type", standard(&SetChannelPropAiIIRFilterType_Str), standard(&GetChannelPropAiIIRFilterType_Str)),
    exact("iirfilter_order", standard(&SetChannelPropAiIIRFilterOrder_Str),
          standard(&GetChannelPropAiIIRFilterOrder_Str)),
    exact("iirfilter_delay", kReadOnly, standard(&GetChannelPropAiIIRFilterDelay_Str)),
    exact("iirfilterdelaycompensationenabled", standard(&SetChannelPropAiIIRFilterDelayCompensation_Str),
          standard(&GetChannelPropAiIIRFilterDelayCompensation_Str)),
    prefix("hpiirfilter_val", standard(&SetChannelPropAiHPIIRFilterVal_Str), standard(&GetChannelPropAiHPIIRFilterVal_Str)),
    exact("hpiirfilter_type", standard(&SetChannelPropAiHPIIRFilterType_Str),
          standard(&GetChannelPropAiHPIIRFilterType_Str)),
    exact("hpiirfilter_order", standard(&SetChannelPropAiHPIIRFilterOrder_Str),
          standard(&GetChannelPropAiHPIIRFilterOrder_Str)),
    exact("firfilter_advantialiasing", standard(&SetChannelPropAiFIRAdvAntiAliasing_Str), standard(&GetChannelPropAiFIRAdvAntiAliasing_Str)),
    exact("firfilter_delaycompensation", standard(&SetChannelPropAiFIRDelayCompensation_Str),
          standard(&GetChannelPropAiFIRDelayCompensation_Str)),
    exact("firfilter_delay", kReadOnly, standard(&GetChannelPropAiFIRDelay_Str)),
    exact("firfilter_passfreq", kReadOnly, standard(&GetChannelPropAiFIRPassFreq_Str)),
    exact("firfilter_type", standard(&SetChannelPropAiFIRType_Str), standard(&GetChannelPropAiFIRType_Str)),
    exact("firfilter_lowcutofffreq_0", standard(&SetChannelPropAiFIRLowCutOffFreq0_Str),
          standard(&GetChannelPropAiFIRLowCutOffFreq_0_Str)),
    exact("firfilter_highcutofffreq_0", standard(&SetChannelPropAiFIRHighCutOffFreq0_Str),
          standard(&GetChannelPropAiFIRHighCutOffFreq_0_Str)),
    exact("firfilter_lowcutofffreq_1", standard(&SetChannelPropAiFIRLowCutOffFreq1_Str),
          standard(&GetChannelPropAiFIRLowCutOffFreq_1_Str)),
    exact("firfilter_highcutofffreq_1", standard(&SetChannelPropAiFIRHighCutOffFreq1_Str),
          standard(&GetChannelPropAiFIRHighCutOffFreq_1_Str)),
    exact("firfilter_lowcutofffreq_2", standard(&SetChannelPropAiFIRLowCutOffFreq2_Str),
          standard(&GetChannelPropAiFIRLowCutOffFreq_2_Str)),
    exact("firfilter_highcutofffreq_2", standard(&SetChannelPropAiFIRHighCutOffFreq2_Str),
          standard(&GetChannelPropAiFIRHighCutOffFreq_2_Str)),
    exact("firfilter_skipper_0", standard(&SetChannelPropAiFIRSkipper_0_Str),
          standard(&GetChannelPropAiFIRSkipper_0_Str)),
    exact("firfilter_skipper_1", standard(&SetChannelPropAiFIRSkipper_1_Str),
          standard(&GetChannelPropAiFIRSkipper_1_Str)),
    exact("firfilter_skipper_2", standard(&SetChannelPropAiFIRSkipper_2_Str),
          standard(&GetChannelPropAiFIRSkipper_2_Str)),
    exact("firfilter_window", standard(&SetChannelPropAiFIRWindow_Str), standard(&GetChannelPropAiFIRWindow_Str)),
    exact("firfilter_length", standard(&SetChannelPropAiFIRTapsLength_Str),
          standard(&GetChannelPropAiFIRTapsLength_Str)),
    exact("InputType", standard(&SetChannelPropAiInputType_Str), standard(&GetChannelPropAiInputType_Str)),
    // Before the prefix row "Excitation", whose setter would take the unit's name for a value.
    exact("ExcitationUnit", kReadOnly, standard(&GetChannelPropAiExcitationUnit_Str)),
    prefix("Excitation", standard(&SetChannelPropAiExcitation_Str), standard(&GetChannelPropAiExcitation_Str)),
    prefix("SensorSupply", standard(&SetChannelPropAiSensorSupply_Str), standard(&GetChannelPropAiSensorSupply_Str)),
    prefix("bridgeres", standard(&SetChannelPropAiBridgeResistance_Str), standard(&GetChannelPropAiBridgeResistance_Str)),
    exact("shunttype", standard(&SetChannelPropAiShuntType_Str), standard(&GetChannelPropAiShuntType_Str)),
    exact("shuntresistance", standard(&SetChannelPropAiShuntResistance_Str), standard(&GetChannelPropAiShuntResistance_Str)),
    exact("ShuntTarget", standard(&SetChannelPropAiShuntTarget_Str), standard(&GetChannelPropAiShuntTarget_Str)),
    exact("inputoffset", standard(&SetChannelPropAiInputOffset_Str), standard(&GetChannelPropAiInputOffset_Str)),
    exact("powerpeak", standard(&SetChannelPropAiPowerPeak_Str), standard(&GetChannelPropAiPowerPeak_Str)),
    exact("powercontinous", standard(&SetChannelPropAiPowerContinous_Str),
          standard(&GetChannelPropAiPowerContinous_Str)),
    exact("SensorType", standard(&SetChannelPropAiSensorType_Str), standard(&GetChannelPropAiSensorType_Str)),
    exact("LinearisationTable", standard(&SetChannelPropAiLinearisationTable_Str),
          standard(&GetChannelPropAiLinearisationTable_Str)),
    exact("SensorRes0", standard(&SetChannelPropAiSensorRes0_Str), standard(&GetChannelPropAiSensorRes0_Str)),
    exact("adcmode", standard(&SetChannelPropAiAdcMode_Str), standard(&GetChannelPropAiAdcMode_Str)),
    exact("inputimpedance", standard(&SetChannelPropAiInputImpedance_Str),
          standard(&GetChannelPropAiInputImpedance_Str)),
    exact("adcmaxsamplerate", kReadOnly, standard(&GetChannelPropAiAdcMaxSampleRate_Str)),
    exact("adcphasecompensation", kReadOnly, standard(&GetChannelPropAiAdcPhaseCompensation_Str)),
    exact("delaycompensation", standard(&SetChannelPropAiDelayCompensation_Str),
          standard(&GetChannelPropAiDelayCompensation_Str)),
    exact("effectivedelaycompensation", kReadOnly, standard(&GetChannelPropAiEffectiveDelayCompensation_Str)),
    exact("moduleserialnumber", kReadOnly, standard(&GetChannelPropAiModuleSerialNumber_Str)),
    exact("zeropaddingmode", standard(&SetChannelPropAiZeroPaddingMode_Str),
          standard(&GetChannelPropAiZeroPaddingMode_Str)),
    exact("upsampling", kReadOnly, standard(&GetChannelPropAiUpsampling_Str)),
    exact("OutputMode", standard(&SetChannelPropAoOutputMode_Str), standard(&GetChannelPropAoOutputMode_Str)),
    exact("sourcechannel_a", standard(&SetChannelPropAoSourceChannel_A_Str),
          standard(&GetChannelPropAoSourceChannel_A_Str)),
    exact("sourcechannel_b", standard(&SetChannelPropAoSourceChannel_B_Str),
          standard(&GetChannelPropAoSourceChannel_B_Str)),
    exact("MathOperation", standard(&SetChannelPropAoMathOperation_Str), standard(&GetChannelPropAoMathOperation_Str)),
    exact("OutputValueType", standard(&SetChannelPropAoOutputValueType_Str), standard(&GetChannelPropAoOutputValueType_Str)),
    exact("OutputValueWindowType", standard(&SetChannelPropAoOutputValueWindowType_Str),
          standard(&GetChannelPropAoOutputValueWindowType_Str)),
    exact("OutputValueWindow", standard(&SetChannelPropAoOutputValueWindow_Str),
          standard(&GetChannelPropAoOutputValueWindow_Str)),
    exact("fullscalegain", standard(&SetChannelPropAoFullScaleGain_Str), standard(&GetChannelPropAoFullScaleGain_Str)),
    exact("Direction", standard(&SetChannelPropAoDirection_Str), standard(&GetChannelPropAoDirection_Str)),
    exact("WaveForm", standard(&SetChannelPropAoWaveform_Str), standard(&GetChannelPropAoWaveform_Str)),
    exact("Phase", standard(&SetChannelPropAoPhase_Str), standard(&GetChannelPropAoPhase_Str)),
    exact("Frequency", standard(&SetChannelPropAoFrequency_Str), standard(&GetChannelPropAoFrequency_Str)),
    exact("DutyCycle", standard(&SetChannelPropAoDutycycle_Str), standard(&GetChannelPropAoDutycycle_Str)),
    exact("Symmetry", standard(&SetChannelPropAoSymmetry_Str), standard(&GetChannelPropAoSymmetry_Str)),
    exact("Coefficient0", raw(&SetChannelPropAoCoefficient_Str), raw(&GetChannelPropAoCoefficient_Str)),
    exact("Coefficient1", raw(&SetChannelPropAoCoefficient_Str), raw(&GetChannelPropAoCoefficient_Str)),
    exact("Coefficient2", raw(&SetChannelPropAoCoefficient_Str), raw(&GetChannelPropAoCoefficient_Str)),
    exact("Coefficient3", raw(&SetChannelPropAoCoefficient_Str), raw(&GetChannelPropAoCoefficient_Str)),
    exact("Coefficient4", raw(&SetChannelPropAoCoefficient_Str), raw(&GetChannelPropAoCoefficient_Str)),
    exact("Coefficient5", raw(&SetChannelPropAoCoefficient_Str), raw(&GetChannelPropAoCoefficient_Str)),
    exact("Coefficient6", raw(&SetChannelPropAoCoefficient_Str), raw(&GetChannelPropAoCoefficient_Str)),
    exact("Coefficient7", raw(&SetChannelPropAoCoefficient_Str), raw(&GetChannelPropAoCoefficient_Str)),
    exact("Coefficient8", raw(&SetChannelPropAoCoefficient_Str), raw(&GetChannelPropAoCoefficient_Str)),
    exact("Amplitude", standard(&SetChannelPropAoAmplitude_Str), standard(&GetChannelPropAoAmplitude_Str)),
    exact("Offset", standard(&SetChannelPropAoOffset_Str), standard(&GetChannelPropAoOffset_Str)),
    exact("AutoRanging", standard(&SetChannelPropAutoRanging_Str), standard(&GetChannelPropAutoRanging_Str)),
    exact("SmallRangeSampleCount", standard(&SetChannelPropSmallRangeSampleCount_Str),
          standard(&GetChannelPropSmallRangeSampleCount_Str)),
    exact("SampleRateDivider", standard(&SetChannelPropSamplerateDivider_Str),
          standard(&GetChannelPropSamplerateDivider_Str)),
    exact("InputPos", kReadOnly, raw(&GetInputPositiveADC_Str)),
    exact("InputNeg", kReadOnly, raw(&GetInputNegativeADC_Str)),
    exact("InputPosScaled", kReadOnly, raw(&GetInputPositiveADCScaled_Str)),
    exact("InputNegScaled", kReadOnly, raw(&GetInputNegativeADCScaled_Str)),
    exact("LimitsPosScaled", kReadOnly, raw(&GetLimitsPositiveADCScaled_Str)),
    exact("LimitsNegScaled", kReadOnly, raw(&GetLimitsNegativeADCScaled_Str)),
    exact("sensoroffset", raw(&SetSensorOffsetTest_Str), raw(&GetSensorOffsetTest_Str)),
    exact("amplifieroffset", raw(&SetAmplifierOffsetTest_Str), raw(&GetAmplifierOffsetTest_Str)),
    exact("hardwarecheck", raw(&SetChannelAIHardwareCheck_Str), raw(&GetChannelAIHardwareCheck_Str)),
    exact("hardwarecheckrange", raw(&SetChannelAIHardwareCheckRange_Str), raw(&GetChannelAIHardwareCheckRange_Str)),
    exact("ThreeWireInternalLineResistance",
          raw(&RequestAiSelfTest_Str<AiSelfTest::ThreeWireOffsetMeasurement>),
          raw(&GetChannelAIThreeWireInternalLineResistance_Str)),
    exact("OffsetCompensation", standard(&SetChannelAIOffsetCompensation_Str),
          standard(&GetChannelAIOffsetCompensation_Str)),
    exact("OffsetCompensationMeasurement",
          raw(&RequestAiSelfTest_Str<AiSelfTest::OffsetCompensationMeasurement>),
          raw(&GetChannelAIOffsetCompensationMeasurement_Str)),
    exact("selfjustage", raw(&RequestAiSelfTest_Str<AiSelfTest::SelfJustage>), raw(&GetChannelAISelfJustage_Str)),
    exact("modecheck", raw(&RequestAiSelfTest_Str<AiSelfTest::ModeChecks>), raw(&GetChannelAIModeCheck_Str)),
    exact("CompletionVoltageMeasurement", raw(&RequestAiSelfTest_Str<AiSelfTest::CompletionVoltageMeasurement>),
          raw(&GetChannelAICompletionVoltageMeasurement_Str)),
    exact("LineResistanceMeasurement", raw(&RequestAiSelfTest_Str<AiSelfTest::LineResistanceMeasurement>),
          raw(&GetChannelAILineResitance_Str)),
    exact("scandescriptor", kReadOnly, raw(&GetChannelAIScanDescriptor_Str)),
    exact("scandescriptor_v2", kReadOnly, raw(&GetChannelAIScanDescriptorV2_Str)),
    exact("scandescriptor_v3", kReadOnly, raw(&GetChannelAIScanDescriptorV3_Str)),
    {},
}};

// One prefix row and the empty entry that closes the table, hence size 2. A single pair of
// handlers serves all names beginning with "const", and being entered raw it gets the target
// numbers unexpanded.
constexpr std::array<PropHandlerEntry, 2> kConstRows {{
    prefix("const", raw(&SetChannelPropAoConst_Str), raw(&GetChannelPropAoConst_Str)),
    {},
}};

// The same layout for the names beginning with "lookupcsv". The large table has no row for them,
// so they are found only through this one.
constexpr std::array<PropHandlerEntry, 2> kLookupCsvRows {{
    prefix("lookupcsv", raw(&SetChannelPropAoLookupCsv_Str), raw(&GetChannelPropAoLookupCsv_Str)),
    {},
}};

// Uses the same two handlers, also raw, as the rows "Coefficient0" to "Coefficient8" of the large
// table. A change to these functions therefore affects both ways of reaching a coefficient. The
// prefix also admits names that the nine exact rows do not list.
constexpr std::array<PropHandlerEntry, 2> kCoefficientRows {{
    prefix("coefficient", raw(&SetChannelPropAoCoefficient_Str), raw(&GetChannelPropAoCoefficient_Str)),
    {},
}};

} // namespace ai_prop_tables

// The 109 rows and the closing empty entry make 110. The size is written here and at kAiRows, and
// both must change together, because arrays of different sizes are different types and the copy
// would not compile. One row too many for the size is a compile error as well, while a size too
// large only adds more empty entries at the end. constinit guarantees that the table is filled
// before any dynamic initialisation runs, so start-up code can use it regardless of the order in
// which source files are initialised.
constinit const std::array<PropHandlerEntry, 110> AiPropHandlerTable = ai_prop_tables::kAiRows;
// The three small tables follow the same pattern: a further row needs a larger size both here and
// at the constant it is copied from, with the empty entry kept last.
constinit const std::array<PropHandlerEntry, 2> AiConstHandlerTable = ai_prop_tables::kConstRows;
constinit const std::array<PropHandlerEntry, 2> AiLookupCsvHandlerTable = ai_prop_tables::kLookupCsvRows;
constinit const std::array<PropHandlerEntry, 2> AiCoefficientHandlerTable = ai_prop_tables::kCoefficientRows;

// Makes the tables known to the lookup; defining them alone does not, so this has to run before a
// property is looked up under one of these numbers. The tables have static storage duration and
// are constant, so they stay valid and unchanged for the rest of the program even if the callee
// keeps only a reference. The call has no result to check.
void registerAiPropTables()
{
    // The number is the key under which the lookup finds the table, so it has to agree with the
    // number used there. Swapping two of them would still compile, because the call accepts tables
    // of different sizes, but names would then be searched in the wrong table.
    setPropHandlerTable(2, AiPropHandlerTable);
    setPropHandlerTable(5, AiConstHandlerTable);
    setPropHandlerTable(6, AiLookupCsvHandlerTable);
    // The general coefficient table has a number of its own beside table 2, which holds the nine
    // numbered coefficient names as exact rows.
    setPropHandlerTable(7, AiCoefficientHandlerTable);
}
