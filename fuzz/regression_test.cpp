// Replays the committed inputs of every harness (its seeds and every input that once failed)
// through the same code libFuzzer runs, in the normal sanitized tree.

#include "fuzz_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fuzz_regression {

namespace fs = std::filesystem;

std::vector<uint8_t> readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzCorpus : public testing::TestWithParam<std::string> {};

TEST_P(FuzzCorpus, ReplaysEveryInput)
{
    const fuzz::Entry entry = fuzz::findTarget(GetParam());
    ASSERT_NE(entry, nullptr);
    const fs::path folder = fs::path(QN_FUZZ_CORPUS) / GetParam();
    ASSERT_TRUE(fs::is_directory(folder)) << folder;

    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(folder))
        if (item.is_regular_file())
            files.push_back(item.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no seeds in " << folder;

    for (const auto& file : files) {
        // A crash ends the program: the last name printed is the input that caused it.
        std::printf("replaying %s\n", file.filename().c_str());
        std::fflush(stdout);
        std::vector<uint8_t> bytes = readBytes(file);
        // The fuzzer never passes a null pointer, so neither does the replay.
        bytes.reserve(1);
        EXPECT_EQ(entry(bytes.data(), bytes.size()), 0) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Harnesses, FuzzCorpus, testing::ValuesIn(fuzz::targetNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace fuzz_regression
