// The board's role and the settings its routing depends on (OperationMode, ExtTrigger, ExtClk),
// and the sample widths of the two streams. A stored change of the first three re-applies the
// role's routing.

#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/acq/acq_defaults.h"
#include "qorin_api/top_level_api/parameters/acq/acq_prop_tables.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setter_steps.h"
#include "qorin_api/top_level_api/parameters/acq/acq_value_handlers.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <cstdio>

using namespace acq_steps;

namespace acq_mode_setters {
namespace {

constexpr uint32_t kTimingRole = 3; // the code of "Timing"
// The slot expected of the timing board when the manager does not know the board's enclosure
// number.
constexpr int32_t kStarHubSlotWithoutEnclosure = 2;

// Each of the three routing settings has its own NOT_USED warning and NOT_VALID error, so the
// answer tells a client which setting was refused. All of them raise the same change flag,
// FlagAcq.
constexpr Setting kExtTrigger {acqprop::ExtTrigger, Where::Acq,
                               {WARNING_EXTTRIGGER_NOT_USED, 0, 0, ERROR_EXTTRIGGER_NOT_VALID},
                               "ExtTrigger not found", FlagAcq};
constexpr Setting kExtClk {acqprop::ExtClk, Where::Acq, {WARNING_EXTCLK_NOT_USED, 0, 0, ERROR_EXTCLK_NOT_VALID},
                           "ExtClk not found", FlagAcq};
constexpr Setting kOperationMode {acqprop::OperationMode, Where::Acq,
                                  {WARNING_OPERATIONMODE_NOT_USED, 0, 0, ERROR_OPERATIONMODE_NOT_VALID},
                                  "OperationMode not found", FlagAcq};

// Only the board in its enclosure's star-hub slot may be the timing board.
bool sitsInStarHubSlot(const QorinDeviceRecord& record)
{
    const QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
    const int32_t enclosure = record.m_enclosure_no;
    // Known numbers run from 0 to one below the count: with two enclosures, 0 and 1 ask the
    // manager for the slot, while -1 and 2 fall back to slot 2.
    const bool known = enclosure >= 0 && static_cast<uint64_t>(enclosure) < enclosures.getEnclosureCount();
    const int32_t expected = known ? enclosures.getStarHubSlotIndex(enclosure) : kStarHubSlotWithoutEnclosure;
    return record.m_slot_no == expected;
}

// An element setting whose stored change re-applies the role's routing.
int setRoutingWord(uni::log::TraceScopeBase& scope, int nBoardNo, const Setting& setting,
                   uint32_t BOARD_ACQUISITION_PROP::*field, uint32_t value)
{
    // Has to come before acqRecord, because the reference below is taken from the board's record
    // before runSetting is called.
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    uint32_t& stored = acqRecord(nBoardNo).m_acq.AcqProp.*field;
    // A copy and not a reference: runSetting writes through stored, so the old value would be lost
    // for the comparison below.
    const uint32_t before = stored;
    const int result = runSetting(scope, nBoardNo, 0, {}, setting, Kind::Elements, stored, value);
    // Writing the value that is already stored ends here without touching the routing, unlike
    // SetBoardOperationMode, which applies it again. Any non-zero answer, warnings included, also
    // skips the routing.
    if (result != ERR_NONE || stored == before)
        return result;
    // The answer is now that of the routing, so a non-zero code can come back although the new
    // word is already stored.
    return SetDefaultAcqCtrl(nBoardNo);
}

} // namespace
} // namespace acq_mode_setters

using namespace acq_mode_setters;

// Does the steps of a setting by hand instead of calling runSetting, because it needs the slot
// check in front and must not stop at an unchanged value. Only the OperationMode member of
// BrdAcqProp is read.
int SetBoardOperationMode(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    Prop::Board* tree = boardTree(nBoardNo);
    QorinDeviceRecord& record = acqRecord(nBoardNo);
    const uint32_t mode = BrdAcqProp.OperationMode;
    // Checked before the stored value is looked at, so a request for Timing in the wrong slot
    // answers ERROR_OPERATIONMODE_NOT_VALID even on a board where the setting is not used.
    if (mode == kTimingRole && !sitsInStarHubSlot(record))
        return ERROR_OPERATIONMODE_NOT_VALID;
    uint32_t& stored = record.m_acq.AcqProp.OperationMode;
    // A board that does not use the setting keeps its not-used mark; the request ends with the
    // warning before the property is looked up.
    if (isNotUsed(stored))
        return kOperationMode.codes.notUsed;
    const Prop::Property* property = findProperty(tree, kOperationMode, {});
    if (property == nullptr) {
        logError(qorinTraceScope, kOperationMode.missingMessage);
        return kOperationMode.missingResult;
    }
    // No shortcut for the stored value: setting the mode again re-applies its routing.
    const int result = storeByElements(record, *property, kOperationMode, nTargetNo, stored, mode);
    // The routing follows the stored role, so it is applied only after the new mode has been
    // accepted.
    if (result != ERR_NONE)
        return result;
    return SetDefaultAcqCtrl(nBoardNo);
}

int SetBoardExtTrig(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    // BrdAcqProp only carries the value: its ExtTrigger member is read, and the board's own record
    // is the one that changes.
    return setRoutingWord(qorinTraceScope, nBoardNo, kExtTrigger, &BOARD_ACQUISITION_PROP::ExtTrigger,
                          BrdAcqProp.ExtTrigger);
}

int SetBoardExtClk(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    return setRoutingWord(qorinTraceScope, nBoardNo, kExtClk, &BOARD_ACQUISITION_PROP::ExtClk, BrdAcqProp.ExtClk);
}

// key names the property whose elements limit the value, and bs picks the stream record that takes
// it. The two are not checked against each other, so the caller must pass a matching pair.
int SetBoardResolutionAnalog(int nBoardNo, int nTargetNo, const char* key, uint32_t resolution, int bs)
{
    QORIN_TRACE_ITEMS(3, uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      uni::log::intItem(" int nTargetNo = %d,", nTargetNo),
                      uni::log::uintItem(" uint32 resolution = %d,", resolution),
                      uni::log::intItem(" int bs = %d,", bs));
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    // Tested before bs is used as an index: -1 cast to size_t would become a huge number and make
    // at() throw instead of answering a code.
    if (bs != 0 && bs != 1)
        return ERR_PARAM_INVALID;
    // Both streams answer with the input resolution's codes.
    char missing[256];
    // A null key is replaced by a fixed text, since printing a null pointer with %s is undefined.
    // snprintf cuts the message at 255 characters, so a long key shortens the log line and cannot
    // overrun the buffer.
    if (key != nullptr)
        std::snprintf(missing, sizeof missing, "Property not found const char* key = '%s' (0x%p),", key,
                      static_cast<const void*>(key));
    else
        std::snprintf(missing, sizeof missing, "Property not found const char* key = %s (0x%p),", "*NA*",
                      static_cast<const void*>(nullptr));
    const Setting setting {key != nullptr ? key : "",
                           Where::Acq,
                           {WARNING_RESOLUTIONAI_NOT_USED, 0, 0, ERROR_RESOLUTIONAI_NOT_VALID},
                           missing,
                           FlagAcq};
    uint32_t& stored = acqRecord(nBoardNo).m_sample_rates.at(static_cast<size_t>(bs)).resolution;
    // Unlike the three routing settings, a new sample width does not apply the role's routing
    // again.
    return runSetting(qorinTraceScope, nBoardNo, nTargetNo, {}, setting, Kind::Elements, stored, resolution);
}

