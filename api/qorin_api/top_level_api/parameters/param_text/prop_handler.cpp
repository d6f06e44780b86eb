#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/param_text/target_types.h"

#include <array>
#include <cstring>
#include <strings.h>

namespace {

constexpr int32_t kLastTargetType = 70;
constexpr size_t kRegistrySize = kLastTargetType + 3;

std::array<PropHandlerTable, kRegistrySize> registry;

// The registry slot of a key; -1 for keys that never have a table.
int slotOf(int32_t key)
{
    if (key == kExtendedTedsTableKey)
        return kLastTargetType + 1;
    if (key == kTedsTableKey)
        return kLastTargetType + 2;
    if (key < 2 || key > kLastTargetType || key == 22 || (key >= 29 && key <= 34) || key == 68 || key == 69)
        return -1;
    // One acquisition table serves the item keywords of the acquisition signals.
    if (key >= 42 && key <= 54)
        return 36;
    return key;
}

int32_t unknownPropertyCode(int32_t type)
{
    switch (type) {
    case kTargetAiChannel:
        return ERR_AI_ITEM_NOT_VALID;
    case kTargetCntChannel:
        return ERR_CNT_ITEM_NOT_VALID;
    case kTargetDiChannel:
        return ERR_DI_ITEM_NOT_VALID;
    case kTargetBoardCntChannel:
        return ERR_BOARDCNT_ITEM_NOT_VALID;
    case kTargetCanChannel:
        return ERR_CAN_ITEM_NOT_VALID;
    case kTargetCanFdChannel:
        return ERR_CANFD_ITEM_NOT_VALID;
    case kTargetARefChannel:
        return ERR_AREF_CHANNEL_NOT_VALID;
    default:
        return type >= 36 && type <= 54 ? ERROR_ACQUISITION_ITEM_NOT_VALID : ERR_TARGET_UNKNOWN;
    }
}

const PropHandlerEntry* findRow(int32_t type, const std::string& name)
{
    for (const int32_t key : {type, kExtendedTedsTableKey, kTedsTableKey}) {
        const int slot = slotOf(key);
        if (slot < 0)
            continue;
        if (const PropHandlerEntry* row = ScanPropHandlerTable(registry[static_cast<size_t>(slot)], name))
            return row;
    }
    return nullptr;
}

int32_t findHandler(PropHandlerSlot* slot, int32_t type, const std::string& name, PropHandlerSlot PropHandlerEntry::*side)
{
    if (slot == nullptr)
        return ERR_PARAM_INVALID;
    const PropHandlerEntry* row = findRow(type, name);
    if (row == nullptr) {
        *slot = PropHandlerSlot {};
        return unknownPropertyCode(type);
    }
    *slot = row->*side;
    return 0;
}

} // namespace

PropHandlerTable setPropHandlerTable(int32_t key, PropHandlerTable table)
{
    const int slot = slotOf(key);
    if (slot < 0)
        return {};
    PropHandlerTable previous = registry[static_cast<size_t>(slot)];
    registry[static_cast<size_t>(slot)] = table;
    return previous;
}

PropHandlerTable SelectPropHandlerTable(int32_t type)
{
    const int slot = slotOf(type);
    return slot < 0 || type >= kExtendedTedsTableKey ? PropHandlerTable {} : registry[static_cast<size_t>(slot)];
}

const PropHandlerEntry* ScanPropHandlerTable(PropHandlerTable table, const std::string& name)
{
    for (const PropHandlerEntry& row : table) {
        if (row.name == nullptr)
            break;
        if (row.catchAll)
            return &row;
        if (row.prefix ? ::strncasecmp(name.c_str(), row.name, std::strlen(row.name)) == 0
                       : ::strcasecmp(name.c_str(), row.name) == 0)
            return &row;
    }
    return nullptr;
}

int32_t FindPropSetHandler(PropHandlerSlot* slot, int32_t type, const std::string& name)
{
    return findHandler(slot, type, name, &PropHandlerEntry::setter);
}

int32_t FindPropGetHandler(PropHandlerSlot* slot, int32_t type, const std::string& name)
{
    return findHandler(slot, type, name, &PropHandlerEntry::getter);
}
