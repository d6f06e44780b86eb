#pragma once

// What the defaults reset reads: the default of a property of a board group (or of a child
// of such a property) as a typed value, and the current time in the two stored forms of a
// board's system time. The wall clock is a seam: tests install a fixed time.

#include "qorin_api/low_level_api/acq_settings.h"
#include "qorin_api/model/property_tree/prop_tree.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <cstdint>
#include <functional>
#include <string>

// Requested types of the default readers; any other type answers like kDefaultCode.
inline constexpr int kDefaultCode = 1;   // DW, unsigned 32-bit
inline constexpr int kDefaultFloat = 2;  // F
inline constexpr int kDefaultScalar = 4; // Scalar

// Microseconds from the start of the Gregorian day count to 1970-01-01 (2,440,588 days).
inline constexpr int64_t kUnixEpochMicroseconds = 2440588LL * 86400LL * 1000000LL;

// The property's "Default" attribute, when numeric, is a 0-based position among its elements
// (not an element "ID"); the element's value in the requested type. Without a board, group,
// property, numeric "Default" or element there (and, for a Scalar, without a Scalar element
// or a "Unit" naming a unit): DW PARAM_NOT_USED, F 2147482624.0, Scalar {2147482624.0,
// UNIT_INVALID}. Never fails.
void GetAcqGroupPropertyDefault(ValueVariant& out, Prop::Board* board, const std::string& group,
                                const std::string& property, int type);
// The same for the child property of a group property ("Timing" / "TimeSource").
void GetAcqSubPropertyDefault(ValueVariant& out, Prop::Board* board, const std::string& group,
                              const std::string& property, const std::string& child, int type);

// The element at the position a "Default" attribute names among the elements; null when either
// is missing, the attribute is not numeric or the position lies past the elements.
const IDElement* acqDefaultElement(const ValueVariant* defaultAttribute, const IDElementVec* elements);

// Year, day of the year (1 January = 1) and whole second of the day as floats; the reserved
// word after them PARAM_NOT_USED and the sub-second 0. Boost's gregorian::bad_year for the
// special time values.
void SysTimeFromPtime(BOARD_ACQUISITION_PROP& out, const boost::posix_time::ptime& t);
// Seconds since 1970 (low 32 bits kept) and nanoseconds; the special time values pass their
// raw counts through. Never fails.
void UnixTimestampFromPtime(AcqUnixTime& out, const boost::posix_time::ptime& t);

namespace acq {

using UtcClock = std::function<boost::posix_time::ptime()>;

// The current UTC time in microseconds; std::runtime_error "could not convert calendar time
// to UTC time" when the host cannot convert it.
boost::posix_time::ptime utcNow();
// Installs a clock (empty: the host's) and answers the previous one. Install before use.
UtcClock setUtcClock(UtcClock clock);

} // namespace acq
