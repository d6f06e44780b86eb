#pragma once

#include "uni/calendar_time.h"

#include <string>

namespace qorinet_api {

// "2024-Mar-05 14:03:07.123456": the simple-string form of Boost.Date_Time, with the
// microseconds only when they are not 0.
std::string formatLogTimeStamp(const uni::DateTime& localTime);
// The local wall-clock time to the microsecond.
uni::DateTime localTimeNow();

} // namespace qorinet_api
