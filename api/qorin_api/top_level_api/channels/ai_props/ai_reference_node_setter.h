#pragma once

// Enumeration settings that decide which variant of other settings applies ("AutoRanging",
// "WaveForm", "OutputValueType", "firfilter_advantialiasing"): their property's "ReferenceNode"
// lists the dependent properties, which a change sets to the defaults of the variants the new
// value selects, through their own setters. Their text forms are rows of ai_descriptors.cpp.

#include <cstdint>

// newValue must be an element of the mode's property prop_name, or the "Alias" (a word of
// aliasKind) of one, whose value is then stored. Answers -B when the member is not used,
// notValid for another value, ERR_INTERNAL_ERROR without the property; 0 when unchanged
// (nothing visited); else the dependent sets' results merged (an error is not hidden by a
// later success). The value stays stored whatever they answer.
int setChannelPropGenericReferenceNode(int nBoardNo, int nChannelNo, const char* prop_name, const uint32_t* newValue,
                                       uint32_t* storedMember, int B, int notValid, int32_t aliasKind);
