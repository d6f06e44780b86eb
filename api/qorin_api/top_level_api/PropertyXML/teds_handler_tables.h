#pragma once

#include "qorin_api/top_level_api/param_text/prop_handler.h"

#include <array>
#include <string>

// The extended TEDS commands of the analog inputs, searched for every target type; the table
// ends with its null-name row.
extern const std::array<PropHandlerEntry, 6> TedsExStrCommandTable;

// Installs the table in the handler registry under the extended TEDS key.
void registerTedsPropTables();

// The handlers that the table names; each hands its call on to the installed commands below.
int32_t GetTEDSReadEx_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& item_str,
                          std::string& out);
int32_t GetTEDSReadExChain_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& item_str,
                               std::string& out);
int32_t GetTEDSChainSelector_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& item_str,
                                 std::string& out);
int32_t SetTEDSWriteEx_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& item_str,
                           const std::string& String);
int32_t SetTEDSInitEx_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& item_str,
                          const std::string& String);
int32_t SetTEDSChainSelector_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& item_str,
                                 const std::string& String);

namespace sync_teds {

// The extended TEDS commands of the analog inputs.
class IfTedsExCommands {
public:
    virtual ~IfTedsExCommands() = default;
    virtual int32_t readEx(const TargetPart& Target, const TargetPart& SubTarget, const std::string& item,
                           std::string& out) = 0;
    virtual int32_t readExChain(const TargetPart& Target, const TargetPart& SubTarget, const std::string& item,
                                std::string& out) = 0;
    virtual int32_t getChainSelector(const TargetPart& Target, const TargetPart& SubTarget, const std::string& item,
                                     std::string& out) = 0;
    virtual int32_t writeEx(const TargetPart& Target, const TargetPart& SubTarget, const std::string& item,
                            const std::string& value) = 0;
    virtual int32_t initEx(const TargetPart& Target, const TargetPart& SubTarget, const std::string& item,
                           const std::string& value) = 0;
    virtual int32_t setChainSelector(const TargetPart& Target, const TargetPart& SubTarget, const std::string& item,
                                     const std::string& value) = 0;
};

// Install commands (null: none) and return the previous ones. Stand-in until the extended TEDS
// handlers exist: without installed commands every call answers ERR_FUNCTION_NOT_IMPLEMENTED.
IfTedsExCommands* setTedsExCommands(IfTedsExCommands* commands);

} // namespace sync_teds
