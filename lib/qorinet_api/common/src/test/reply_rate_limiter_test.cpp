#include "qorinet_api/common/src/reply_rate_limiter.h"
#include "testing/colliding_addresses.h"
#include "testing/cpu_scaling.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace reply_rate_limiter_test {

using qorinet_api::ReplyRateLimiter;

constexpr uint64_t kMs = 1000;

// A limiter on a clock that moves only when the test says so.
class ReplyRateLimiter_Test : public ::testing::Test {
protected:
    void build(const ReplyRateLimiter::Limits& limits = {})
    {
        limiter = std::make_unique<ReplyRateLimiter>(limits, [this] { return now; });
    }

    // How many of count requests from source are admitted at the present time.
    int admitted(const std::string& source, int count)
    {
        int admits = 0;
        for (int i = 0; i < count; ++i)
            admits += limiter->admit(source) ? 1 : 0;
        return admits;
    }

    uint64_t now = 5'000 * kMs;
    std::unique_ptr<ReplyRateLimiter> limiter;
};

TEST_F(ReplyRateLimiter_Test, OneSourceGetsItsBurstThenItsRate)
{
    build();
    struct Step {
        uint64_t advanceMs;
        int requests;
        int answered;
    };
    const Step steps[] = {
        {0, 30, 20},     // the burst at once
        {49, 5, 0},      // not one whole interval yet
        {1, 5, 1},       // 50 ms: one reply
        {200, 10, 4},    // 20 a second
        {5000, 30, 20},  // a long pause refills no more than the burst
    };
    for (const Step& step : steps) {
        now += step.advanceMs * kMs;
        EXPECT_EQ(admitted("10.0.0.1", step.requests), step.answered) << "after " << step.advanceMs << " ms";
    }
}

// The per-source, total and kept bounds apart from the shares: with them, the busy hosts here
// would contest the total and each get less (see BusySourcesShareTheTotalAndSpareTheOthers).
ReplyRateLimiter::Limits withoutShares()
{
    ReplyRateLimiter::Limits limits;
    limits.contestedBelow = 0;
    return limits;
}

TEST_F(ReplyRateLimiter_Test, SourcesAreCountedApartAndTogether)
{
    build(withoutShares());
    // Two busy hosts spend 40 of the 100 replies at once; of the other 60, new hosts may take
    // only those beyond the 50 kept for hosts answered before.
    EXPECT_EQ(admitted("10.0.0.1", 20), 20);
    EXPECT_EQ(admitted("10.0.0.2", 20), 20);
    int newcomers = 0;
    for (int host = 3; host < 20; ++host)
        newcomers += admitted("10.0.0." + std::to_string(host), 1);
    EXPECT_EQ(newcomers, 10);
    // Answered once, they are known: the kept replies are theirs, then the total holds
    // everyone to 100 a second.
    int known = 0;
    for (int host = 3; host < 13; ++host)
        known += admitted("10.0.0." + std::to_string(host), 6);
    EXPECT_EQ(known, 50);
    EXPECT_FALSE(limiter->admit("10.0.0.3"));

    now += 10 * kMs;
    EXPECT_FALSE(limiter->admit("10.0.0.1"));   // its own bucket is still empty
    EXPECT_FALSE(limiter->admit("10.0.0.99"));  // new: the one reply due is a kept one
    EXPECT_TRUE(limiter->admit("10.0.0.3"));
    EXPECT_FALSE(limiter->admit("10.0.0.4"));
}

TEST_F(ReplyRateLimiter_Test, AskingCountsNothingAndForetellsTheAdmission)
{
    ReplyRateLimiter::Limits limits = withoutShares();
    limits.maxSources = 4;
    build(limits);
    struct Step {
        uint64_t advanceMs;
        const char* source;
        int admits;     // requests admitted or refused before the question
        bool expected;  // the answer to the question, and the admission after it
    };
    const Step steps[] = {
        {0, "10.0.0.1", 0, true},      // new, the total full
        {0, "10.0.0.1", 20, false},    // its own burst spent; 80 left of the total
        {0, "10.0.0.2", 19, true},     // known after its first reply; 61 left
        {0, "10.0.0.3", 9, true},      // 51 left
        {0, "10.0.0.4", 0, false},     // new: the 50 left are kept for known sources...
        {0, "10.0.0.3", 0, true},      // ... such as this one
        {0, "10.0.0.3", 10, false},    // its own burst spent
        {600, "10.0.0.4", 0, true},    // the total full again
        {0, "10.0.0.5", 0, false},     // the table full, and 10.0.0.1 still has replies to its account
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.source);
        now += step.advanceMs * kMs;
        admitted(step.source, step.admits);
        const size_t sources = limiter->sourceCount();
        for (int ask = 0; ask < 100; ++ask)
            ASSERT_EQ(limiter->wouldAdmit(step.source), step.expected);
        EXPECT_EQ(limiter->sourceCount(), sources);
        EXPECT_EQ(limiter->admit(step.source), step.expected);
    }
}

TEST_F(ReplyRateLimiter_Test, SourceTableForgetsTheSourceAnsweredLongestAgoOnceItsBucketIsFull)
{
    ReplyRateLimiter::Limits limits;
    limits.total = {100'000, 100'000};
    limits.maxSources = 8;
    build(limits);
    EXPECT_EQ(admitted("10.0.0.1", 20), 20);

    // A flood of new sources fills the table; the eighth new one has to wait until the source
    // answered longest ago has its bucket full again: forgotten earlier, it would get its burst
    // once more.
    now += 100 * kMs;
    for (int host = 2; host <= 8; ++host)
        EXPECT_TRUE(limiter->admit("10.0.1." + std::to_string(host)));
    EXPECT_FALSE(limiter->admit("10.0.2.1"));
    EXPECT_EQ(limiter->sourceCount(), 8u);

    // One of the seven asks again; at 1 s 10.0.0.1 is full again, and it and the other six
    // make room for newcomers.
    now += 850 * kMs;
    EXPECT_EQ(admitted("10.0.1.2", 20), 20);
    now += 50 * kMs;
    for (int host = 1; host <= 7; ++host)
        EXPECT_TRUE(limiter->admit("10.0.3." + std::to_string(host))) << host;
    EXPECT_EQ(limiter->sourceCount(), 8u);
    // The one that asked again is remembered, with its bucket: one reply back in 50 ms.
    EXPECT_FALSE(limiter->admit("10.0.3.8"));
    EXPECT_EQ(admitted("10.0.1.2", 5), 1);
}

// Requests from ever new sources (forged, say) are answered at most at the total rate and
// only beyond the kept replies: a tool answered before keeps its answers.
TEST_F(ReplyRateLimiter_Test, ForgedNewSourcesCannotStarveAKnownSource)
{
    struct Case {
        uint32_t floodPerSecond;
        uint64_t askEveryMs;
        int seconds;
    };
    const Case cases[] = {
        {200, 500, 10},
        {5'000, 500, 10},
        {20'000, 500, 10},
        {5'000, 5'000, 30},  // asks seldom, and is still remembered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.floodPerSecond) + "/s, the tool every " + std::to_string(c.askEveryMs) + " ms");
        now = 5'000 * kMs;
        build();
        ASSERT_TRUE(limiter->admit("127.0.0.1"));  // the tool found the node

        const uint64_t floodGapUs = 1'000'000 / c.floodPerSecond;
        const uint64_t end = now + static_cast<uint64_t>(c.seconds) * 1'000 * kMs;
        uint64_t nextAsk = now + c.askEveryMs * kMs;
        uint32_t forged = 0;
        int asked = 0;
        int answered = 0;
        int floodAnswered = 0;
        for (; now < end; now += floodGapUs) {
            ++forged;
            const std::string source = "10." + std::to_string(forged >> 16 & 0xFF) + "." +
                                       std::to_string(forged >> 8 & 0xFF) + "." + std::to_string(forged & 0xFF);
            floodAnswered += limiter->admit(source) ? 1 : 0;
            if (now >= nextAsk) {
                ++asked;
                answered += limiter->admit("127.0.0.1") ? 1 : 0;
                nextAsk += c.askEveryMs * kMs;
            }
        }
        EXPECT_EQ(answered, asked);
        EXPECT_GT(asked, 0);
        // What goes out stays within the total: its burst and its rate.
        EXPECT_LE(floodAnswered + answered, 100 + 100 * c.seconds + 1);
        EXPECT_LE(limiter->sourceCount(), 1024u);
    }
}

// Known sources that ask as fast as their own bucket lets them, beside tools that found the node
// and ask twice a second. While they contest the total, the busy ones get as much as each other:
// what the tools leave of the total rate, in equal parts; the tools are answered every time,
// and so is a tool not yet known beside a dozen of them. While they do not, each gets its whole
// rate. Nobody gets more than its own bound, nor all of them more than the total's, and asking
// foretells every admission.
TEST_F(ReplyRateLimiter_Test, BusySourcesShareTheTotalAndSpareTheOthers)
{
    struct Case {
        int busy;
        int tools;
        bool newToolAnswered;  // a tool not known before, asking from the fifth second on
    };
    const Case cases[] = {
        {6, 1, true}, {12, 1, true}, {36, 1, false}, {12, 0, true}, {1, 10, true}, {3, 10, true},
    };
    constexpr int kSeconds = 30;
    constexpr int kSteadyFrom = 10;  // the seconds after which the busy ones have settled
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.busy) + " busy sources, " + std::to_string(c.tools) + " tools");
        now = 5'000 * kMs;
        build();
        std::vector<std::string> busy;
        for (int i = 0; i < c.busy; ++i)
            busy.push_back("10.0.1." + std::to_string(i + 1));
        std::vector<std::string> tools;
        for (int i = 0; i < c.tools; ++i) {
            tools.push_back("127.0.0." + std::to_string(i + 1));
            ASSERT_TRUE(limiter->admit(tools.back()));  // it found the node
        }
        now += 1'000 * kMs;

        int answers = 0;
        std::vector<int> busyAnswers(busy.size());
        std::vector<int> steadyAnswers(busy.size());
        int toolAsks = 0;
        int toolAnswers = 0;
        int newToolAsks = 0;
        int newToolAnswers = 0;
        const auto ask = [&](const std::string& source) {
            const bool foretold = limiter->wouldAdmit(source);
            const bool admitted = limiter->admit(source);
            EXPECT_EQ(foretold, admitted) << source;
            answers += admitted ? 1 : 0;
            return admitted;
        };
        for (int ms = 0; ms < kSeconds * 1'000; ++ms, now += kMs) {
            for (size_t i = 0; i < busy.size(); ++i) {
                if (ms % 50 != static_cast<int>(i * 50 / busy.size()) || !ask(busy[i]))
                    continue;
                ++busyAnswers[i];
                steadyAnswers[i] += ms >= kSteadyFrom * 1'000 ? 1 : 0;
            }
            for (size_t i = 0; i < tools.size(); ++i) {
                if (ms % 500 == static_cast<int>(7 + i * 500 / tools.size()) % 500) {
                    ++toolAsks;
                    toolAnswers += ask(tools[i]) ? 1 : 0;
                }
            }
            if (ms >= 5'000 && ms % 500 == 250) {
                ++newToolAsks;
                newToolAnswers += ask("192.0.2.1") ? 1 : 0;
            }
            if (ms % 1'000 == 999) {
                const int seconds = ms / 1'000 + 1;
                ASSERT_LE(answers, 100 + 100 * seconds) << "within " << seconds << " s";
                for (const int one : busyAnswers)
                    ASSERT_LE(one, 20 + 20 * seconds) << "within " << seconds << " s";
            }
        }
        EXPECT_EQ(toolAnswers, toolAsks);
        if (c.newToolAnswered) {
            EXPECT_EQ(newToolAnswers, newToolAsks);
        }

        const double steadySeconds = kSeconds - kSteadyFrom;
        // What the others ask for, twice a second each, and what that leaves.
        const int others = 2 * c.tools + (c.newToolAnswered ? 2 : 0);
        const bool contested = 20 * c.busy + others > 100;
        const double part = contested ? (100.0 - others) / c.busy : 20.0;
        for (size_t i = 0; i < busy.size(); ++i) {
            SCOPED_TRACE(busy[i]);
            const double rate = steadyAnswers[i] / steadySeconds;
            EXPECT_LE(rate, contested ? 1.1 * part : part);
            EXPECT_GE(rate, contested ? 0.9 * part : part - 0.05);
        }
    }
}

TEST(ReplyRateLimiter_Clock, DefaultRunsOnTheSystemClock)
{
    ReplyRateLimiter limiter;
    int admits = 0;
    for (int i = 0; i < 25; ++i)
        admits += limiter.admit("192.0.2.1") ? 1 : 0;
    // The burst, and one more for each interval the loop took.
    EXPECT_GE(admits, 20);
    EXPECT_LT(admits, 25);
}

// Senders choose the sources. Addresses that libstdc++'s unkeyed hash puts into one bucket of
// the full table cost a lookup, an admission and an eviction about what plain addresses cost;
// under that hash each was a walk through a thousand sources, some fifty times as much.
TEST(ReplyRateLimiterCost, SourcesOfOneStdHashBucketCostWhatOthersDo)
{
    constexpr size_t kSources = 1024;
    const size_t buckets = qn_testing::bucketsHolding(kSources);
    const std::vector<std::string> colliding = qn_testing::addressesOfOneStdHashBucket(2 * kSources, buckets);
    const std::vector<std::string> plain = qn_testing::plainAddresses(2 * kSources);
    ASSERT_EQ(colliding.size(), 2 * kSources);
    {
        // What the addresses are: one bucket of a table under the unkeyed hash.
        std::unordered_set<std::string_view> unkeyed(colliding.begin(), colliding.begin() + kSources);
        ASSERT_EQ(unkeyed.bucket_count(), buckets);
        EXPECT_EQ(unkeyed.bucket_size(unkeyed.bucket(colliding.front())), kSources);
    }

    const auto cost = [](const std::vector<std::string>& sources) {
        size_t admitted = 0;
        const double cpu = qn_testing::leastCpuSeconds(
            [&] {
                uint64_t now = 0;
                ReplyRateLimiter::Limits limits;
                limits.maxSources = kSources;
                ReplyRateLimiter limiter(limits, [&now] { return now; });
                admitted = 0;
                // The first half fills the table, is looked up again and again, and each source of
                // the second half takes the place of the one answered longest ago. A second apart,
                // every request is admitted.
                for (size_t n = 0; n < kSources; ++n) {
                    now += 1'000'000;
                    admitted += limiter.admit(sources[n]) ? 1 : 0;
                }
                for (int round = 0; round < 8; ++round)
                    for (size_t n = 0; n < kSources; ++n)
                        admitted += limiter.wouldAdmit(sources[n]) ? 1 : 0;
                for (size_t n = kSources; n < sources.size(); ++n) {
                    now += 1'000'000;
                    admitted += limiter.admit(sources[n]) ? 1 : 0;
                }
            },
            1);
        EXPECT_EQ(admitted, 10 * kSources);
        return cpu;
    };
    const double plainCpu = cost(plain);
    const double collidingCpu = cost(colliding);
    EXPECT_LT(collidingCpu, 8 * plainCpu) << "plain " << plainCpu << " s, colliding " << collidingCpu << " s";
}

} // namespace reply_rate_limiter_test
