#pragma once

#include <array>
#include <cstdint>

// TAI - UTC from the leap-second table of the edition that ends with the leap second of
// 1 January 2017: 10 s from 1970 on, one more at each of the 27 leap seconds since.
namespace uni {

struct LeapSecondRow {
    int64_t utc;    // UTC seconds since 1970-01-01 from which the offset holds
    int32_t offset; // TAI - UTC in seconds
};

inline constexpr std::array<LeapSecondRow, 28> kLeapSeconds {{
    {0, 10},          {78796800, 11},   {94694400, 12},   {126230400, 13},  {157766400, 14},
    {189302400, 15},  {220924800, 16},  {252460800, 17},  {283996800, 18},  {315532800, 19},
    {362793600, 20},  {394329600, 21},  {425865600, 22},  {489024000, 23},  {567993600, 24},
    {631152000, 25},  {662688000, 26},  {709948800, 27},  {741484800, 28},  {773020800, 29},
    {820454400, 30},  {867715200, 31},  {915148800, 32},  {1136073600, 33}, {1230768000, 34},
    {1341100800, 35}, {1435708800, 36}, {1483228800, 37},
}};

// The offset in force at a UTC second; 10 before 1970.
constexpr int32_t leapSecondsAtUtc(int64_t utcSeconds)
{
    for (auto row = kLeapSeconds.rbegin(); row != kLeapSeconds.rend(); ++row)
        if (row->utc <= utcSeconds)
            return row->offset;
    return kLeapSeconds.front().offset;
}

// The offset for a second on the TAI scale: the last row whose start, read on TAI, is not
// after it. The TAI second of an inserted leap second still takes the old offset, so it
// repeats the UTC second that follows.
constexpr int32_t taiUtcOffset(int64_t taiSeconds)
{
    for (auto row = kLeapSeconds.rbegin(); row != kLeapSeconds.rend(); ++row)
        if (row->utc + row->offset <= taiSeconds)
            return row->offset;
    return kLeapSeconds.front().offset;
}

} // namespace uni
