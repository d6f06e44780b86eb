/*
 * Reads the installed leap-second table into rows, skipping comments, blank lines and lines that
 * do not start with two numbers.
 */
#include "testing/tzdata_leap_seconds.h"

#include <fstream>
#include <sstream>
#include <string>

namespace qn_testing {

std::optional<std::vector<TzdataLeapRow>> readTzdataLeapSeconds()
{
    std::ifstream list("/usr/share/zoneinfo/leap-seconds.list");
    if (!list)
        return std::nullopt;
    constexpr int64_t kNtpToUnix = 2208988800;
    std::vector<TzdataLeapRow> rows;
    std::string line;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        int64_t ntpSeconds = 0;
        int32_t offset = 0;
        // Further text after the two numbers is ignored; 2272060800 becomes 63072000, the start of
        // 1972.
        if (fields >> ntpSeconds >> offset)
            rows.push_back({ntpSeconds - kNtpToUnix, offset});
    }
    return rows;
}

} // namespace qn_testing
