/*
 * Turns a board's stored routing, clock and frequency settings into register words and writes
 * them. Row tables per board type say which setting fills which bits of which register;
 * buildRegisterFieldTable binds the rows to the device record, and ParamUpdateAcq keeps the bound
 * table. An update selects rows by group or by signal, decodes the setting into RouteParams or
 * hands it whole to a register getter, and composes the field with the word read from the board.
 * For the MUX group and the trigger signals, updateTriggerMux sends a mask over I2C before the
 * registers are written.
 */
#include "qorin_api/top_level_api/updaters/param_update/param_update_acq.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/low_level_api/i2c_bus_lock.h"
#include "qorin_api/top_level_api/parameters/acq_register_fields/acq_register_fields.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"

#include <strings.h>

#include <array>
#include <mutex>

namespace acq_register_detail {

constexpr int32_t kSourceLow = 240;
constexpr int32_t kSourceHigh = 241;
constexpr int32_t kSourceDisable = 255;
constexpr uint32_t kBar = 1;
constexpr uint32_t kCommonI2cChannel = 0x4000000;
constexpr int kTriggerMuxAttempts = 100;
constexpr uint32_t kChassisClockRegister = 0x44;

QorinBoard* boardOf(int nBoardNo)
{
    return QorinBoardMgr::instance()->getBoard(nBoardNo);
}

// The 5-bit multiplexer code of a source; false for a source the table does not hold.
bool muxCode(int32_t source, uint32_t* code)
{
    // The row with code -1 ends the table. It is tested before the match, so a source of -1 is
    // never found. On false, code keeps its old value.
    for (const AcqSourceSelectPair& pair : acqSourceSelectTable()) {
        if (pair.code == -1)
            return false;
        if (pair.code == source) {
            *code = pair.value;
            return true;
        }
    }
    return false;
}

// How a table row names its setting record in the device record.
enum class SettingKind : uint8_t { route, intSig, freqOut };

// One field of one register. The mask is given in register position, and exactly one of the two
// getters is set: a field getter takes decoded RouteParams, a register getter the offset and the
// whole frequency-output record. Rows that share an offset must stand next to each other, because
// the group update writes a register as soon as the offset changes.
struct FieldRow {
    uint32_t group;
    uint32_t signal;
    uint32_t offset;
    uint8_t shift;
    uint32_t mask;
    int32_t kind;
    FieldGetter fieldGetter;
    RegisterGetter registerGetter;
    SettingKind settingKind;
    size_t settingIndex; // routing-table index, or internal-signal / frequency-output number
};

// Byte 2, for example, gives shift 16 and mask 0x00FF0000, so four lines fit into one register.
constexpr FieldRow line(uint32_t group, uint32_t signal, uint32_t offset, uint8_t byte, size_t route,
                        int32_t kind = kRouteKind)
{
    return {group,       signal, offset, static_cast<uint8_t>(8 * byte), 0xFFU << (8 * byte), kind,
            lineFieldFromRoute, nullptr, SettingKind::route, route};
}

// The field is 7 bits wide: multiplexer code in bits 0 to 4, inversion in bit 5, glitch filter in
// bit 6. Bit 7 of the byte lies outside the mask.
constexpr FieldRow clockField(uint32_t signal, uint8_t byte, size_t route)
{
    return {SIGROUTE_GROUP_ACQ, signal, 0x78, static_cast<uint8_t>(8 * byte), 0x7FU << (8 * byte), kRouteKind,
            clockFieldFromRoute, nullptr, SettingKind::route, route};
}

// The mask covers all 32 bits, so nothing of the old word survives. Only the kinds intSig and
// freqOut fit here: a route would be marked kFreqOutKind, and decodeRouteParams would reject it
// because the bound setting has another type.
constexpr FieldRow wholeField(uint32_t signal, uint32_t offset, FieldGetter getter, SettingKind kind, size_t index)
{
    return {SIGROUTE_GROUP_SIGNAL, signal, offset, 0, 0xFFFFFFFF,
            kind == SettingKind::intSig ? kIntSigKind : kFreqOutKind, getter, nullptr, kind, index};
}

constexpr FieldRow freqOutRegister(uint32_t signal, uint32_t offset, size_t index)
{
    return {SIGROUTE_GROUP_SIGNAL, signal, offset, 0, 0xFFFFFFFF, kFreqOutKind, nullptr, freqOutRegisterValue,
            SettingKind::freqOut, index};
}

constexpr uint32_t MUX = SIGROUTE_GROUP_MUX;

const std::vector<FieldRow> kChassisControllerRows = [] {
    std::vector<FieldRow> rows;
    // Line i sits in byte i % 4 of word i / 4: for i = 5 this is signal 0x45 in byte 1 of register
    // 0x34.
    for (uint32_t i = 0; i < 8; ++i)
        rows.push_back(line(MUX, 0x40 + i, 0x30 + 4 * (i / 4), static_cast<uint8_t>(i % 4), kSigRouteTrigOut + i));
    for (uint32_t i = 0; i < 8; ++i)
        rows.push_back(line(MUX, 0x48 + i, 0x38 + 4 * (i / 4), static_cast<uint8_t>(i % 4), kSigRouteTrigIn + i));
    rows.push_back(clockField(sigroute::kAcqClk, 2, kSigRouteAcqClk));
    rows.push_back(clockField(sigroute::kAcqStart, 1, kSigRouteAcqStart));
    rows.push_back(clockField(sigroute::kAcqSync, 0, kSigRouteAcqSync));
    return rows;
}();

const std::vector<FieldRow> kChassisControllerV2Rows = [] {
    std::vector<FieldRow> rows;
    for (uint32_t i = 0; i < 8; ++i)
        rows.push_back(line(MUX, i, 0x30 + 4 * (i / 4), static_cast<uint8_t>(i % 4), kSigRouteTrig + i));
    rows.push_back(line(MUX, 0x50, 0x38, 0, kSigRouteSyncOut + 0));
    rows.push_back(line(MUX, 0x55, 0x3C, 1, kSigRouteSyncOut + 5));
    rows.push_back(line(MUX, 0x57, 0x3C, 3, kSigRouteSyncOut + 7));
    rows.push_back(line(MUX, 0x30, 0x44, 3, kSigRouteAux));
    rows.push_back(line(MUX, 0x31, 0x44, 2, kSigRouteStarHub));
    rows.push_back(clockField(sigroute::kAcqStart, 1, kSigRouteAcqStart));
    rows.push_back(clockField(sigroute::kAcqSync, 0, kSigRouteAcqSync));
    // The conditions below know two outputs: each n above 0 takes the signal and offsets of
    // kFreqOut1, so a larger kFreqOutCount needs new cases here too.
    for (size_t n = 0; n < kFreqOutCount; ++n) {
        const uint32_t signal = n == 0 ? sigroute::kFreqOut0 : sigroute::kFreqOut1;
        const uint32_t base = n == 0 ? 0x380 : 0x3A0;
        rows.push_back(wholeField(signal, n == 0 ? 0x20 : 0x24, freqOutSourceFromSetting, SettingKind::freqOut, n));
        for (const uint32_t offset : {base, base + 4, base + 8, base + 0xC, base + 0x1C})
            rows.push_back(freqOutRegister(signal, offset, n));
    }
    return rows;
}();

const std::vector<FieldRow> kPeltraRows = {
    clockField(sigroute::kAcqStart, 1, kSigRouteAcqStart),
    clockField(sigroute::kAcqSync, 0, kSigRouteAcqSync),
};

const std::vector<FieldRow> kDefaultRows = [] {
    std::vector<FieldRow> rows;
    const auto fourLines = [&rows](uint32_t offset, uint32_t firstSignal, size_t firstRoute, int32_t kind) {
        for (uint32_t i = 0; i < 4; ++i)
            rows.push_back(line(MUX, firstSignal + i, offset, static_cast<uint8_t>(i), firstRoute + i, kind));
    };
    fourLines(0x30, 0, kSigRouteTrig, kRouteKind);
    fourLines(0x34, 4, kSigRouteTrig + 4, kRouteKind);
    fourLines(0x48, 0x20, kSigRouteLbr, kRouteKind);
    fourLines(0x4C, 0x24, kSigRouteLbr + 4, kRouteKind);
    fourLines(0x38, 0x10, kSigRouteStar, kRouteKind);
    fourLines(0x3C, 0x14, kSigRouteStar + 4, kRouteKind);
    fourLines(0x40, 0x18, kSigRouteStar + 8, kRouteKind);
    rows.push_back(line(MUX, 0x1C, 0x44, 0, kSigRouteStar + 12));
    rows.push_back(line(MUX, 0x30, 0x44, 3, kSigRouteAux));
    rows.push_back(line(MUX, 0xB0, 0x44, 1, kSigRouteClk1Out));
    rows.push_back(line(MUX, 0x31, 0x44, 2, kSigRouteStarHub));
    // Both rows read the same route: this one puts its source into 6 bits of 0xE0, the next one an
    // enable bit into 0x40B0.
    rows.push_back({SIGROUTE_GROUP_SIGNAL, sigroute::kIrigIo, 0xE0, 0, 0x3F, kRouteKind, lineFieldFromRoute, nullptr,
                    SettingKind::route, kSigRouteIrigIo});
    rows.push_back({SIGROUTE_GROUP_SIGNAL, sigroute::kIrigIo, 0x40B0, 0, 0x1, kRouteKind, enableBitFromRoute, nullptr,
                    SettingKind::route, kSigRouteIrigIo});
    fourLines(0xD8, 0x90, kSigRouteExtSync, kExtSyncKind);
    fourLines(0xDC, 0xA0, kSigRouteExtSync + 10, kExtSyncKind);
    rows.push_back(clockField(sigroute::kAcqClk, 2, kSigRouteAcqClk));
    rows.push_back(clockField(sigroute::kAcqStart, 1, kSigRouteAcqStart));
    rows.push_back(clockField(sigroute::kAcqSync, 0, kSigRouteAcqSync));
    rows.push_back(wholeField(sigroute::kIntSig0, 0x20, intSigControlFromSetting, SettingKind::intSig, 0));
    rows.push_back(wholeField(sigroute::kIntSig0, 0x28, intSigHighTimeFromSetting, SettingKind::intSig, 0));
    rows.push_back(wholeField(sigroute::kIntSig1, 0x24, intSigControlFromSetting, SettingKind::intSig, 1));
    rows.push_back(wholeField(sigroute::kIntSig1, 0x2C, intSigHighTimeFromSetting, SettingKind::intSig, 1));
    return rows;
}();

const std::vector<FieldRow>& rowsOf(QorinBoardType type)
{
    // A type without a case gets the default rows and with them writes to their offsets, so a
    // board with another register layout has to be added here.
    switch (type) {
    case TAT_CTRL: return kChassisControllerRows;
    case TAT_CTRL_V2:
    case TAT_CTRL_V2A: return kChassisControllerV2Rows;
    case TAT_PELTRA: return kPeltraRows;
    default: return kDefaultRows;
    }
}

// Binds by pointer, not by copy: a later change to the device record is seen by the next update,
// and the record has to outlive the table. Without settings the row stays unbound, which
// decodeRouteParams answers with ERR_INTERNAL_ERROR.
RouteSettingRef bindSetting(const FieldRow& row, const AcqStoredSettings* settings)
{
    if (settings == nullptr)
        return std::monostate {};
    switch (row.settingKind) {
    case SettingKind::route: return &settings->SigRoute.at(row.settingIndex);
    case SettingKind::intSig: return &settings->IntSig.at(row.settingIndex);
    case SettingKind::freqOut: return &settings->FreqOut.at(row.settingIndex);
    }
    return std::monostate {};
}

bool isBaseModelWithoutTriggerMux(int32_t model)
{
    // Compared as unsigned, since a model such as 0x8200000B is negative in an int32_t.
    constexpr std::array<uint32_t, 5> kModels = {0x40000000, 0x02000012, 0x8200000B, 0x8200000C, 0x8200000D};
    for (const uint32_t m : kModels)
        if (static_cast<uint32_t>(model) == m)
            return true;
    return false;
}

// One I2C byte through the board's master, under the board's bus lock.
bool writeI2cByte(void* handle, int nBoardNo, uint8_t data, bool start, bool stop)
{
    std::lock_guard bus(i2cBusLock(nBoardNo));
    return DevWriteByteI2C(handle, data, start, stop) == ApiSuccess;
}

} // namespace acq_register_detail

using namespace acq_register_detail;

int lineFieldFromRoute(const RouteParams& params, uint32_t* value)
{
    return acqFieldSourceSelect(params.Source, params.Inverted, value);
}

int clockFieldFromRoute(const RouteParams& params, uint32_t* value)
{
    uint32_t code = 0;
    if (!muxCode(params.Source, &code))
        return ERR_INTERNAL_ERROR;
    // For source 240 the bit is turned round: Inverted 0 sets it and any other value clears it. A
    // low source, not inverted, with the filter on thus gives code | 0x60.
    const bool inverted = params.Source == kSourceLow ? params.Inverted == 0 : params.Inverted != 0;
    *value = code | (inverted ? 0x20U : 0U) | (params.GlitchFilt != 0 ? 0x40U : 0U);
    return ERR_NONE;
}

int enableBitFromRoute(const RouteParams& params, uint32_t* value)
{
    return acqFieldSourceUsed(params.Source, 0, value);
}

int intSigControlFromSetting(const RouteParams& params, uint32_t* value)
{
    uint32_t code = 0;
    if (!muxCode(params.Source, &code))
        return ERR_INTERNAL_ERROR;
    // The divider is cut to 24 bits, so 0x1000001 would go out as 1; the multiplexer code follows
    // in bits 24 to 28.
    uint32_t word = (params.Divider & 0xFFFFFFU) | (code << 24);
    // Bit 31 is set only for a source other than high, low and disable. For the two constant
    // sources bit 30 carries the resulting level: high sets it unless inverted, low only when
    // inverted. A disabled source leaves both bits clear.
    if (params.Source == kSourceHigh)
        word |= params.Inverted == 0 ? 1U << 30 : 0U;
    else if (params.Source == kSourceLow)
        word |= params.Inverted != 0 ? 1U << 30 : 0U;
    else if (params.Source != kSourceDisable)
        word |= (1U << 31) | (params.Inverted != 0 ? 1U << 30 : 0U);
    *value = word;
    return ERR_NONE;
}

int intSigHighTimeFromSetting(const RouteParams& params, uint32_t* value)
{
    return acqFieldValueWithMode(static_cast<int32_t>(params.DivHigh), params.StartSync, value);
}

int freqOutSourceFromSetting(const RouteParams& params, uint32_t* value)
{
    uint32_t code = 0;
    if (!muxCode(params.Source, &code))
        return ERR_INTERNAL_ERROR;
    *value = code << 24;
    return ERR_NONE;
}

int freqOutRegisterValue(uint32_t offset, uint32_t, const FreqOutEntry* setting, uint32_t* value)
{
    if (setting == nullptr || value == nullptr)
        return ERR_INTERNAL_ERROR;
    // The order is a contract with acqFieldFromSettings, which is handed just the offset and the
    // bare array.
    const std::array<int32_t, 5> words = {
        static_cast<int32_t>(setting->Divider), static_cast<int32_t>(setting->ClkInterval),
        static_cast<int32_t>(setting->ClkDenom), static_cast<int32_t>(setting->ClkNum),
        static_cast<int32_t>(setting->ContinuousOutput)};
    return acqFieldFromSettings(offset, words.data(), value);
}

// The row's kind and the type held in its setting must agree; a mismatch, an unbound row or a null
// pointer gives ERR_INTERNAL_ERROR. The reset comes first, so members that a kind does not supply,
// such as the divider of a route, keep their defaults.
int decodeRouteParams(const RegisterFieldEntry& entry, RouteParams* params)
{
    *params = RouteParams {};
    switch (entry.kind) {
    case kRouteKind:
    case kExtSyncKind:
        if (const auto* route = std::get_if<const SigRouteEntry*>(&entry.setting); route != nullptr && *route != nullptr) {
            params->Source = static_cast<int32_t>((*route)->Source);
            params->Inverted = (*route)->Inverted;
            params->GlitchFilt = static_cast<int32_t>((*route)->GlitchFilt);
            return ERR_NONE;
        }
        return ERR_INTERNAL_ERROR;
    case kIntSigKind:
        if (const auto* sig = std::get_if<const IntSigEntry*>(&entry.setting); sig != nullptr && *sig != nullptr) {
            params->Source = static_cast<int32_t>((*sig)->Source);
            params->InvertedInput = (*sig)->Inverted_Input;
            params->Inverted = (*sig)->Inverted;
            params->GlitchFilt = static_cast<int32_t>((*sig)->GlitchFilt);
            params->Divider = (*sig)->Divider;
            params->DivHigh = (*sig)->DivHigh;
            params->StartSync = (*sig)->StartSync;
            return ERR_NONE;
        }
        return ERR_INTERNAL_ERROR;
    case kFreqOutKind:
        if (const auto* out = std::get_if<const FreqOutEntry*>(&entry.setting); out != nullptr && *out != nullptr) {
            params->Source = static_cast<int32_t>((*out)->TrigSource);
            params->Inverted = (*out)->Inverted;
            return ERR_NONE;
        }
        return ERR_INTERNAL_ERROR;
    default: return ERR_INTERNAL_ERROR;
    }
}

// Keeps the order of the rows, on which the group update relies.
std::vector<RegisterFieldEntry> buildRegisterFieldTable(QorinBoardType type, const AcqStoredSettings* settings)
{
    std::vector<RegisterFieldEntry> table;
    for (const FieldRow& row : rowsOf(type))
        table.push_back({row.group, row.signal, row.offset, row.shift, row.mask, row.kind, row.fieldGetter,
                         row.registerGetter, bindSetting(row, settings)});
    return table;
}

// The lowest base version at which updateTriggerMux accesses the multiplexer, by internal board
// name; a name not listed here has no lower limit.
const std::vector<TriggerMuxMinVersion>& TriggerMuxMinVersionTable()
{
    static const std::vector<TriggerMuxMinVersion> table = {
        {"qorin-base", 0x100},      {"qorin-di", 0x100},        {"qorin-vgps", 0x100},
        {"qorin-timing", 0x100},    {"qorin-cnt", 0x100},       {"qorin-8652-v", 0x10},
        {"qorin-can", 0x30},        {"qorin-8652-dstg", 0x20},  {"qorin-8652-dacc", 0x20},
        {"qorin-8610-dstg", 0x20},  {"qorin-5138-lv", 0x10},    {"qorin-5138-acc", 0x10},
        {"qorin-5109-lv", 0x10},    {"qorin-8652-multi", 0x10},
    };
    return table;
}

int BoardTypeSpecificUpdaterBase::update(int)
{
    return ERR_NONE;
}

int BoardTypeSpecificUpdaterChassisControllerV1::update(int nBoardNo)
{
    QorinBoard* board = boardOf(nBoardNo);
    const QorinDeviceRecord* record = board->getDeviceRecord();
    if (record == nullptr)
        return ERR_INTERNAL_ERROR;
    uint32_t value = 0;
    // A word that could not be read is not written back with guessed bits.
    if (const int read = board->registerRead(kBar, kChassisClockRegister, &value); read != ERR_NONE)
        return read;
    // ClockSelect goes into bits 8 and 9, so 3 is the largest value that fits; 2 gives 0x200, and
    // the other bits are written back as read.
    const uint32_t select = record->m_acq.AcqProp.ClockSelect;
    if (select > 3)
        return ERR_INTERNAL_ERROR;
    value = (value & ~0x300U) | (select << 8);
    return board->registerWrite(kBar, kChassisClockRegister, value);
}

// Only TAT_CTRL has a step of its own. The other types get the base updater, which does nothing
// and succeeds, so the hook can be run without a type check.
std::unique_ptr<BoardTypeSpecificUpdaterBase> createBoardTypeSpecificUpdater(int nBoardNo)
{
    if (boardOf(nBoardNo)->getBoardType() == TAT_CTRL)
        return std::make_unique<BoardTypeSpecificUpdaterChassisControllerV1>();
    return std::make_unique<BoardTypeSpecificUpdaterBase>();
}

// The table is bound once, here. Without a device record at this moment its rows stay unbound for
// the life of the object, even if a record appears later.
ParamUpdateAcq::ParamUpdateAcq(int32_t nBoardNo)
    : boardNo_(nBoardNo), hook_(createBoardTypeSpecificUpdater(nBoardNo))
{
    QorinBoard* board = boardOf(nBoardNo);
    const QorinDeviceRecord* record = board->getDeviceRecord();
    table_ = buildRegisterFieldTable(board->getBoardType(), record != nullptr ? &record->m_acq : nullptr);
}

// Reads the register first to fill the bits around the field: field 0x85 with shift 8 and mask
// 0xFF00 turns 0x11223344 into 0x11228544. Only value->value is set; offset and mask come from the
// caller.
int ParamUpdateAcq::composeRegister(const RegisterFieldEntry& entry, RegisterValue* value)
{
    QORIN_TRACE_SCOPE(3, "");
    QORIN_LOG_FUNC_CALL();
    const QorinDeviceRecord* record = boardOf(boardNo_)->getDeviceRecord();
    if (record == nullptr)
        return ERR_INTERNAL_ERROR;
    uint32_t read = 0;
    if (DevRegisterRead(record->DrvHandle, kBar, entry.offset, &read) != ApiSuccess) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    uint32_t field = 0;
    if (entry.fieldGetter != nullptr) {
        RouteParams params;
        if (const int decoded = decodeRouteParams(entry, &params); decoded != ERR_NONE) {
            QN_CMD_LOG_RESULT(decoded);
            return decoded;
        }
        // The getter runs as the macro's argument, so removing the logging would remove the call
        // too and leave field at 0.
        QN_CMD_LOG_RESULT(entry.fieldGetter(params, &field));
    } else if (entry.registerGetter != nullptr) {
        const auto* const* freqOut = std::get_if<const FreqOutEntry*>(&entry.setting);
        QN_CMD_LOG_RESULT(entry.registerGetter(entry.offset, entry.signal, freqOut != nullptr ? *freqOut : nullptr, &field));
    } else {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    // The field is cut to its mask so that flag bits above a narrow field never reach the
    // neighbouring bits of the register.
    value->value = ((field << entry.shift) & entry.mask) | (read & ~entry.mask);
    return ERR_NONE;
}

// Adds one value per row of the signal, in table order, even when composing it failed, so the
// number of values is the number of the signal's rows. The group update relies on that count.
int ParamUpdateAcq::determineRegisterValuesForSignal(uint32_t signal, std::vector<RegisterValue>* values)
{
    QORIN_TRACE_SCOPE(4, " uint32 sigroute_id = 0x{:08X},", signal);
    int result = ERR_NONE;
    for (const RegisterFieldEntry& entry : table_) {
        if (entry.signal != signal)
            continue;
        RegisterValue value {entry.offset, 0, entry.mask};
        const int composed = composeRegister(entry, &value);
        QN_CMD_LOG_RESULT(composed);
        result = combineResult(result, composed);
        values->push_back(value);
    }
    return result;
}

// Gathers the fields of a register over neighbouring rows and writes them together: on the default
// table the four lines at 0x30 become one write instead of four. Errors are merged into the result
// and the loop goes on, so one failing register does not hold back the rest.
int ParamUpdateAcq::updateRegisters(sigroute_group_id groups)
{
    QORIN_TRACE_SCOPE(4, " uint32 sigroute_group_id = 0x{:08X},", static_cast<uint32_t>(groups));
    int result = ERR_NONE;
    if ((groups & SIGROUTE_GROUP_MUX) != 0) {
        const int mux = updateTriggerMux();
        QN_CMD_LOG_RESULT(mux);
        result = combineResult(result, mux);
    }
    bool haveCurrent = false;
    uint32_t current = 0;
    uint32_t pending = NoRegister;
    uint32_t accumulated = 0;
    const auto flush = [&] {
        if (pending == NoRegister)
            return;
        if (!BoardRegisterWrite(boardNo_, kBar, pending, accumulated)) {
            QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
            result = combineResult(result, ERR_INTERNAL_ERROR);
        }
    };
    for (const RegisterFieldEntry& entry : table_) {
        // A new offset closes the word gathered so far. That holds for a row of another group too,
        // so this step has to stay ahead of the group test.
        if (!haveCurrent || entry.offset != current) {
            if (haveCurrent)
                flush();
            haveCurrent = false;
            pending = NoRegister;
            accumulated = 0;
        }
        if ((entry.group & groups) != entry.group)
            continue;
        haveCurrent = true;
        current = entry.offset;
        std::vector<RegisterValue> values;
        const int determined = determineRegisterValuesForSignal(entry.signal, &values);
        QN_CMD_LOG_RESULT(determined);
        result = combineResult(result, determined);
        // A signal with several rows, such as kIntSig0 at 0x20 and 0x28, adds nothing here:
        // pending stays NoRegister and flush skips it. The overload for a single signal writes
        // such registers.
        if (values.size() == 1) {
            pending = values.front().offset;
            accumulated |= values.front().value & values.front().mask;
        }
    }
    // No further offset follows the last row, so its register is flushed here.
    if (haveCurrent)
        flush();
    return result;
}

// All values are composed before the first write, and a positive result ends the update with
// nothing written. Each value carries the rest of its register as it was read, so a signal must
// not have two rows at one offset: the second write would undo the first.
int ParamUpdateAcq::updateRegisters(uint32_t signal)
{
    QORIN_TRACE_SCOPE(4, " uint32 sigroute_id = 0x{:08X},", signal);
    std::vector<RegisterValue> values;
    int result = determineRegisterValuesForSignal(signal, &values);
    QN_CMD_LOG_RESULT(result);
    if (result > 0)
        return result;
    if (signal <= sigroute::kTrigLast) {
        const int mux = updateTriggerMux();
        QN_CMD_LOG_RESULT(mux);
        result = combineResult(result, mux);
    }
    for (const RegisterValue& value : values) {
        if (value.offset == NoRegister)
            continue;
        if (!BoardRegisterWrite(boardNo_, kBar, value.offset, value.value)) {
            QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
            result = combineResult(result, ERR_INTERNAL_ERROR);
        }
    }
    return result;
}

// Sends a mask of the disabled trigger lines over I2C. The base models listed above and boards
// below their minimum base version return ERR_NONE without any bus access.
int ParamUpdateAcq::updateTriggerMux()
{
    QORIN_TRACE_SCOPE(3, "");
    QORIN_LOG_FUNC_CALL();
    QorinBoard* board = boardOf(boardNo_);
    const QorinDeviceRecord* record = board->getDeviceRecord();
    if (record == nullptr)
        return ERR_INTERNAL_ERROR;
    if (isBaseModelWithoutTriggerMux(record->m_base_model))
        return ERR_NONE;
    const std::string name = board->getInternalName();
    bool tooOld = false;
    for (const TriggerMuxMinVersion& row : TriggerMuxMinVersionTable())
        if (::strcasecmp(name.c_str(), row.name) == 0 && record->m_base_version < row.minVersion)
            tooOld = true;
    if (tooOld)
        return ERR_NONE;
    uint8_t mask = 0;
    for (uint32_t i = 0; i < 8; ++i)
        if (record->m_acq.SigRoute[kSigRouteTrig + i].Source == static_cast<uint32_t>(kSourceDisable))
            mask |= static_cast<uint8_t>(1U << i);
    // A failed channel select ends the update at once, while a failed byte restarts the whole
    // sequence, select and start condition included, for at most 100 tries. The && chain sends no
    // byte after one that failed.
    for (int attempt = 0; attempt < kTriggerMuxAttempts; ++attempt) {
        if (const int select = I2C_SetChnClkSource(boardNo_, kCommonI2cChannel); select != ERR_NONE) {
            QN_CMD_LOG_RESULT(select);
            return select;
        }
        void* handle = record->DrvHandle;
        if (writeI2cByte(handle, boardNo_, 0x78, true, false) && writeI2cByte(handle, boardNo_, 0x01, false, false) &&
            writeI2cByte(handle, boardNo_, mask, false, true))
            return ERR_NONE;
    }
    QN_CMD_LOG_RESULT(ERR_SET_VALUE);
    return ERR_SET_VALUE;
}

// Neither updateRegisters overload calls this, so a caller that wants the clock selection of a
// TAT_CTRL board written has to run it as well.
int ParamUpdateAcq::runBoardTypeSpecificHook()
{
    return hook_->update(boardNo_);
}
