// The parts of a board's system time (year, day of the year, second of the day) and its time
// source. The time parts are only stored: no change flag, no hardware.

#include "qorin_api/top_level_api/parameters/acq/acq_prop_tables.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setter_steps.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setters.h"
#include "qorin_api/top_level_api/parameters/acq/acq_value_handlers.h"
#include "qorin_api/model/result_codes/api_error_code.h"

using namespace acq_steps;

namespace acq_systime_setters {
namespace {

// A part is accepted when its value lies in [lowest, aboveHighest): the whole number it
// truncates to is at most aboveHighest - 1. NaN is refused.
struct TimePart {
    float BOARD_ACQUISITION_PROP::*field;
    float lowest;
    float aboveHighest;
    int notUsed;
    int notValid;
};

constexpr TimePart kYear {&BOARD_ACQUISITION_PROP::SystemTimeYear, 2000.0F, 3.4e38F, WARNING_SYSTIME_YEAR_NOT_USED,
                          ERROR_SYSTIME_YEAR_NOT_VALID};
// Day of the year, 1 January = 1.
constexpr TimePart kDay {&BOARD_ACQUISITION_PROP::SystemTimeDay, 1.0F, 367.0F, WARNING_SYSTIME_DAY_NOT_USED,
                         ERROR_SYSTIME_DAY_NOT_VALID};
// 86400 stays accepted: a leap second is written as second 86400 of its day.
constexpr TimePart kSecond {&BOARD_ACQUISITION_PROP::SystemTimeSec, 0.0F, 86401.0F, WARNING_SYSTIME_SECOND_NOT_USED,
                            ERROR_SYSTIME_SECOND_NOT_VALID};

int setTimePart(int nBoardNo, const TimePart& part, float value)
{
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    float& stored = acqRecord(nBoardNo).m_acq.AcqProp.*part.field;
    if (stored == kNotUsedFloat)
        return part.notUsed;
    if (stored == value)
        return ERR_NONE;
    if (!(value >= part.lowest && value < part.aboveHighest))
        return part.notValid;
    stored = value;
    return ERR_NONE;
}

} // namespace
} // namespace acq_systime_setters

using namespace acq_systime_setters;

int SetTimingSysTimeYear(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    return setTimePart(nBoardNo, kYear, BrdAcqProp.SystemTimeYear);
}

int SetTimingSysTimeDay(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    return setTimePart(nBoardNo, kDay, BrdAcqProp.SystemTimeDay);
}

int SetTimingSysTimeSecond(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp)
{
    ACQ_SETTER_TRACE(3, kAcqRecordItem);
    return setTimePart(nBoardNo, kSecond, BrdAcqProp.SystemTimeSec);
}

