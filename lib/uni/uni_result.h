#pragma once

namespace uni {

// Result of the support library's calls that fail without throwing: 0 or a count for
// success, one of the negative codes below for failure.
using UniResult = int;

inline constexpr UniResult kUniOk = 0;
inline constexpr UniResult kUniNotOpen = -1;          // socket or port not open; closed set member
inline constexpr UniResult kUniNotReady = -2;         // not running or not ready
inline constexpr UniResult kUniNullArgument = -4;     // null or missing argument
inline constexpr UniResult kUniInvalidArgument = -5;  // argument out of range
inline constexpr UniResult kUniTimeout = -8;          // time-out, or nothing available
inline constexpr UniResult kUniSystemError = -9;      // a system call failed or a setting did not take
inline constexpr UniResult kUniInterrupted = -10;     // interrupted, or the peer cannot take data now
inline constexpr UniResult kUniNotSender = -13;       // datagram send without the sending role
inline constexpr UniResult kUniEndOfStream = -14;     // no data left
inline constexpr UniResult kUniSocketFailed = -16;    // socket creation, bind, listen, connect or accept

} // namespace uni
