/*
 * Runs the loader against the real built library instead of the fake: it loads it, selects the
 * simulation mode, initialises the driver, opens board 0 and reads its properties as text, then
 * unloads. The steps build on each other, since every call goes through the hxcorEntryPoints table
 * that load fills and unload clears.
 */
#include "qorinet_api/server/src/hxcor_api_loader.h"
#include "qorinet_api/server/src/hxcor_entry_points.h"
#include "qorinet_api/server/src/test/library_directories.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace hxcor_api_library_test {

using qorinet_api::hxcorApiLoader;

TEST(HxcorApiLoaderLibrary, BindsTheBuiltLibraryAndStartsItsSimulatedDriver)
{
    // Declared before directories, which takes it as an argument, and so destroyed after it.
    qn_testing::TempDir dir;
    library_testing::ScopedLibraryDirectories directories(dir);

    // ASSERT rather than EXPECT: without a loaded library the calls below would go through null
    // pointers.
    ASSERT_EQ(hxcorApiLoader::load(QN_HXCOR_API_LIBRARY), 6);
    // Writable arrays, because the setter takes char* and a string literal does not convert to
    // that.
    char target[] = "driver/api/config/simulation";
    char item[] = "mode";
    char value[] = "SIMMODE_FORCE";
    EXPECT_EQ(hxcorEntryPoints.KaLoSetParamStruct_str(target, item, value), 0);
    int boards = 0;
    EXPECT_EQ(hxcorEntryPoints.KaLoDriverInit(&boards), 0);
    EXPECT_LT(boards, 0) << "simulated boards are counted negative";
    EXPECT_STREQ(hxcorEntryPoints.KaLoErrorConstantToString(100011), "ERR_FUNCTION_NOT_IMPLEMENTED (100011)");

    // What the node server reads of a board once it opened them all: its name, codes, place and
    // scan description.
    constexpr int kOpenBoardAll = 1104;
    EXPECT_EQ(hxcorEntryPoints.KaLoSetParam_i32(0, kOpenBoardAll, 0), 0);
    const auto text = [](const char* target, const char* item) {
        // Zero-filled, so a call that writes nothing yields an empty string.
        std::vector<char> buffer(65536, '\0');
        const int result =
            hxcorEntryPoints.KaLoGetParamStruct_str(target, item, buffer.data(), static_cast<uint32_t>(buffer.size()));
        return std::pair {result, std::string(buffer.data())};
    };
    EXPECT_EQ(text("BoardID0", "BoardName"), std::pair(0, std::string("QORIN-7324-dLV")));
    // Targets and items are spelled in differing case here, "BoardId0" beside "BoardID0", and both
    // must resolve.
    EXPECT_EQ(text("BoardId0", "basemodel"), std::pair(0, std::string("2000005")));
    EXPECT_EQ(text("BoardID0", "ChassisNo"), std::pair(0, std::string("0")));
    const auto [listed, properties] = text("BoardId0/BoardInfo", "boardproperties");
    EXPECT_EQ(listed, 0);
    // rfind from position 0 can only match at the start, so 0 means the text has this prefix and
    // npos that it has not.
    EXPECT_EQ(properties.rfind("<?xml", 0), 0U) << properties;
    const auto [described, description] = text("BoardId0", "scandescriptor_v3");
    EXPECT_EQ(described, 0);
    EXPECT_EQ(description.rfind("<?xml version=\"1.0\"?><ScanDescriptor><BoardId0><ScanDescription version=\"3\"", 0),
              0U)
        << description;
    // Unload de-initialises the driver.
    hxcorApiLoader::unload();
    EXPECT_EQ(hxcorApiLoader::interfaceLevel(), 0);
    EXPECT_EQ(hxcorEntryPoints.KaLoDriverInit, nullptr);
}

} // namespace hxcor_api_library_test
