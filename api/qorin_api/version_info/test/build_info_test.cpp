#include "qorin_api/version_info/build_info.h"

#include <gtest/gtest.h>

#include <string>

namespace build_info_test {

// 'd' stands for a digit, 'x' for a lower-case hexadecimal digit, '+' repeats the one before.
bool hasShape(const std::string& text, const std::string& shape)
{
    auto fits = [](char c, char s) {
        if (s == 'd')
            return c >= '0' && c <= '9';
        if (s == 'x')
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        return c == s;
    };
    size_t t = 0;
    for (size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == '+') {
            while (t < text.size() && fits(text[t], shape[i - 1]))
                ++t;
            continue;
        }
        if (t >= text.size() || !fits(text[t], shape[i]))
            return false;
        ++t;
    }
    return t == text.size();
}

TEST(BuildInfo, TextsComeFromTheBuild)
{
    const version_info::BuildInfo& info = version_info::buildInfo();
    EXPECT_TRUE(hasShape(info.version, "d+.d+.d+")) << info.version;
    EXPECT_TRUE(hasShape(info.buildDate, "dddd-dd-dd")) << info.buildDate;
    EXPECT_TRUE(hasShape(info.buildTime, "dd:dd:dd")) << info.buildTime;
    // revision and changeset are known together or not at all
    const std::string revision = info.revision;
    const std::string changeset = info.changeset;
    EXPECT_EQ(revision.empty(), changeset.empty());
    if (!revision.empty()) {
        EXPECT_TRUE(hasShape(revision, "d+")) << revision;
        EXPECT_TRUE(hasShape(changeset, "xxxxxxxxxxxx")) << changeset;
    }
    EXPECT_NE(info.configuration, nullptr);
    EXPECT_NE(info.buildHost, nullptr);
    EXPECT_EQ(&info, &version_info::buildInfo());
}

} // namespace build_info_test
