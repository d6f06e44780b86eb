#pragma once

// The extended TEDS text properties of the analog inputs ("tedsreadex", "tedswriteex",
// "tedsinitex", "tedsreadexchain", "tedschainselector"), searched for every target type: rows
// of the extended TEDS family (teds_ex_frame.h), and the handlers below for what a row cannot
// say. All of them accept AI channels only.

#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Ends with its null-name row.
extern const std::array<PropHandlerEntry, 6> TedsExStrCommandTable;

// Installs the table in the handler registry under the extended TEDS key.
void registerTedsPropTables();

// The longest chain selector kept.
inline constexpr std::size_t kMaxTedsChainSelector = 1024;

// Not rows: the selector is kept by the board object, and a set checks it as an XPath query.
int32_t GetTEDSChainSelector_Str(const TargetPart& tgt, const TargetPart& subtgt, const std::string& item_str,
                                 std::string& sval);
int32_t SetTEDSChainSelector_Str(const TargetPart& tgt, const TargetPart& subtgt, const std::string& item_str,
                                 const std::string& String);
// Not a row: reads a TEDS document and writes it to the sensor.
int32_t SetTEDSWriteEx_Str(const TargetPart& tgt, const TargetPart& subtgt, const std::string& item_str,
                           const std::string& String);
// Not a row: initialises the selected chain member from the listing or a memory image, of every
// board and AI channel a group names.
int32_t SetTEDSInitEx_Str(const TargetPart& tgt, const TargetPart& subtgt, const std::string& item_str,
                          const std::string& String);
