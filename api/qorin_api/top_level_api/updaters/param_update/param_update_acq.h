#pragma once

// The acquisition register updater: carries a board's stored routes, internal signals and
// frequency outputs into its routing and trigger registers (BAR 1), and the free functions of
// the ADC control, start delay, start counter and external input filter registers. The start
// and stop backends call ParamUpdateAcqStartCount and ParamUpdateAcq::updateRegisters too.
// No lock of its own: the API mutex serialises the callers.

#include "qorin_api/low_level_api/acq_settings.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

// Register groups of the field table; the group form of updateRegisters takes a bit set of them.
enum sigroute_group_id : uint32_t {
    SIGROUTE_GROUP_SIGNAL = 0x1000,
    SIGROUTE_GROUP_MUX = 0x4000,
    SIGROUTE_GROUP_ACQ = 0x8000,
};

// Signal ids (route targets) the callers name.
namespace sigroute {
inline constexpr uint32_t kTrigLast = 7;
inline constexpr uint32_t kAcqClk = 0x32;
inline constexpr uint32_t kAcqStart = 0x33;
inline constexpr uint32_t kAcqSync = 0x34;
inline constexpr uint32_t kIrigIo = 0x35;
inline constexpr uint32_t kIntSig0 = 0xC1;
inline constexpr uint32_t kIntSig1 = 0xC2;
inline constexpr uint32_t kFreqOut0 = 0xD1;
inline constexpr uint32_t kFreqOut1 = 0xD2;
} // namespace sigroute

// The seven values a field getter may read, decoded from an entry's setting record.
struct RouteParams {
    int32_t Source = 0;
    uint8_t InvertedInput = 0;
    uint8_t Inverted = 0;
    int32_t GlitchFilt = 0;
    uint32_t Divider = 0;
    uint32_t DivHigh = 0;
    uint8_t StartSync = 0;
};

using RouteSettingRef = std::variant<std::monostate, const SigRouteEntry*, const IntSigEntry*, const FreqOutEntry*>;
using FieldGetter = int (*)(const RouteParams& params, uint32_t* value);
using RegisterGetter = int (*)(uint32_t offset, uint32_t signal, const FreqOutEntry* setting, uint32_t* value);

// Parameter kinds of an entry.
inline constexpr int32_t kRouteKind = 1;
inline constexpr int32_t kIntSigKind = 2;
inline constexpr int32_t kExtSyncKind = 3;
inline constexpr int32_t kFreqOutKind = 4;

// One bit field of one register; the entries of a register are adjacent in a table.
struct RegisterFieldEntry {
    uint32_t group;
    uint32_t signal;
    uint32_t offset;
    uint8_t shift;
    uint32_t mask;
    int32_t kind;
    FieldGetter fieldGetter;       // null when registerGetter is set
    RegisterGetter registerGetter; // null when fieldGetter is set
    RouteSettingRef setting;       // in the board's device record; empty without a record
};

struct RegisterValue {
    uint32_t offset;
    uint32_t value;
    uint32_t mask;
};

// A pending register equal to it is never written.
inline constexpr uint32_t NoRegister = 0xFFFFFFFF;

// The field getters (0 or ERR_INTERNAL_ERROR; the value is written only on success).
int lineFieldFromRoute(const RouteParams& params, uint32_t* value);
int clockFieldFromRoute(const RouteParams& params, uint32_t* value);
int enableBitFromRoute(const RouteParams& params, uint32_t* value);
int intSigControlFromSetting(const RouteParams& params, uint32_t* value);
int intSigHighTimeFromSetting(const RouteParams& params, uint32_t* value);
int freqOutSourceFromSetting(const RouteParams& params, uint32_t* value);
int freqOutRegisterValue(uint32_t offset, uint32_t signal, const FreqOutEntry* setting, uint32_t* value);
// The getter arguments of an entry's setting by parameter kind; ERR_INTERNAL_ERROR for an
// unknown kind or a setting that does not fit it.
int decodeRouteParams(const RegisterFieldEntry& entry, RouteParams* params);

// The field table of a board type, bound to the settings of the record (none: unbound).
std::vector<RegisterFieldEntry> buildRegisterFieldTable(QorinBoardType type, const AcqStoredSettings* settings);

// Internal board names and the lowest BaseVersion at which the trigger multiplexer is sent.
struct TriggerMuxMinVersion {
    const char* name;
    uint32_t minVersion;
};
const std::vector<TriggerMuxMinVersion>& TriggerMuxMinVersionTable();

// Work a board type needs beyond the field table during the multiplexer update.
class BoardTypeSpecificUpdaterBase {
public:
    virtual ~BoardTypeSpecificUpdaterBase() = default;
    virtual int update(int nBoardNo);
};

// The chassis controller: the clock selection into bits 8-9 of register 0x44.
class BoardTypeSpecificUpdaterChassisControllerV1 : public BoardTypeSpecificUpdaterBase {
public:
    int update(int nBoardNo) override;
};

std::unique_ptr<BoardTypeSpecificUpdaterBase> createBoardTypeSpecificUpdater(int nBoardNo);

// Built for one command and destroyed after it; the table is fixed at construction, the
// record is read afresh by every operation. "Singleton not instantiated" without the board
// manager.
class ParamUpdateAcq {
public:
    explicit ParamUpdateAcq(int32_t nBoardNo);

    // Writes every register with an entry of the groups; the written word holds only the
    // selected fields (other bits 0). With SIGROUTE_GROUP_MUX the trigger multiplexer first.
    int updateRegisters(sigroute_group_id groups);
    // Read-modify-writes the registers of one signal id; ids 0..7 also send the trigger
    // multiplexer. An id without entries writes nothing and answers 0.
    int updateRegisters(uint32_t signal);
    int determineRegisterValuesForSignal(uint32_t signal, std::vector<RegisterValue>* values);
    // value = (field << shift) & mask | (read & ~mask).
    int composeRegister(const RegisterFieldEntry& entry, RegisterValue* value);
    int updateTriggerMux();
    int runBoardTypeSpecificHook();
    // The name the update commands use.
    int updateBoardTypeSpecific() { return runBoardTypeSpecificHook(); }

    const std::vector<RegisterFieldEntry>& fieldTable() const { return table_; }

private:
    int32_t boardNo_;
    std::unique_ptr<BoardTypeSpecificUpdaterBase> hook_;
    std::vector<RegisterFieldEntry> table_;
};

// The ADC control register 0x7C with the start delay (0x84); the caller has checked the board.
// 0x7C keeps the bits the clock path owns and is written even after an earlier part failed,
// but not after a start-delay failure or without a clock path.
int ParamUpdateAcqAdcCon(int32_t nBoardNo);
// Register 0x80: start counter times skipper (when not 0) minus 1, or 0 for a count of 0.
int ParamUpdateAcqStartCount(int32_t nBoardNo);
// Bits 0-7 of register 0x40B4 from the clock and trigger input filters; nothing when either
// is not used. ERR_GET_VALUE / ERR_SET_VALUE when the register cannot be read or written.
int updateExtInputFilters(int32_t board);
// The name the update commands use.
inline int ParamUpdateAcqExtFilter(int32_t board)
{
    return updateExtInputFilters(board);
}
// Bit 20 of the control word for boards with 4 or 8 AI channels; ERR_INTERNAL_ERROR for any
// other count (the word unchanged).
int getAdcConMode4_8Channels(uint32_t* word, int32_t board);

// Filter setting to 4-bit code; lookups need the exact key.
struct ExtInputFilterCode {
    float setting;
    uint32_t code;
};
const std::vector<ExtInputFilterCode>& ExtInputFilterCodeMap();
