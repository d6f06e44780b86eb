#pragma once

// The computations and texts of the self-measurement set-up that need no board: buffer
// geometry, averaging windows, the targets of settings, and the number texts read back.

#include "qorin_api/top_level_api/services/self_meas/self_meas_test.h"
#include "qorin_api/units/scalar.h"

#include <cstdint>
#include <string>

// The channel updates that the settings written so far need; only ever set.
struct hwupdateneeded_tag {
    bool updateAI = false;
    bool updateARef = false;
};

namespace self_meas {

inline constexpr int32_t kMilliseconds = 0x00071003;
inline constexpr int32_t kSeconds = 0x00070000;
inline constexpr int32_t kVolt = 0x00010000;
inline constexpr int32_t kPercent = 0x00090000;
// The integer commands of a run.
inline constexpr int kCmdResetBoard = 3;
inline constexpr int kCmdStartAcquisition = 4;
inline constexpr int kCmdStopAcquisition = 5;
inline constexpr int kCmdUpdateParamAcqAll = 17;
inline constexpr int kCmdUpdateParamAi = 23;
inline constexpr int kCmdBufferAvailNoSample = 37;
inline constexpr int kCmdAcqState = 50;
inline constexpr int kCmdUpdateParamARef = 51;
inline constexpr int kCmdBufferBlockSize = 258;
inline constexpr int kCmdBufferBlockCount = 263;
// The largest block the acquisition buffer takes, in bytes.
inline constexpr int64_t kBlockByteLimit = 0xFFFFFF;

struct AcqBlockGeometry {
    int32_t blockSize = 0;  // scans
    int32_t blockCount = 0;
};

// Three times the longest time, at least 5000 ms; in milliseconds.
Scalar acqBufferSpan(Scalar longest);
// A block holds the scans of the shortest time and the blocks cover the span, halved while a
// block exceeds kBlockByteLimit. False when a size computes to 0 or beyond int32, or when one
// scan alone exceeds the limit.
bool computeAcqBlockGeometry(Scalar shortest, Scalar longest, float sampleRate, uint32_t scanSize,
                             AcqBlockGeometry& out);
// Scans to pass before averaging: those already there, two whole blocks and the pre-time.
int32_t preRunScans(int32_t available, int32_t blockSize, Scalar preTime, float sampleRate);
int32_t measScans(Scalar measTime, float sampleRate);
// The whole text one decimal number (sign, fraction and exponent allowed, nothing around it).
bool parseWholeFloat(const std::string& text, float& out);
// "BoardID<board>" with the setting's channel part and path; sets the update the kind needs.
// Empty for an unknown kind.
std::string settingTarget(int boardno, int chnno, const SelfMeasSetting& setting, hwupdateneeded_tag& flags);
// "BoardId<board>" and a suffix, the number in plain decimal.
std::string boardTarget(int boardno, const char* suffix = "");

} // namespace self_meas
