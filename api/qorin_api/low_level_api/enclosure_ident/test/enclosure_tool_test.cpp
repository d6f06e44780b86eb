#include "qorin_api/low_level_api/enclosure_ident/enclosure_tool.h"

#include "testing/ignored_sigpipe.h"

#include <gtest/gtest.h>

namespace enclosure_tool_test {

// qorinet-srv, which loads the library, ignores SIGPIPE; the tool it runs does not.
TEST(EnclosureTool, TheToolGetsTheDefaultOfTheSigpipeItsDaemonIgnores)
{
    const qn_testing::ScopedIgnoredSigpipe likeTheDaemon;
    const std::optional<std::string> grep = findTool({"/usr/bin", "/bin"}, qn_testing::kPrintIgnoredSignals[0]);
    ASSERT_TRUE(grep);
    const ToolOutcome outcome =
        runToolReadingLine(*grep, {qn_testing::kPrintIgnoredSignals[1], qn_testing::kPrintIgnoredSignals[2]}, 200);
    ASSERT_TRUE(outcome.started);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(qn_testing::ignoresSigpipe(outcome.line), false) << outcome.line;
}

} // namespace enclosure_tool_test
