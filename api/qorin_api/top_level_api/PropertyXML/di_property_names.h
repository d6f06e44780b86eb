#pragma once

// Names of the digital channel properties: the channel's "Used" and the elements of its modes
// in a board's property tree, and the names of the DI targets' handler table, which spells the
// mode "mode" (the lookup ignores case). The property XML readers, the DI descriptor rows
// (channels/di_props/di_descriptors.cpp) and every other reader take them from here, so that
// each is spelled once.

#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/channel_property_names.h"

namespace channelpropdi {

inline constexpr const auto& diused = channelprop::used;
inline constexpr const auto& dimode = channelprop::mode;
inline constexpr const auto& dimodeitem = channelprop::modeItem;
inline constexpr const auto& didirection = channelprop::directionItem;
inline constexpr const auto& dithreshold = channelprop::thresholdItem;
inline constexpr const auto& diretrigger = channelprop::retriggerItem;
inline constexpr char difilter[] = "filter";
// The mode's element; the same name as the analog inputs' divider.
inline constexpr const auto& disampleratedivider = channelpropai::aisampleratedivider;
// The scan description of every channel kind that has one.
inline constexpr const auto& discandescriptor = channelpropai::aiscandescriptor;
inline constexpr const auto& discandescriptor_v2 = channelpropai::aiscandescriptor_v2;
inline constexpr const auto& discandescriptor_v3 = channelpropai::aiscandescriptor_v3;

} // namespace channelpropdi
