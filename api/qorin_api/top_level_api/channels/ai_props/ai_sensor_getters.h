#pragma once

// The getters of an analog channel's sensor settings that no descriptor row can say (the
// others are rows of ai_descriptors.cpp). Board 0 .. 128 and channel 0 .. 31 (unsigned):
// ERR_BOARD_NOT_FOUND or ERR_AI_CHANNEL_NOT_VALID with sval untouched.

#include <cstdint>
#include <string>

// Not a row: its unit is shown only in mV/V; any other unit reads the number alone.
int32_t GetChannelPropAiShuntTarget_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
// Not a row: stored in the base unit of the range unit's kind, read in the range unit ("2 mV").
// The channel's mode needs a range property of that kind: ERR_INTERNAL_ERROR otherwise, also
// for a number without a board. "Singleton not instantiated" before the board manager exists.
int32_t GetChannelPropAiInputOffset_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);

// Call form 2: pcItem is the property name as the client wrote it. "Excitation" reads the
// value with the excitation unit ("10 V"; a stored "Auto" reads "Auto V"), the not-used marker
// as its word whatever the item; "bridgeres" reads the number of ohms. Both answer
// "<name>[asUnit(<unit>)]" with the value in that unit as a bare number, and any other item
// with ERR_COMMAND_INVALID, which they log.
// Not a row: traced with the item (list D), the marker read first, the unit's name after any number.
int32_t GetChannelPropAiExcitation_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                       std::string& sval);
// Not a row: traced with the item (list D); its own name reads the bare number of ohms.
int32_t GetChannelPropAiBridgeResistance_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                             std::string& sval);
