#pragma once

// The values that feed the outputs of analog-output boards: the nine coefficients of an output
// channel ("Coefficient0" .. "Coefficient8"), and per board the constants ("Const<n>") and the
// lookup tables ("LookupCsv<n>", samples as text, see ai_lookup_table_text.h). The name is
// the property name as the client wrote it; one that does not fit its pattern answers
// ERR_TARGET_UNKNOWN. A stored constant or table raises the change flag of every AI channel of
// the board, so that the next update writes it.

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>

// Board above 128: ERR_BOARD_NOT_FOUND; channel above 31 or a group number:
// ERR_AI_CHANNEL_NOT_VALID. A coefficient the mode does not use: -126406 (the getter still
// writes its text). A text neither "Off", "Auto" nor a number: 126407.
// Not rows: the property name written selects the coefficient, and the engine gets that name.
int32_t SetChannelPropAoCoefficient_Str(const TargetPart& Target, const TargetPart& SubTarget,
                                        const std::string& propertyName, const std::string& value);
int32_t GetChannelPropAoCoefficient_Str(const TargetPart& Target, const TargetPart& SubTarget,
                                        const std::string& propertyName, std::string& sval);

// A table the board does not have: ERR_TARGET_UNKNOWN; a text that does not read:
// ERR_INVALID_VALUE, the table unchanged.
// Not rows: the name written selects the board's table, which is no channel member.
int32_t SetChannelPropAoLookupCsv_Str(const TargetPart& Target, const TargetPart& SubTarget,
                                      const std::string& propertyName, const std::string& value);
int32_t GetChannelPropAoLookupCsv_Str(const TargetPart& Target, const TargetPart& SubTarget,
                                      const std::string& propertyName, std::string& sval);

// A number within the board's "SourceChannel_A_CONST" property of that name, clamped into its
// limits (-125115, -125116) and stored truncated. Not a number: ERR_INVALID_VALUE; no such
// property: ERR_INTERNAL_ERROR; the getter ERR_INTERNAL_ERROR for a constant never stored.
// Not rows: the name written selects the board's constant, clamped by its own limits.
int32_t SetChannelPropAoConst_Str(const TargetPart& Target, const TargetPart& SubTarget,
                                  const std::string& propertyName, const std::string& value);
int32_t GetChannelPropAoConst_Str(const TargetPart& Target, const TargetPart& SubTarget,
                                  const std::string& propertyName, std::string& sval);
