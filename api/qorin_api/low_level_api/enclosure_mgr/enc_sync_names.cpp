#include "qorin_api/low_level_api/enclosure_mgr/enc_sync_names.h"

const SymbolTableRow EncSyncNames[7] = {
    {0x000C0001, "NONE"},
    {0x000C0002, "SYNC"},
    {0x000C0003, "IRIG"},
    {0x000C0004, "PTP"},
    {0x7FFFF800, "PARAM_NOT_KNOWN"},
    {0x7FFFFC00, "PARAM_NOT_USED"},
    {0x7FFFF800, ""},
};

int32_t syncCodeFromName(const std::string& name)
{
    const int32_t code = lookupUnitCode(name.c_str(), kEncSyncKind, EncSyncNames);
    if ((static_cast<uint32_t>(code) >> 16) == SYMBOL_CATEGORY_NEUTRAL)
        return code;
    return code & 0xFFFF;
}

const char* EncSyncTextFromCode(int32_t code, int32_t kind)
{
    return lookupUnitName(code, kind, EncSyncNames);
}
