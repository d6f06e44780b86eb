/*
 * Checks the bounded record history and the text form of time stamps directly, without a server or
 * a socket.
 */
#include "qorinet_api/log/src/log_history.h"
#include "qorinet_api/log/src/log_time_stamp.h"

#include <gtest/gtest.h>

#include <string>

namespace log_history_test {

using qorinet_api::LogHistory;

TEST(LogServer_History, KeepsTheLastThousandOldestFirstWithTheirByteCount)
{
    LogHistory history;
    for (int i = 0; i < 1500; ++i)
        history.append("record " + std::to_string(i));
    // The empty text must not be stored: it would become the last record, push "record 500" out
    // and leave "record 501" in front.
    history.append("");
    ASSERT_EQ(history.size(), 1000u);
    EXPECT_EQ(history.records().front(), "record 500");
    EXPECT_EQ(history.records().back(), "record 1499");
    uint64_t bytes = 0;
    for (const std::string& text : history.records())
        bytes += text.size();
    EXPECT_EQ(history.byteCount(), bytes);
}

TEST(LogServer_TimeStamp, SimpleStringForm)
{
    struct Case {
        uni::DateTime time;
        const char* text;
    };
    // The seventh number counts nanoseconds: 1000 prints as .000001 and 500000000 as .500000. A
    // fraction of zero whole microseconds is left out together with its point.
    const Case cases[] = {
        {{2024, 3, 5, 14, 3, 7, 123456000}, "2024-Mar-05 14:03:07.123456"},
        {{2024, 3, 5, 14, 3, 7, 0}, "2024-Mar-05 14:03:07"},
        {{2024, 3, 5, 14, 3, 7, 999}, "2024-Mar-05 14:03:07"},  // below a microsecond
        {{1999, 12, 31, 23, 59, 59, 1000}, "1999-Dec-31 23:59:59.000001"},
        {{2025, 1, 1, 0, 0, 0, 500000000}, "2025-Jan-01 00:00:00.500000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qorinet_api::formatLogTimeStamp(c.time), c.text);
}

} // namespace log_history_test
