#pragma once

// Settings that other settings of the same channel follow: after a change, the dependent
// properties are set again through the text interface with the channel's own target
// ("BoardId0/AI3"), so that their own setters check, store and follow up.

#include "qorin_api/model/property_tree/prop_tree.h"

#include <cstdint>
#include <string>
#include <vector>

// The channel's own target text.
std::string aiChannelTarget(int nBoardNo, int nChannelNo);

// Sets one dependent property through the text interface. Dependent sets nest (a dependent may
// have dependents of its own, and a document may let them refer in a circle); at the eighth
// nested level the set is refused with ERR_INTERNAL_ERROR and an error line.
int32_t setDependentProperty(const std::string& target, const std::string& name, const std::string& text);

// For each name of the ";"-separated list except the excluded ones: with keepValue its current
// text set again; otherwise, or when that is refused, the default of the variant the
// controlling property selects (range: the channel's range property), or the member reset to
// PARAM_NOT_USED when the variant has no default. Failures are logged; always 0.
int32_t SetReferencedNodesToSameOrDefault(int nBoardNo, int nChannelNo, const std::string& names,
                                          const std::vector<std::string>& excluded, bool keepValue,
                                          const Prop::Property& controlling, int controllingValue,
                                          PropertyMap* modeProperties);
