#pragma once

// The vocabularies of the sync connector settings: the value names a client writes and the
// codes the sync records hold. A table code is the category in its upper 16 bits and the
// value in its lower 16; the records hold the value alone. Both tables end with the special
// row PARAM_NOT_USED, which matches in every category, and the end row, whose code answers a
// name that no row holds. Names are compared ignoring case.

#include "qorin_api/units/unit_table.h"

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kSyncNotUsed = 0x7FFFFC00u;     // "PARAM_NOT_USED"
inline constexpr uint32_t kSyncNotMappable = 0x7FFFF800u; // a name no row holds
inline constexpr float kSyncNotUsedFloat = 2147482624.0F; // kSyncNotUsed as a float
inline constexpr uint32_t kSyncAnyCategory = 0xFFFF0000u; // lookups: every category; names: special rows only

// Categories of SyncInNameTable, as lookup contexts (category << 16).
namespace sync_in_category {
inline constexpr uint32_t Mode = 0x10000;
inline constexpr uint32_t Protocol = 0x20000;
inline constexpr uint32_t DelayMechanism = 0x30000;
inline constexpr uint32_t IPMode = 0x40000;
inline constexpr uint32_t IRIGFormat = 0x50000;
inline constexpr uint32_t InvertedInput = 0x60000;
inline constexpr uint32_t TimeScale = 0x70000;
inline constexpr uint32_t UTCOffsetValid = 0x80000;
inline constexpr uint32_t AnnounceInterval = 0x90000;
inline constexpr uint32_t SyncInterval = 0xA0000;
inline constexpr uint32_t DelayRequestInterval = 0xB0000;
inline constexpr uint32_t TwoStepEnable = 0xC0000;
inline constexpr uint32_t Profile = 0xD0000;
inline constexpr uint32_t FollowUpInfo = 0xE0000;
inline constexpr uint32_t PTPDestinationMac = 0xF0000;
} // namespace sync_in_category

// Categories of SyncOutNameTable; Protocol, DelayMechanism, IPMode, FollowUpInfo and
// PTPDestinationMac differ from sync in.
namespace sync_out_category {
inline constexpr uint32_t Mode = 0x10000;
inline constexpr uint32_t ContinuousOutput = 0x20000;
inline constexpr uint32_t Protocol = 0x30000;
inline constexpr uint32_t DelayMechanism = 0x40000;
inline constexpr uint32_t TimeScale = 0x70000;
inline constexpr uint32_t UTCOffsetValid = 0x80000;
inline constexpr uint32_t AnnounceInterval = 0x90000;
inline constexpr uint32_t SyncInterval = 0xA0000;
inline constexpr uint32_t DelayRequestInterval = 0xB0000;
inline constexpr uint32_t TwoStepEnable = 0xC0000;
inline constexpr uint32_t Profile = 0xD0000;
inline constexpr uint32_t IPMode = 0xE0000;
inline constexpr uint32_t FollowUpInfo = 0xF0000;
inline constexpr uint32_t PTPDestinationMac = 0x100000;
} // namespace sync_out_category

inline constexpr size_t kSyncInNameRows = 66;
inline constexpr size_t kSyncOutNameRows = 61;
extern const std::array<SymbolTableRow, kSyncInNameRows> SyncInNameTable;
extern const std::array<SymbolTableRow, kSyncOutNameRows> SyncOutNameTable;

// The code of a name in the category (a context as above; kSyncAnyCategory: any), reduced to
// its value unless it is a special code: "udp_ipv4" in sync_in_category::Protocol gives 1,
// "PARAM_NOT_USED" kSyncNotUsed, an unknown name kSyncNotMappable, a null name 0xFFFFFFFF.
// Both have the form of the property documents' lookups (fpFloatStringLookup).
uint32_t syncInCodeFromName(const char* name, uint32_t category);
uint32_t syncOutCodeFromName(const char* name, uint32_t category);

// The name of the value in the category, or of the special row holding the code; "" for
// none. With kSyncAnyCategory only the special rows answer. Never null.
const char* syncInNameFromCode(uint32_t code, uint32_t category);
const char* syncOutNameFromCode(uint32_t code, uint32_t category);

// "Disable", "GPS", "PTP", "IRIG", "PPS" or "VCXO" for the sync-in modes 0 to 5, else "".
const char* timeSourceName(uint32_t mode);
// "Disable", "PPS", "ACQRun", "IRIG_B_DC", "Frequency", "ACQClk" or "PTP" for the sync-out
// modes 0 to 6, else "".
const char* SyncOutModeName(uint32_t mode);
