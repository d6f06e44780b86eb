/*
 * Tests the two halves of the watchdog: WatchdogSystemD, which takes its timeout from environment
 * variables and sends datagrams to a Unix socket, and WatchdogKickSchedule, which decides from a
 * millisecond tick whether a kick is due. The first half runs against a real socket bound in a
 * temporary directory. The second uses a counting fake and made-up ticks, so it needs no real
 * waiting.
 */
#include "qorinet_srv/src/watchdog.h"

#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace watchdog_test {

using qorinet_srv::WatchdogKickSchedule;

// Sets environment variables for one test and puts the old values back.
class WatchdogScopedEnv {
public:
    ~WatchdogScopedEnv()
    {
        for (auto& [name, value] : saved_) {
            // An empty optional means the variable did not exist before, so it is removed and not
            // set to an empty string.
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    // Passing nullopt removes the variable for the duration of the test.
    void set(const std::string& name, const std::optional<std::string>& value)
    {
        // The old value is copied before the change, because setenv may invalidate the pointer
        // getenv returned.
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The service manager's end of the notification socket.
class WatchdogNotifyReceiver {
public:
    // Must be constructed before the first kick, since bind creates the socket the sender
    // addresses. The zeroed address and the copy limit of one byte less keep sun_path terminated.
    explicit WatchdogNotifyReceiver(const std::string& path)
        : descriptor_(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // A kick that never arrives ends in an empty string after two seconds instead of blocking
        // the test run.
        timeval timeout {2, 0};
        ::setsockopt(descriptor_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~WatchdogNotifyReceiver() { ::close(descriptor_); }

    // Takes one datagram per call; an error, a timeout or an empty datagram gives an empty string.
    std::string receive(int flags = 0)
    {
        char buffer[256];
        const ssize_t got = ::recv(descriptor_, buffer, sizeof buffer, flags);
        return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
    }

private:
    int descriptor_;
};

class SrvWatchdogSystemD : public testing::Test {
protected:
    qn_testing::TempDir dir_;
    // Declared after dir_ and so destroyed first: the variables are restored before the directory
    // object goes.
    WatchdogScopedEnv env_;
};

TEST_F(SrvWatchdogSystemD, KicksTheServiceManagerAtHalfItsTimeout)
{
    const std::string path = (dir_ / "notify").string();
    WatchdogNotifyReceiver manager(path);
    env_.set("NOTIFY_SOCKET", path);
    // 30,000,000 microseconds are 30,000 ms, and half of that gives the 15,000 ms interval.
    env_.set("WATCHDOG_USEC", "30000000");
    // Removes any value inherited from the surrounding process, which could assign the watchdog to
    // another one.
    env_.set("WATCHDOG_PID", std::nullopt);

    qorinet_srv::WatchdogSystemD watchdog;
    EXPECT_EQ(watchdog.timeoutMs(), 30000);
    EXPECT_EQ(watchdog.getKickInterval(), 15000u);

    watchdog.kick();
    EXPECT_EQ(manager.receive(), "WATCHDOG=1");
    // The environment stays for the next kick.
    EXPECT_NE(std::getenv("NOTIFY_SOCKET"), nullptr);
    watchdog.kick();
    EXPECT_EQ(manager.receive(), "WATCHDOG=1");
}

TEST_F(SrvWatchdogSystemD, WithoutAServiceTimeoutKicksAreNeverDue)
{
    // A watchdog for another process counts as none for this one.
    for (const auto& [usec, pid] : {std::pair<std::optional<std::string>, std::optional<std::string>> {std::nullopt, std::nullopt},
                                    {"0", std::nullopt},
                                    {"30000000", "1"}}) {
        // Local to the loop body, so each round restores the environment before the next begins.
        WatchdogScopedEnv env;
        env.set("WATCHDOG_USEC", usec);
        env.set("WATCHDOG_PID", pid);
        env.set("NOTIFY_SOCKET", std::nullopt);
        qorinet_srv::WatchdogSystemD watchdog;
        EXPECT_EQ(watchdog.timeoutMs(), 0);
        // Without a usable timeout the interval equals that of WatchdogNone.
        EXPECT_EQ(watchdog.getKickInterval(), qorinet_srv::WatchdogNone().getKickInterval());
        // Outside a service a kick does nothing and fails quietly.
        watchdog.kick();
    }
}

// Counts kicks and reports a fixed interval, so the schedule can be tested without a socket.
class SrvWatchdogCountingFake : public qorinet_srv::IfWatchdog {
public:
    explicit SrvWatchdogCountingFake(uint32_t interval) : interval_(interval) {}
    void kick() override { ++kicks; }
    uint32_t getKickInterval() const override { return interval_; }
    int kicks = 0;

private:
    uint32_t interval_;
};

// The comparison is strict: at 15,000 ms elapsed nothing is due, at 15,001 a kick is.
TEST(SrvWatchdogKickSchedule, KicksOnlyWhenMoreThanOneIntervalPassed)
{
    struct Case {
        uint32_t startMs;
        uint32_t interval;
        uint32_t elapsedMs;
        bool due;
    };
    const Case cases[] = {
        {1000, 15000, 15000, false},
        {1000, 15000, 15001, true},
        // The tick wraps between the two kicks.
        {0xFFFFF000u, 15000, 15000, false},
        {0xFFFFF000u, 15000, 15001, true},
        {0xFFFFFFFFu, 0, 1, true},
        {0xFFFFFFFFu, 0, 0, false},
        {0, qorinet_srv::kNoKickInterval, 24u * 3600 * 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startMs << " + " << c.elapsedMs << " / " << c.interval);
        SrvWatchdogCountingFake watchdog(c.interval);
        WatchdogKickSchedule schedule(c.startMs);
        // Unsigned addition wraps: 0xFFFFF000 + 15001 gives 10905, and the elapsed time must still
        // come out as 15001.
        const uint32_t now = c.startMs + c.elapsedMs;
        EXPECT_EQ(schedule.kickIfDue(watchdog, now), c.due);
        EXPECT_EQ(watchdog.kicks, c.due ? 1 : 0);
        // After a kick the next one is a whole interval away.
        if (c.due) {
            // The interval counts from the tick of the kick itself, not from the moment it fell
            // due.
            EXPECT_FALSE(schedule.isDue(watchdog, now + c.interval));
        }
    }
}

TEST(SrvWatchdogKickSchedule, KicksAboutEveryIntervalInALoop)
{
    SrvWatchdogCountingFake watchdog(15000);
    WatchdogKickSchedule schedule(0);
    // A loop paced at 25 ms for one minute.
    for (uint32_t now = 0; now <= 60000; now += 25)
        schedule.kickIfDue(watchdog, now);
    // Exactly 15,000 ms is not enough, so the kicks fall on the next step, at 15025, 30050 and
    // 45075; a fourth would come at 60100, after the loop ends.
    EXPECT_EQ(watchdog.kicks, 3);
}

} // namespace watchdog_test
