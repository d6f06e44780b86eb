#pragma once

#include "qorin_api/top_level_api/prop_handler_table/prop_handler_entry.h"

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

// The handlers that the tables name; each hands its call on to the installed handlers below.
int SetTimingSyncInMode_Str(int nBoardNo, int nTargetNo, const char* value);
int SetTimingSyncOutMode_Str(const TargetPart& Target, const TargetPart& SubTarget, const char* name,
                             const char* value);
int SetTimingSyncOutFrequency_Str(const TargetPart& Target, const TargetPart& SubTarget, const char* name,
                                  const char* value);
int SetContinuousOutput_Str(const TargetPart& Target, const TargetPart& SubTarget, const char* name,
                            const char* value);
int SetProtocol_Str(const TargetPart& Target, const TargetPart& SubTarget, const char* name, const char* value);
int SetDelayMechanism_Str(const TargetPart& Target, const TargetPart& SubTarget, const char* name,
                          const char* value);
int GetTEDSReadEx_Str(const TargetPart& Target, const TargetPart& SubTarget, const char* item_str, std::string& out);
int GetTEDSReadExChain_Str(const TargetPart& Target, const TargetPart& SubTarget, const char* item_str,
                           std::string& out);
int GetTEDSChainSelector_Str(const TargetPart& Target, const TargetPart& SubTarget, const char* item_str,
                             std::string& out);
int SetTEDSWriteEx_Str(const TargetPart& Target, const TargetPart& SubTarget, const char* item_str,
                       const char* String);
int SetTEDSInitEx_Str(const TargetPart& Target, const TargetPart& SubTarget, const char* item_str,
                      const char* String);
int SetTEDSChainSelector_Str(const TargetPart& Target, const TargetPart& SubTarget, const char* item_str,
                             const char* String);

namespace sync_teds {

// The setters and getters of the sync connector settings, chosen by the table row's name
// (`setting`); `name` is the property name as the caller wrote it.
class IfSyncConnectorHandlers {
public:
    virtual ~IfSyncConnectorHandlers() = default;
    virtual int setSyncIn(const char* setting, int nBoardNo, int nTargetNo, const char* value) = 0;
    virtual int getSyncIn(const char* setting, int nBoardNo, int nTargetNo, std::string& sval) = 0;
    virtual int setSyncOut(const char* setting, const TargetPart& Target, const TargetPart& SubTarget,
                           const char* name, const char* value) = 0;
    virtual int getSyncOut(const char* setting, const TargetPart& Target, const TargetPart& SubTarget,
                           const char* name, std::string& sval) = 0;
};

// The extended TEDS commands of the analog inputs.
class IfTedsExCommands {
public:
    virtual ~IfTedsExCommands() = default;
    virtual int readEx(const TargetPart& Target, const TargetPart& SubTarget, const char* item, std::string& out) = 0;
    virtual int readExChain(const TargetPart& Target, const TargetPart& SubTarget, const char* item,
                            std::string& out) = 0;
    virtual int getChainSelector(const TargetPart& Target, const TargetPart& SubTarget, const char* item,
                                 std::string& out) = 0;
    virtual int writeEx(const TargetPart& Target, const TargetPart& SubTarget, const char* item,
                        const char* value) = 0;
    virtual int initEx(const TargetPart& Target, const TargetPart& SubTarget, const char* item,
                       const char* value) = 0;
    virtual int setChainSelector(const TargetPart& Target, const TargetPart& SubTarget, const char* item,
                                 const char* value) = 0;
};

// Install handlers (null: none) and return the previous ones. Stand-in until the sync connector
// properties and the extended TEDS handlers exist: without installed handlers every call answers
// ERR_FUNCTION_NOT_IMPLEMENTED.
IfSyncConnectorHandlers* setSyncConnectorHandlers(IfSyncConnectorHandlers* handlers);
IfTedsExCommands* setTedsExCommands(IfTedsExCommands* commands);

} // namespace sync_teds
