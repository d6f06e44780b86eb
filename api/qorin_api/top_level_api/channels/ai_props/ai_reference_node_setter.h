#pragma once

// Enumeration settings that decide which variant of other settings applies ("AutoRanging",
// "WaveForm", "OutputValueType", "firfilter_advantialiasing"): their property's "ReferenceNode"
// lists the dependent properties, which a change sets to the defaults of the variants the new
// value selects, through their own setters.

#include <cstdint>
#include <string>

// newValue must be an element of the mode's property prop_name, or the "Alias" (a word of
// AliasKind) of one, whose value is then stored. Answers -B when the member is not used,
// notValid for another value, ERR_INTERNAL_ERROR without the property; 0 when unchanged
// (nothing visited); else the dependent sets' results merged (an error is not hidden by a
// later success). The value stays stored whatever they answer.
template <int32_t AliasKind>
int setChannelPropGenericReferenceNode(int nBoardNo, int nChannelNo, const char* prop_name, const uint32_t* newValue,
                                       uint32_t* storedMember, int B, int notValid);

// The text forms: a word of the setting's kind. The board and channel come from the table's
// lists and are valid.
// Not rows: a change sets the dependent properties its node names.
int32_t SetChannelPropAutoRanging_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropAoWaveform_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropAoOutputValueType_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
// Answers the "AutoRanging" codes; the effective delay compensation follows in any case.
int32_t SetChannelPropAiFIRAdvAntiAliasing_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
