#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace qorinet_api {

// Puts the process in one time zone for the test and restores the previous one.
class SysRequestsZone {
public:
    explicit SysRequestsZone(const char* zone)
    {
        if (const char* previous = std::getenv("TZ"))
            previous_ = previous;
        hadZone_ = std::getenv("TZ") != nullptr;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~SysRequestsZone()
    {
        if (hadZone_)
            ::setenv("TZ", previous_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string previous_;
    bool hadZone_ = false;
};

} // namespace qorinet_api
