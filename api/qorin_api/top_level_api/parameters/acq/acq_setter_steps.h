#pragma once

// The steps every acquisition setter shares: board check, the board's tree, the not-used and
// unchanged tests, the property lookup with its error line, and the validation kinds.

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace acq_steps {

inline constexpr uint32_t kNotUsedCode = 0x7FFFFC00u;
inline constexpr float kNotUsedFloat = 2147482624.0F;

// Record items of the setters' entry trace.
inline constexpr char kAcqRecordItem[] = " BOARD_ACQUISITION_PROP BrdAcqProp = {...},";
inline constexpr char kAnalogRecordItem[] = " ANALOG_DATA_ACQUISITION_PARAMETER BrdAcqProp = {...},";
inline constexpr char kIntSigRecordItem[] = " BOARD_INT_SIG_PROP BrdIntSigProp = {...},";
inline constexpr char kRouteRecordItem[] = " BOARD_SIG_ROUTE_PROP BrdRouteProp = {...},";

// The result codes of one setting; 0 where the setting has none.
struct Codes {
    int notUsed;
    int tooHigh;
    int tooLow;
    int notValid;
};

// Change flags a setter raises.
enum Flag : unsigned {
    FlagNone = 0,
    FlagAcq = 1,     // AcqSettingsChanged
    FlagRoute = 2,   // SigRouteChanged
    FlagIntSig = 4,  // the change flag of the internal signal of the item number
};

// Where the property lives: "AcqProp", the children of its "Timing", or a named group.
enum class Where { Acq, Timing, Group };

// One setting: its property, where it lives, its codes, the line written when the property
// is missing and the answer then, and the flags it raises.
struct Setting {
    const char* property;
    Where where;
    Codes codes;
    const char* missingMessage;
    unsigned flags;
    int missingResult = ERR_INTERNAL_ERROR;
};

inline bool boardOutOfRange(int nBoardNo)
{
    return static_cast<unsigned>(nBoardNo) > 128u;
}

// The board's record; the number must be 0..128.
QorinDeviceRecord& acqRecord(int nBoardNo);
// The board's property tree; null without one. "Singleton not instantiated" without the
// board manager.
Prop::Board* boardTree(int nBoardNo);

// PARAM_NOT_USED as an integer or as a float.
bool isNotUsed(uint32_t stored);
bool isNotUsed(float stored);

// The property of the setting; group names the group for Where::Group.
Prop::Property* findProperty(Prop::Board* tree, const Setting& setting, const std::string& group);

// One error line through the setter's scope: its entering text in front unless written.
void logError(uni::log::TraceScopeBase& scope, const std::string& message);

void raiseFlags(QorinDeviceRecord& record, unsigned flags, int item);

// The validation kinds, after board check, not-used and unchanged tests. The property must
// exist. Each answers 0 after storing and flagging, or the refusal with nothing changed.
// Limits: both "ProgMin" and "ProgMax" required (ERR_INTERNAL_ERROR with a line otherwise);
// integers compared exactly.
int storeByLimits(uni::log::TraceScopeBase& scope, QorinDeviceRecord& record, const Prop::Property& property,
                  const Setting& setting, int item, uint32_t& stored, uint32_t value);
int storeByLimits(uni::log::TraceScopeBase& scope, QorinDeviceRecord& record, const Prop::Property& property,
                  const Setting& setting, int item, float& stored, float value);
// Elements: the 32-bit value must be one of the property's elements.
int storeByElements(QorinDeviceRecord& record, const Prop::Property& property, const Setting& setting, int item,
                    uint32_t& stored, uint32_t value);
int storeByElements(QorinDeviceRecord& record, const Prop::Property& property, const Setting& setting, int item,
                    uint8_t& stored, uint8_t value);

// The whole sequence for a word or float setting: not used, unchanged, property, validation.
// checkNotUsed false for byte settings.
enum class Kind { Limits, Elements };
template <class T>
int runSetting(uni::log::TraceScopeBase& scope, int nBoardNo, int item, const std::string& group,
               const Setting& setting, Kind kind, T& stored, T value, bool checkNotUsed = true)
{
    QorinDeviceRecord& record = acqRecord(nBoardNo);
    Prop::Board* tree = boardTree(nBoardNo);
    if constexpr (sizeof(T) == 4) {
        if (checkNotUsed && isNotUsed(stored))
            return setting.codes.notUsed;
    }
    if (stored == value)
        return 0;
    Prop::Property* property = findProperty(tree, setting, group);
    if (property == nullptr) {
        logError(scope, setting.missingMessage);
        return setting.missingResult;
    }
    if constexpr (sizeof(T) == 1) {
        return storeByElements(record, *property, setting, item, stored, value);
    } else {
        if (kind == Kind::Limits)
            return storeByLimits(scope, record, *property, setting, item, stored, value);
        if constexpr (std::is_same_v<T, uint32_t>)
            return storeByElements(record, *property, setting, item, stored, value);
        return ERR_INTERNAL_ERROR; // no float setting is checked against elements
    }
}

// Value with unit (start delay, correction limit): R requested, S stored.
struct UnitSetting {
    Setting setting;
    bool resolutionInOwnUnit; // "ResolutionUnit" needed beside "Resolution"
};
int runUnitSetting(uni::log::TraceScopeBase& scope, int nBoardNo, const UnitSetting& unitSetting, Scalar& stored,
                   Scalar requested);

} // namespace acq_steps

// The entry trace of a setter with the board and item numbers and its record.
#define ACQ_SETTER_TRACE(kind, recordItem)                                                                 \
    QORIN_TRACE_ITEMS(kind, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),                      \
                      ::uni::log::intItem(" int nTargetNo = %d,", nTargetNo), ::uni::log::RecordItem {recordItem})
