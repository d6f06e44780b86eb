/*
 * Turns property-tree defaults and the clock into the values that a board's settings store. Both
 * default readers find a property, pick its default element by position and convert that element's
 * value to the requested type; a gap on the way ends in the not-used value of that type. The time
 * functions break one ptime into calendar floats or into Unix seconds and nanoseconds. utcNow
 * takes that ptime from a process-wide clock that setUtcClock can swap, or from the host while
 * none is installed.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_default_readers.h"

#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setter_steps.h"

#include <boost/date_time/gregorian/greg_year.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <limits>
#include <utility>

namespace acq_default_readers {
namespace {

using acq_steps::kNotUsedCode;
using acq_steps::kNotUsedFloat;

ValueVariant fallback(int type)
{
    switch (type) {
    case kDefaultFloat:
        return ValueVariant(kNotUsedFloat);
    case kDefaultScalar:
        return ValueVariant(Scalar {kNotUsedFloat, UNIT_INVALID});
    default:
        return ValueVariant(kNotUsedCode);
    }
}

// The result has the requested type whether it was converted or is the fallback, so a caller may
// use the matching getter without a check.
ValueVariant typedDefault(const IDElement* element, const ValueVariant* unit, int type)
{
    if (element == nullptr)
        return fallback(type);
    const ValueVariant& value = element->getValue();
    switch (type) {
    case kDefaultFloat:
        return ValueVariant(value.getF());
    case kDefaultScalar: {
        // A Scalar element carries its own unit and is returned as it stands. The unit attribute
        // counts only for a plain number, and a name that leaves the Scalar invalid drops the
        // number as well.
        if (value.isScalar())
            return ValueVariant(value.getScalar());
        if (unit == nullptr)
            return fallback(type);
        const Scalar scalar {value.getF(), unitCodeFromName(unit->toString())};
        return scalar.isValid() ? ValueVariant(scalar) : fallback(type);
    }
    default:
        return ValueVariant(value.toDW());
    }
}

boost::posix_time::ptime hostUtcNow()
{
    return boost::posix_time::microsec_clock::universal_time();
}

acq::UtcClock& installedClock()
{
    static acq::UtcClock clock;
    return clock;
}

// The property is looked up once for its default, its elements and its unit.
const IDElementVec* elementsOf(const Prop::Property* property)
{
    return property != nullptr ? &property->getElements() : nullptr;
}

} // namespace
} // namespace acq_default_readers

using namespace acq_default_readers;

const IDElement* acqDefaultElement(const ValueVariant* defaultAttribute, const IDElementVec* elements)
{
    if (defaultAttribute == nullptr || elements == nullptr || !defaultAttribute->isNumeric())
        return nullptr;
    const uint32_t position = defaultAttribute->toDW();
    // With three elements, position 2 is the last one and 3 gives null. The pointer leads into the
    // vector, so it holds only while that vector is unchanged.
    return position < elements->size() ? &(*elements)[position] : nullptr;
}

void GetAcqGroupPropertyDefault(ValueVariant& out, Prop::Board* board, const std::string& group,
                                const std::string& property, int type)
{
    if (board == nullptr) {
        out = fallback(type);
        return;
    }
    const Prop::Property* found = prop_util::getGroupProperty(board, group, property);
    out = typedDefault(acqDefaultElement(prop_util::getAttribute(found, "Default"), elementsOf(found)),
                       prop_util::getAttribute(found, "Unit"), type);
}

void GetAcqSubPropertyDefault(ValueVariant& out, Prop::Board* board, const std::string& group,
                              const std::string& property, const std::string& child, int type)
{
    if (board == nullptr) {
        out = fallback(type);
        return;
    }
    const Prop::Property* found = prop_util::getGroupSubProperty(board, group, property, child);
    out = typedDefault(acqDefaultElement(prop_util::getAttribute(found, "Default"), elementsOf(found)),
                       prop_util::getAttribute(found, "Unit"), type);
}

void SysTimeFromPtime(BOARD_ACQUISITION_PROP& out, const boost::posix_time::ptime& t)
{
    // Special values have no calendar date, so they are refused before a field of out is written.
    if (t.is_special())
        throw boost::gregorian::bad_year();
    const boost::gregorian::date day = t.date();
    const boost::posix_time::time_duration time = t.time_of_day();
    out.SystemTimeYear = static_cast<float>(day.year());
    out.SystemTimeDay = static_cast<float>(day.day_of_year());
    // 01:02:03 gives 3723. The largest result, 86399, is still exact in a float.
    out.SystemTimeSec = static_cast<float>(time.hours() * 3600 + time.minutes() * 60 + time.seconds());
    out.Reserved22 = kNotUsedCode;
    out.SystemTimeSubSec = 0.0F;
}

void UnixTimestampFromPtime(AcqUnixTime& out, const boost::posix_time::ptime& t)
{
    // Counts microseconds since 1970: 1970-01-01 00:00:01.5 gives 1500000, stored as 1 second and
    // 500000000 nanoseconds.
    int64_t n = 0;
    if (t.is_pos_infinity())
        n = std::numeric_limits<int64_t>::max();
    else if (t.is_neg_infinity())
        n = std::numeric_limits<int64_t>::min();
    else if (t.is_not_a_date_time())
        n = std::numeric_limits<int64_t>::max() - 1;
    else
        n = static_cast<int64_t>(t.date().day_number()) * 86400000000LL + t.time_of_day().total_microseconds() -
            kUnixEpochMicroseconds;
    // Cut to 32 bits: correct until 2106 when read unsigned.
    out.seconds = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(n / 1000000)));
    out.nanoseconds = static_cast<int32_t>((n % 1000000) * 1000);
}

namespace acq {

boost::posix_time::ptime utcNow()
{
    const UtcClock& clock = installedClock();
    return clock ? clock() : hostUtcNow();
}

UtcClock setUtcClock(UtcClock clock)
{
    // The previous clock goes back to the caller, who can reinstall it later; an empty one returns
    // utcNow to the host clock.
    return std::exchange(installedClock(), std::move(clock));
}

} // namespace acq
