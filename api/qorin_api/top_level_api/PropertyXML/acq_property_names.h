#pragma once

// Names of the acquisition settings: the properties of a board's "AcqProp" and of its signal
// targets, of "AcqProp/Timing", of the system time and of the acquisition's start time, spelled
// as the documents and clients write them. The property XML readers, the acquisition rows
// (parameters/acq/acq_descriptors.cpp) and every other reader take them from here, so that each
// is spelled once; the items the node's server asks too are the public header's.

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/channel_property_names.h"

namespace acqprop {

// The signal routes of the board's signal targets.
inline constexpr char Source[] = "Source";
inline constexpr char TrigSource[] = "TrigSource";
inline constexpr char Inverted[] = "Inverted";
inline constexpr char GlitchFilt[] = "GlitchFilt";
inline constexpr char Divider[] = "Divider";
inline constexpr char DivHigh[] = "DivHigh";
inline constexpr char ClkInterval[] = "ClkInterval";
inline constexpr char ClkDenom[] = "ClkDenom";
inline constexpr char ClkNum[] = "ClkNum";
inline constexpr char ContinuousOutput[] = "ContinuousOutput";
inline constexpr char Inverted_Input[] = "Inverted_Input";
inline constexpr char StartSync[] = "StartSync";

// "AcqProp".
inline constexpr char OverSampling[] = "OverSampling";
inline constexpr char sampleratecheck[] = "sampleratecheck";
inline constexpr char afspancheck[] = "afspancheck";
// The analog inputs have properties of these names too.
inline constexpr const auto& adcmode = channelpropai::aiadcmode;
inline constexpr const auto& SampleRateDivider = channelpropai::aisampleratedivider;
inline constexpr char acqoverclock[] = "acqoverclock";
inline constexpr const auto& SampleRate = hxcor_item::SampleRate;
inline constexpr char OutputSampleRate[] = "OutputSampleRate";
inline constexpr char StartCounter[] = "StartCounter";
inline constexpr char StartDelay[] = "StartDelay";
inline constexpr char ResolutionAI[] = "ResolutionAI";
inline constexpr char ResolutionAO[] = "ResolutionAO";
inline constexpr const auto& OperationMode = hxcor_item::OperationMode;
inline constexpr char ExtTrigger[] = "ExtTrigger";
inline constexpr char ExtClk[] = "ExtClk";
inline constexpr char StartCondition[] = "StartCondition";
inline constexpr char DMABuffer0Enabled[] = "DMABuffer0Enabled";
inline constexpr char ClockSelect[] = "ClockSelect";
inline constexpr char FilterExtClk[] = "FilterExtClk";
inline constexpr char FilterExtTrg[] = "FilterExtTrg";
inline constexpr char acqclkchaininfo[] = "acqclkchaininfo";

// "AcqProp/Timing".
inline constexpr char TimeSource[] = "TimeSource";
inline constexpr char OptionIrig[] = "OptionIrig";
inline constexpr char OptionGPS[] = "OptionGPS";
inline constexpr char OptionGPSUart[] = "OptionGPSUart";
inline constexpr char OptionExtClkDiv[] = "OptionExtClkDiv";
inline constexpr char OptionExtClkSrc[] = "OptionExtClkSrc";
inline constexpr char IrigOut[] = "IrigOut";
inline constexpr char Enable[] = "Enable";
inline constexpr char PropCoeff[] = "PropCoeff";
inline constexpr char IntCoeff[] = "IntCoeff";
inline constexpr char ControlValue[] = "ControlValue";
inline constexpr char CorrLimit[] = "CorrLimit";
inline constexpr char DelayComp[] = "DelayComp";

// The system time and the acquisition's start time.
inline constexpr char Year[] = "Year";
inline constexpr char Day[] = "Day";
inline constexpr char Sec[] = "Sec";
inline constexpr char SubSec[] = "SubSec";
inline constexpr char UnixTimestamp[] = "UnixTimestamp";

// A role's modes in the default acquisition control; the element is spelled as a channel's.
inline constexpr const auto& RoleMode = channelprop::mode;

} // namespace acqprop
