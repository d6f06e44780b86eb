#pragma once

#include "qorin_api/low_level_api/sync_settings.h"

#include <cstdint>

// The sync settings as the updaters of boards with a timing micro-controller read them: the
// time source, and which connectors output time or PTP.
namespace param_update_timing {

inline constexpr uint32_t kSyncInDisable = 0;
inline constexpr uint32_t kSyncInGps = 1;
inline constexpr uint32_t kSyncInPtp = 2;
inline constexpr uint32_t kSyncInIrig = 3;
inline constexpr uint32_t kSyncInPps = 4;
inline constexpr uint32_t kSyncInVcxo = 5;
inline constexpr uint32_t kOutModeAcqClk = 5;
inline constexpr uint32_t kOutModePtp = 6;
inline constexpr uint32_t kIrigADc = 1;
inline constexpr uint32_t kIrigBDc = 3;

struct SyncView {
    const BOARD_ACQUISITION_SYNC_IN_PROP& in;
    const BOARD_ACQUISITION_SYNC_OUT_PROP& bnc;
    const BOARD_ACQUISITION_SYNC_OUT_PROP& aux;
    const BOARD_ACQUISITION_SYNC_OUT_PROP& rj45;
};

// Throws "Singleton not instantiated" without the board manager.
SyncView syncOf(int board_no);

// GPS, PTP, IRIG and PPS; Disable and VCXO run free.
bool sourceIsExternal(uint32_t source);
// Modes 1-4 and 6 emit something; Disable and ACQClk do not.
bool emitsTime(uint32_t mode);
inline bool anyPtpOut(const SyncView& sync)
{
    return sync.aux.mode == kOutModePtp || sync.rj45.mode == kOutModePtp;
}

// A board that is PTP master of its network (aux or RJ45 outputs PTP, and it is synchronised
// or runs free) has the state of its PTP port: 1 when bits 24-27 of the port register say
// MASTER, else 2. Nothing changes on the simulator.
void refineByPtpPort(int board_no, const SyncView& sync, uint32_t portRegister, int32_t* state);

} // namespace param_update_timing
