#pragma once

// Names of the counter and board-counter properties: the elements of a counter channel and of
// its modes in a board's property tree (cntelement, spelled as the documents write them,
// "Treshold_Z" included), and the properties of the counter targets as their handler tables
// spell them (cntprop). The property XML readers, the counter descriptor rows
// (channels/cnt_props/cnt_descriptors.cpp) and every other reader take them from here, so that
// each is spelled once.

#include "qorin_api/low_level_api/board/trigger_level_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/channel_property_names.h"

namespace cntelement {

// The channel's own elements.
inline constexpr const auto& Used = channelprop::used;
inline constexpr const auto& Mode = channelprop::mode;
inline constexpr char UsedSub[] = "UsedSub";
inline constexpr char Mode_Sub[] = "Mode_Sub";
inline constexpr char Source_Sub[] = "Source_Sub";
inline constexpr char SignalSource[] = "SignalSource";

// The elements of a mode.
inline constexpr char Source_A[] = "Source_A";
inline constexpr char Inverted_A[] = "Inverted_A";
inline constexpr char Filter_A[] = "Filter_A";
inline constexpr char Source_B[] = "Source_B";
inline constexpr char Inverted_B[] = "Inverted_B";
inline constexpr char Filter_B[] = "Filter_B";
inline constexpr char Source_Z[] = "Source_Z";
inline constexpr char Inverted_Z[] = "Inverted_Z";
inline constexpr char Filter_Z[] = "Filter_Z";
inline constexpr const auto& Threshold = triggerlevelprop::Threshold;
inline constexpr const auto& ReTrigger = triggerlevelprop::ReTrigger;
inline constexpr char HPFilter_Val_A[] = "HPFilter_Val_A";
inline constexpr char CountDown[] = "CountDown";
inline constexpr char Reset[] = "Reset";
inline constexpr char RepeatLastValue[] = "RepeatLastValue";
inline constexpr char EncoderMode[] = "EncoderMode";
inline constexpr char EncoderReset[] = "EncoderReset";
// The analog inputs' element of that name.
inline constexpr const auto& SampleRateDivider = channelpropai::aisampleratedivider;

// Defaults of a mode that no client sets: the levels of the inputs A, B and Z.
inline constexpr char Threshold_A[] = "Threshold_A";
inline constexpr char Retrigger_A[] = "Retrigger_A";
inline constexpr char Treshold_B[] = "Treshold_B";
inline constexpr char Retrigger_B[] = "Retrigger_B";
inline constexpr char Treshold_Z[] = "Treshold_Z";
inline constexpr char Retrigger_Z[] = "Retrigger_Z";

} // namespace cntelement

namespace cntprop {

inline constexpr const auto& used = channelprop::usedItem;
inline constexpr char countermode[] = "countermode";
inline constexpr const auto& mode = channelprop::modeItem;
inline constexpr const auto& threshold = channelprop::thresholdItem;
inline constexpr const auto& retrigger = channelprop::retriggerItem;
inline constexpr char source_a[] = "source_a";
inline constexpr char inverted_a[] = "inverted_a";
inline constexpr char filter_a[] = "filter_a";
inline constexpr char retrigger_a[] = "retrigger_a";
inline constexpr char threshold_a[] = "threshold_a";
inline constexpr char source_b[] = "source_b";
inline constexpr char inverted_b[] = "inverted_b";
inline constexpr char filter_b[] = "filter_b";
inline constexpr char retrigger_b[] = "retrigger_b";
inline constexpr char threshold_b[] = "threshold_b";
inline constexpr char source_z[] = "source_z";
inline constexpr char inverted_z[] = "inverted_z";
inline constexpr char filter_z[] = "filter_z";
inline constexpr char retrigger_z[] = "retrigger_z";
inline constexpr char threshold_z[] = "threshold_z";
inline constexpr char encodermode[] = "encodermode";
inline constexpr char encoderreset[] = "encoderreset";
inline constexpr char countdown[] = "countdown";
inline constexpr char reset[] = "reset";
inline constexpr char repeatlastvalue[] = "repeatlastvalue";
inline constexpr char usedsub[] = "usedsub";
inline constexpr char modesub[] = "modesub";
inline constexpr char mode_sub[] = "mode_sub";
inline constexpr char inputsub[] = "inputsub";
inline constexpr char source_sub[] = "source_sub";
// The scan description's items are the analog inputs' too.
inline constexpr const auto& scandescriptor = channelpropai::aiscandescriptor;
inline constexpr const auto& scandescriptor_v2 = channelpropai::aiscandescriptor_v2;
inline constexpr const auto& scandescriptor_v3 = channelpropai::aiscandescriptor_v3;

// Counters only.
inline constexpr char hpfilter_val_a[] = "hpfilter_val_a";
inline constexpr char hpfilter_val_b[] = "hpfilter_val_b";
inline constexpr char hpfilter_val_z[] = "hpfilter_val_z";
inline constexpr const auto& sampleratedivider = channelpropai::aisampleratedivider;

// Board counters only.
inline constexpr char hpfilterval_a[] = "hpfilterval_a";
inline constexpr char hpfilterval_b[] = "hpfilterval_b";
inline constexpr char hpfilterval_z[] = "hpfilterval_z";
inline constexpr char supportteds[] = "supportteds";

} // namespace cntprop
