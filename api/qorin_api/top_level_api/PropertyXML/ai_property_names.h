#pragma once

// Names of the AI channel properties: the elements of an AI channel's modes and the channel's
// "Used" in a board's property tree, and the properties of the AI targets that no document
// holds. The property XML readers, the AI descriptor rows (channels/ai_props/ai_descriptors.cpp)
// and every other reader take them from here, the lowest floor that reads them, so that each is
// spelled once; spellings stay as the documents and clients write them ("powercontinous").

#include "qorin_api/top_level_api/PropertyXML/channel_property_names.h"

namespace channelpropai {

inline constexpr const auto& aiused = channelprop::used;
inline constexpr const auto& aimode = channelprop::mode;
// One unit code per range property of a mode, in document order.
inline constexpr char airangeunit[] = "RangeUnit";

inline constexpr char airange[] = "range";
inline constexpr char ailpfilter_val[] = "lpfilter_val";
inline constexpr char ailpfilter_type[] = "lpfilter_type";
inline constexpr char ailpfilter_order[] = "lpfilter_order";
inline constexpr char aihpfilter_val[] = "hpfilter_val";
inline constexpr char aihpfilter_type[] = "hpfilter_type";
inline constexpr char aihpfilter_order[] = "hpfilter_order";
inline constexpr char aiiirfilter_order[] = "iirfilter_order";
inline constexpr char aiiirfilter_type[] = "iirfilter_type";
inline constexpr char aiiirfilter_val[] = "iirfilter_val";
inline constexpr char aiiirfilterdelaycompensationenabled[] = "iirfilterdelaycompensationenabled";
inline constexpr char aihpiirfilter_order[] = "hpiirfilter_order";
inline constexpr char aihpiirfilter_type[] = "hpiirfilter_type";
inline constexpr char aihpiirfilter_val[] = "hpiirfilter_val";
inline constexpr char aifirfilter_advantialiasing[] = "firfilter_advantialiasing";
inline constexpr char aifirfilter_delaycompensation[] = "firfilter_delaycompensation";
inline constexpr char aifirfilter_delay[] = "firfilter_delay";
inline constexpr char aifirfilter_passfreq[] = "firfilter_passfreq";
inline constexpr char aifirfilter_type[] = "firfilter_type";
inline constexpr char aifirfilter_lowcutofffreq_0[] = "firfilter_lowcutofffreq_0";
inline constexpr char aifirfilter_highcutofffreq_0[] = "firfilter_highcutofffreq_0";
inline constexpr char aifirfilter_lowcutofffreq_1[] = "firfilter_lowcutofffreq_1";
inline constexpr char aifirfilter_highcutofffreq_1[] = "firfilter_highcutofffreq_1";
inline constexpr char aifirfilter_lowcutofffreq_2[] = "firfilter_lowcutofffreq_2";
inline constexpr char aifirfilter_highcutofffreq_2[] = "firfilter_highcutofffreq_2";
inline constexpr char aifirfilter_skipper_0[] = "firfilter_skipper_0";
inline constexpr char aifirfilter_skipper_1[] = "firfilter_skipper_1";
inline constexpr char aifirfilter_skipper_2[] = "firfilter_skipper_2";
inline constexpr char aifirfilter_window[] = "firfilter_window";
inline constexpr char aifirfilter_length[] = "firfilter_length";
inline constexpr char aiinputtype[] = "InputType";
inline constexpr char aiexcitation[] = "Excitation";
inline constexpr char aisensorsupply[] = "SensorSupply";
inline constexpr char aishunttype[] = "shunttype";
inline constexpr char aishunttarget[] = "ShuntTarget";
inline constexpr char aishuntresistance[] = "shuntresistance";
inline constexpr char aibridgeres[] = "bridgeres";
inline constexpr char aipowerpeak[] = "powerpeak";
inline constexpr char aipowercontinous[] = "powercontinous";
inline constexpr char aisensortype[] = "SensorType";
inline constexpr char aisensorres0[] = "SensorRes0";
inline constexpr char ailinearisationtable[] = "LinearisationTable";
inline constexpr char aiinputimpedance[] = "inputimpedance";
inline constexpr char aichannelfeatures[] = "ChannelFeatures";
inline constexpr char aiadcmode[] = "adcmode";
inline constexpr char aiadcmaxsamplerate[] = "adcmaxsamplerate";
inline constexpr char aiadcphasecompensation[] = "adcphasecompensation";
inline constexpr char aidelaycompensation[] = "delaycompensation";
inline constexpr char aimoduleserialnumber[] = "moduleserialnumber";
inline constexpr char aizeropaddingmode[] = "zeropaddingmode";
inline constexpr char aiupsampling[] = "upsampling";
inline constexpr char aioffsetcompensation[] = "OffsetCompensation";
inline constexpr char aioutputmode[] = "OutputMode";
inline constexpr char aisourcechannel_a[] = "sourcechannel_a";
inline constexpr char aisourcechannel_b[] = "sourcechannel_b";
inline constexpr char aimathoperation[] = "MathOperation";
inline constexpr char aioutputvaluetype[] = "OutputValueType";
inline constexpr char aioutputvaluewindowtype[] = "OutputValueWindowType";
inline constexpr char aioutputvaluewindow[] = "OutputValueWindow";
inline constexpr char aifullscalegain[] = "fullscalegain";
inline constexpr const auto& aidirection = channelprop::direction;
inline constexpr char aiwaveform[] = "WaveForm";
inline constexpr char aiphase[] = "Phase";
inline constexpr char aifrequency[] = "Frequency";
inline constexpr char aidutycycle[] = "DutyCycle";
inline constexpr char aisymmetry[] = "Symmetry";
inline constexpr char aiamplitude[] = "Amplitude";
inline constexpr char aioffset[] = "Offset";
inline constexpr char aiautoranging[] = "AutoRanging";
inline constexpr char aismallrangesamplecount[] = "SmallRangeSampleCount";
inline constexpr char aisampleratedivider[] = "SampleRateDivider";
inline constexpr char aicoefficient0[] = "Coefficient0";
inline constexpr char aicoefficient1[] = "Coefficient1";
inline constexpr char aicoefficient2[] = "Coefficient2";
inline constexpr char aicoefficient3[] = "Coefficient3";
inline constexpr char aicoefficient4[] = "Coefficient4";
inline constexpr char aicoefficient5[] = "Coefficient5";
inline constexpr char aicoefficient6[] = "Coefficient6";
inline constexpr char aicoefficient7[] = "Coefficient7";
inline constexpr char aicoefficient8[] = "Coefficient8";

// Properties of the AI targets that are no element of a mode.
inline constexpr char airangemin[] = "rangemin";
inline constexpr char airangemax[] = "rangemax";
inline constexpr char airangeunitproperty[] = "rangeunit";
inline constexpr char aiscalevalue[] = "scalevalue";
inline constexpr char aiscaleoffset[] = "scaleoffset";
inline constexpr char aiiirfilter_delay[] = "iirfilter_delay";
inline constexpr char aiexcitationunit[] = "ExcitationUnit";
inline constexpr char aiinputoffset[] = "inputoffset";
inline constexpr char aieffectivedelaycompensation[] = "effectivedelaycompensation";
inline constexpr char aiinputpos[] = "InputPos";
inline constexpr char aiinputneg[] = "InputNeg";
inline constexpr char aiinputposscaled[] = "InputPosScaled";
inline constexpr char aiinputnegscaled[] = "InputNegScaled";
inline constexpr char ailimitsposscaled[] = "LimitsPosScaled";
inline constexpr char ailimitsnegscaled[] = "LimitsNegScaled";
inline constexpr char aisensoroffset[] = "sensoroffset";
inline constexpr char aiamplifieroffset[] = "amplifieroffset";
inline constexpr char aihardwarecheck[] = "hardwarecheck";
inline constexpr char aihardwarecheckrange[] = "hardwarecheckrange";
inline constexpr char aithreewireinternallineresistance[] = "ThreeWireInternalLineResistance";
inline constexpr char aioffsetcompensationmeasurement[] = "OffsetCompensationMeasurement";
inline constexpr char aiselfjustage[] = "selfjustage";
inline constexpr char aimodecheck[] = "modecheck";
inline constexpr char aicompletionvoltagemeasurement[] = "CompletionVoltageMeasurement";
inline constexpr char ailineresistancemeasurement[] = "LineResistanceMeasurement";
inline constexpr char aiscandescriptor[] = "scandescriptor";
inline constexpr char aiscandescriptor_v2[] = "scandescriptor_v2";
inline constexpr char aiscandescriptor_v3[] = "scandescriptor_v3";
// The prefixes of the output sources' targets, "Const<n>", "LookupCsv<n>" and "Coefficient<n>",
// spelled as the board's document and its record name the sources.
inline constexpr char aiconst[] = "Const";
inline constexpr char ailookupcsv[] = "LookupCsv";
inline constexpr char aicoefficient[] = "Coefficient";

} // namespace channelpropai
