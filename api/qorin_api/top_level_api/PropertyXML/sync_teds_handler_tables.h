#pragma once

#include "qorin_api/top_level_api/param_text/prop_handler.h"

#include <array>
#include <string>

// Names of sync-out settings that the acquisition properties use as well.
inline constexpr const char* PropNameFrequency = "Frequency";
inline constexpr const char* PropNameContinuousOutput = "ContinuousOutput";
inline constexpr const char* PropNameProtocol = "Protocol";
inline constexpr const char* PropNameDelayMechanism = "DelayMechanism";

// Handler tables of the text parameter interface, each ending with its null-name row:
// the sync-in settings of a board (target type 40), the settings of its sync-out connectors
// (target type 41) and the extended TEDS commands, searched for every target type.
extern const std::array<PropHandlerEntry, 29> SyncInPropTable;
extern const std::array<PropHandlerEntry, 24> SyncOutPropTable;
extern const std::array<PropHandlerEntry, 6> TedsExStrCommandTable;

// Installs the three tables in the handler registry (types 40 and 41, the extended TEDS key).
void registerSyncTedsPropTables();

// The handlers that the tables name; each hands its call on to the installed handlers below.
int32_t SetTimingSyncInMode_Str(int32_t nBoardNo, int32_t nTargetNo, const std::string& value);
int32_t SetTimingSyncOutMode_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                                 const std::string& value);
int32_t SetTimingSyncOutFrequency_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                                      const std::string& value);
int32_t SetContinuousOutput_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                                const std::string& value);
int32_t SetProtocol_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                        const std::string& value);
int32_t SetDelayMechanism_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                              const std::string& value);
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

// The setters and getters of the sync connector settings, chosen by the table row's name
// (`setting`); `name` is the property name as the caller wrote it.
class IfSyncConnectorHandlers {
public:
    virtual ~IfSyncConnectorHandlers() = default;
    virtual int32_t setSyncIn(const char* setting, int32_t nBoardNo, int32_t nTargetNo, const std::string& value) = 0;
    virtual int32_t getSyncIn(const char* setting, int32_t nBoardNo, int32_t nTargetNo, std::string& sval) = 0;
    virtual int32_t setSyncOut(const char* setting, const TargetPart& Target, const TargetPart& SubTarget,
                               const std::string& name, const std::string& value) = 0;
    virtual int32_t getSyncOut(const char* setting, const TargetPart& Target, const TargetPart& SubTarget,
                               const std::string& name, std::string& sval) = 0;
};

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

// Install handlers (null: none) and return the previous ones. Stand-in until the sync connector
// properties and the extended TEDS handlers exist: without installed handlers every call answers
// ERR_FUNCTION_NOT_IMPLEMENTED.
IfSyncConnectorHandlers* setSyncConnectorHandlers(IfSyncConnectorHandlers* handlers);
IfTedsExCommands* setTedsExCommands(IfTedsExCommands* commands);

} // namespace sync_teds
