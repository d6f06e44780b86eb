#pragma once

// What the thread serving a client's request has spent on it, in its own processor time, from
// the request's first byte: its reading, its digest check and the parse of its command
// document come before the library is called, and the library counts them in the request's
// limit (it asks qorinet_request_spent_ns, HXCOR_REQUEST_SPENT_HOOK, which this program
// exports). A thread that serves no request has spent nothing, and neither has the serving
// thread between requests.

#include <chrono>

namespace qorinet_api {

// Marks the request this thread begins to serve now, until the mark goes; one at a time.
class RequestCpuMark {
public:
    RequestCpuMark();
    ~RequestCpuMark();
    RequestCpuMark(const RequestCpuMark&) = delete;
    RequestCpuMark& operator=(const RequestCpuMark&) = delete;
};

// This thread's processor time since its mark; 0 without one.
std::chrono::nanoseconds requestCpuSpent();

} // namespace qorinet_api
