// One value set on every channel of a kind of the default configuration's simulated boards,
// through the exported interface: the set answers what its channels answer one at a time, for a
// good value, one at the bound of what the property's kind can be, one past it and the longest a
// setter takes; and a long value costs the channels together what it costs one of them.

#include "started_driver.h"
#include "exported_text.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_descriptor.h"
#include "qorin_api/top_level_api/parameters/param_text/setter_value_check.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "testing/cpu_scaling.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fanned_out_value_public_path_test {

using driver_test::setText;

// The text padded with blanks to `bytes`.
std::string padded(const std::string& text, size_t bytes)
{
    return text + std::string(bytes - text.size(), ' ');
}

// As the text call folds its channels' answers: the first error, else the latest warning.
int32_t fold(const std::vector<int32_t>& answers)
{
    int32_t folded = 0;
    for (const int32_t answer : answers)
        if (answer != 0 && folded <= 0)
            folded = answer;
    return folded;
}

class FannedOutValue : public driver_test::StartedDriver {
protected:
    const std::string longest_ = std::string(kMaxSetterValueBytes, '7');
};

// Board 0 has channels of these kinds; the items read a range, quantities, words and numbers,
// through the steps of the frame and hand-written setters.
TEST_F(FannedOutValue, AnswersWhatItsChannelsAnswerOneAtATime)
{
    const QorinChannelCounts& counts = deviceRecord(0)->m_channel_counts;
    const struct {
        const char* keyword;
        int32_t channels;
        const char* item;
        const char* good;
    } cases[] = {
        {"AI", counts.ai, "Range", "10 V"},
        {"AI", counts.ai, "Excitation", "5 V"},
        {"AI", counts.ai, "Used", "True"},
        {"CNT", counts.cnt, "threshold", "1 V"},
        {"boardcnt", counts.boardCnt, "threshold", "1 V"},
        {"discret", counts.dio, "Direction", "Input"},
        {"discret", counts.dio, "SampleRateDivider", "1"},
        {"uart", counts.uart, "BaudRate", "9600"},
        {"aref", counts.aref, "value", "1 V"},
    };
    for (const auto& c : cases) {
        ASSERT_GT(c.channels, 0) << c.keyword;
        const std::string every = fmt::format("BoardID0/{}all", c.keyword);
        const struct {
            const char* what;
            std::string value;
        } values[] = {
            {"good", c.good},
            {"at the bound", padded(c.good, prop::kLongestScalarText)},
            {"past the bound", padded(c.good, prop::kLongestScalarText + 1)},
            {"the longest", longest_},
        };
        std::vector<int32_t> folded;
        for (const auto& v : values) {
            SCOPED_TRACE(fmt::format("{} {} {}", every, c.item, v.what));
            // The first set leaves every channel as the value makes it; the ones after it meet
            // the same channels.
            setText(every, c.item, v.value);
            std::vector<int32_t> answers;
            for (int32_t channel = 0; channel < c.channels; ++channel)
                answers.push_back(setText(fmt::format("BoardID0/{}{}", c.keyword, channel), c.item, v.value));
            folded.push_back(fold(answers));
            EXPECT_EQ(setText(every, c.item, v.value), folded.back());
        }
        EXPECT_EQ(folded[2], folded[3]) << every << " " << c.item << ": a value past the bound, whatever its length";
    }
}

// The set on every channel reads a long value once and then costs each channel what a short
// one does: the longest value costs it at most a few times what it costs one channel plus what
// a value at the bound costs every channel. Sixteen leaves room for a loaded machine; a fan-out
// that read the value once per channel costs some forty times more on the node's 176 channels.
TEST_F(FannedOutValue, ALongValueCostsEveryChannelWhatItCostsOne)
{
    constexpr double kBound = 16;
    const struct {
        const char* every;
        const char* item;
        const char* good;
    } cases[] = {
        {"BoardIDAll/AIAll", "Range", "10 V"},
        {"BoardIDAll/AIAll", "Excitation", "5 V"},
        {"BoardIDAll/channelall", "Range", "10 V"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.every, c.item));
        const std::string atBound = padded(c.good, prop::kLongestScalarText);
        const double one = qn_testing::leastCpuSeconds([&] { setText("BoardID0/AI0", c.item, longest_); }, 1);
        const double channels = qn_testing::leastCpuSeconds([&] { setText(c.every, c.item, atBound); }, 1);
        const double fanned = qn_testing::leastCpuSeconds([&] { setText(c.every, c.item, longest_); }, 1);
        EXPECT_LT(fanned, kBound * (one + channels))
            << "one channel " << one << " s, every channel at the bound " << channels << " s, every channel "
            << fanned << " s";
    }
}

} // namespace fanned_out_value_public_path_test
