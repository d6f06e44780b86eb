#include "qorinet_api/server/src/hxcor_api_loader.h"
#include "qorinet_api/server/src/hxcor_entry_points.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace hxcor_api_loader_test {

using qorinet_api::hxcorApiLoader;

// The variants share one file name and differ in their directory: "full" gives
// QN_FAKE_HXCOR_DIR/full/libhxcor_api_x64.so. That lets the same bare name be searched for in the
// tests of the second attempt.
std::string fakeLibrary(const std::string& variant)
{
    return std::string(QN_FAKE_HXCOR_DIR) + "/" + variant + "/libhxcor_api_x64.so";
}

// The fake's own control functions, reached through a second reference to the loaded object.
struct FakeControl {
    // Null when the library was not loaded at construction; the three function pointers then stay
    // null too, so a test checks loaded() before using them.
    void* handle = nullptr;
    const char* (*callLog)() = nullptr;
    void (*script)(const char*, int) = nullptr;
    void (*reset)() = nullptr;

    explicit FakeControl(const std::string& path)
    {
        // RTLD_NOLOAD opens nothing new: it returns a handle only if this very file is already in
        // the process, and adds a reference to it. The pointers found through it therefore act on
        // the same instance the loader bound, not on a second copy.
        handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (handle == nullptr)
            return;
        callLog = reinterpret_cast<const char* (*)()>(::dlsym(handle, "qnFakeCallLog"));
        script = reinterpret_cast<void (*)(const char*, int)>(::dlsym(handle, "qnFakeScript"));
        reset = reinterpret_cast<void (*)()>(::dlsym(handle, "qnFakeReset"));
        // Done on construction so that the log holds just the calls made afterwards; whatever the
        // load itself called is not part of the expected texts.
        reset();
    }
    // Until this releases the extra reference, the library stays mapped even after
    // hxcorApiLoader::unload(), which is what lets a test read the call log after the unload.
    ~FakeControl()
    {
        if (handle != nullptr)
            ::dlclose(handle);
    }
    bool loaded() const { return handle != nullptr; }
};

class HxcorApiLoaderTest : public ::testing::Test {
protected:
    // Also runs when an ASSERT ends a test early. Without it the next load would return the level
    // left behind instead of opening its own variant.
    void TearDown() override { hxcorApiLoader::unload(); }
};

// How many of the 39 entry points are bound, counted through the table's layout.
int boundCount()
{
    // Reading the table as an array holds only while it is nothing but 39 pointer-sized slots. A
    // new entry point stops the build here, and the loop bound and the expected counts have to
    // change with it.
    static_assert(sizeof(HxcorEntryPoints) == 39 * sizeof(void*));
    const auto* slots = reinterpret_cast<void* const*>(&hxcorEntryPoints);
    int count = 0;
    for (int i = 0; i < 39; ++i)
        count += slots[i] != nullptr ? 1 : 0;
    return count;
}

// Counts without overlap, as the search resumes behind each hit: "a\nb\n" holds "\n" 2 times. The
// part must not be empty, or the search would stay at the same place forever.
size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// One library variant with the level load must return and the number of non-null slots it must
// leave in the table.
struct LevelCase {
    const char* variant;
    int level;
    int bound;
};

TEST_F(HxcorApiLoaderTest, LevelFollowsTheFirstMissingOptionalGroup)
{
    const LevelCase cases[] = {
        {"full", 6, 39},
        // Only KaLoReadCANNg is missing: everything else stays bound.
        {"no_readcanng", 5, 38},
        // The later optional exports exist but are not looked up.
        {"no_xmllen", 1, 31},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.variant);
        EXPECT_EQ(hxcorApiLoader::load(fakeLibrary(c.variant).c_str()), c.level);
        EXPECT_EQ(hxcorApiLoader::interfaceLevel(), c.level);
        EXPECT_EQ(boundCount(), c.bound);
        // Needed inside the loop: with a library still loaded, the next load would hand back this
        // case's level. The zero count after it shows that optional slots are cleared along with
        // the core ones.
        hxcorApiLoader::unload();
        EXPECT_EQ(boundCount(), 0);
    }
}

TEST_F(HxcorApiLoaderTest, LevelOneLeavesLaterOptionalExportsEmpty)
{
    // An ASSERT, since the slots below say nothing about level 1 if another level was reached. The
    // first name is bound at this level; the second is the missing export, and the last two belong
    // to later groups.
    ASSERT_EQ(hxcorApiLoader::load(fakeLibrary("no_xmllen").c_str()), 1);
    EXPECT_NE(hxcorEntryPoints.KaLoErrorConstantToString, nullptr);
    EXPECT_EQ(hxcorEntryPoints.KaLoGetParamXML_strLEN, nullptr);
    EXPECT_EQ(hxcorEntryPoints.KaLoFreeFramesCAN, nullptr);
    EXPECT_EQ(hxcorEntryPoints.KaLoReadCANNg, nullptr);
}

TEST_F(HxcorApiLoaderTest, MissingCoreExportsFailTheLoadAndAreEachReported)
{
    ::testing::internal::CaptureStderr();
    // A missing core export makes the result 0, unlike a missing optional one, which just lowers
    // the level. The count of 0 afterwards shows that core exports which were found do not stay
    // bound.
    EXPECT_EQ(hxcorApiLoader::load(fakeLibrary("no_core").c_str()), 0);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(hxcorApiLoader::interfaceLevel(), 0);
    EXPECT_EQ(boundCount(), 0);
    // Exactly one mention of each name: the loader goes on after the first missing export, so a
    // single run reports both.
    EXPECT_EQ(occurrences(errors, "KaLoErrorConstantToString"), 1u) << errors;
    EXPECT_EQ(occurrences(errors, "KaLoOpenCAN"), 1u) << errors;
}

TEST_F(HxcorApiLoaderTest, SecondLoadReturnsTheStoredLevelEvenForAnotherFile)
{
    ASSERT_EQ(hxcorApiLoader::load(fakeLibrary("no_readcanng").c_str()), 5);
    EXPECT_EQ(hxcorApiLoader::load(fakeLibrary("full").c_str()), 5);
    // A path that cannot be opened still yields 5, so a load on top of a loaded library does not
    // depend on the file it is given.
    EXPECT_EQ(hxcorApiLoader::load("/nonexistent/libhxcor_api_x64.so"), 5);
    // Still the first library's table: it lacks KaLoReadCANNg, the full one has it.
    EXPECT_EQ(hxcorEntryPoints.KaLoReadCANNg, nullptr);
    EXPECT_NE(hxcorEntryPoints.KaLoWriteCANEx, nullptr);
}

TEST_F(HxcorApiLoaderTest, UnloadCallsDriverDeInitOnlyAfterALoad)
{
    // Nothing loaded: nothing is called, the table is only cleared.
    hxcorEntryPoints.KaLoDriverDeInit = []() -> int {
        // The planted function fails the test if it is reached, so the unload below proves both
        // halves: the slot is emptied and its function was not called.
        ADD_FAILURE() << "called without a load";
        return 0;
    };
    hxcorApiLoader::unload();
    EXPECT_EQ(hxcorEntryPoints.KaLoDriverDeInit, nullptr);

    const std::string path = fakeLibrary("full");
    ASSERT_EQ(hxcorApiLoader::load(path.c_str()), 6);
    FakeControl fake(path);
    ASSERT_TRUE(fake.loaded());
    // Puts a known entry into the log first, so that the expected text also proves the order: the
    // de-initialisation comes after the calls made through the table.
    EXPECT_EQ(hxcorEntryPoints.KaLoSetParam_i32(0, 5, 0), 0);
    hxcorApiLoader::unload();
    EXPECT_STREQ(fake.callLog(), "KaLoSetParam_i32;KaLoDriverDeInit;");
    hxcorApiLoader::unload();
    // The unchanged log shows that a second unload does not de-initialise again, which matters
    // because TearDown adds yet another one.
    EXPECT_STREQ(fake.callLog(), "KaLoSetParam_i32;KaLoDriverDeInit;");
}

TEST_F(HxcorApiLoaderTest, BoundEntryPointsReachTheLibrarysScriptedAnswers)
{
    const std::string path = fakeLibrary("full");
    ASSERT_EQ(hxcorApiLoader::load(path.c_str()), 6);
    FakeControl fake(path);
    ASSERT_TRUE(fake.loaded());
    fake.script("KaLoDriverInit", 0);
    // The return value and the output parameter are scripted apart: KaLoDriverInit answers 0 while
    // it writes -3 into boards, which started at 0. A negative count must come through unaltered.
    fake.script("boardCount", -3);
    fake.script("KaLoSetParam_i32", 100011);
    int boards = 0;
    EXPECT_EQ(hxcorEntryPoints.KaLoDriverInit(&boards), 0);
    EXPECT_EQ(boards, -3);
    EXPECT_EQ(hxcorEntryPoints.KaLoSetParam_i32(1, 2, 3), 100011);
    EXPECT_STREQ(fake.callLog(), "KaLoDriverInit;KaLoSetParam_i32;");
}

TEST_F(HxcorApiLoaderTest, LibraryBesideTheProgramIsFoundOnTheSecondAttempt)
{
    qn_testing::TempDir dir;
    // The program "lives" in the fake's directory.
    const std::filesystem::path link = dir / "exe";
    // The target need not exist, as a symbolic link can dangle; what counts is its directory, here
    // "beside", where the library is looked for on the second attempt.
    std::filesystem::create_symlink(std::string(QN_FAKE_HXCOR_DIR) + "/beside/program", link);

    ::testing::internal::CaptureStderr();
    // A name without a slash makes dlopen search the system's library paths, where the first
    // attempt is expected to fail; the second then goes to the directory the link points into.
    EXPECT_EQ(hxcorApiLoader::load("libhxcor_api_x64.so", link.c_str()), 6);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "") << "a failed first try is no news when the second succeeds";
    // Opens by full path with RTLD_NOLOAD, so a handle comes back only if this file is the one
    // already in the process. It counts as a reference of its own and is closed again below.
    void* beside = ::dlopen(fakeLibrary("beside").c_str(), RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_NE(beside, nullptr) << "the copy beside the program was the one loaded";
    if (beside != nullptr)
        ::dlclose(beside);
}

TEST_F(HxcorApiLoaderTest, NoSecondAttemptWithoutTheProgramLink)
{
    qn_testing::TempDir dir;
    ::testing::internal::CaptureStderr();
    // The link does not exist, so there is no program directory to derive and the result is that
    // of the first attempt alone.
    EXPECT_EQ(hxcorApiLoader::load("libhxcor_api_x64.so", (dir / "missing").c_str()), 0);
    const std::string firstOnly = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(hxcorApiLoader::interfaceLevel(), 0);
    // No second try: the first one's failure is the one printed.
    EXPECT_EQ(occurrences(firstOnly, "\n"), 1u) << firstOnly;
    EXPECT_NE(firstOnly.find("libhxcor_api_x64.so"), std::string::npos) << firstOnly;

    // A link whose directory does not hold the library: both errors are printed.
    const std::filesystem::path link = dir / "exe";
    // The target's directory is the temporary directory itself, which holds no library. Two lines
    // are expected, one for each attempt, and the directory's path in the text identifies the
    // second.
    std::filesystem::create_symlink(dir / "program", link);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(hxcorApiLoader::load("libhxcor_api_x64.so", link.c_str()), 0);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(errors, "\n"), 2u) << errors;
    EXPECT_NE(errors.find(dir.path().string()), std::string::npos) << errors;
}

// The library's own definitions win over ones the process already holds globally.
TEST_F(HxcorApiLoaderTest, DeepBindingPrefersTheLibrarysOwnSymbols)
{
    // Not every build opens with deep binding, and without it the global definition loaded below
    // could win, so the expectation would not apply.
    if ((hxcorApiLoader::openFlags() & RTLD_DEEPBIND) == 0)
        GTEST_SKIP() << "the sanitizer run-time refuses deep binding; this build opens without it";
    // Must come before the load: RTLD_GLOBAL puts the probe's symbols into the scope that later
    // libraries are resolved against, which creates the conflict this test needs.
    void* global = ::dlopen(fakeLibrary("probe").c_str(), RTLD_LAZY | RTLD_GLOBAL);
    ASSERT_NE(global, nullptr) << ::dlerror();
    const std::string path = fakeLibrary("full");
    ASSERT_EQ(hxcorApiLoader::load(path.c_str()), 6);
    FakeControl fake(path);
    const auto who = reinterpret_cast<int (*)()>(::dlsym(fake.handle, "qnFakeWhoAnswers"));
    ASSERT_NE(who, nullptr);
    // With RTLD_DEEPBIND the library's own scope is searched before the global one, so its own
    // definition answers, with 1, although the probe's was there first.
    EXPECT_EQ(who(), 1);
    hxcorApiLoader::unload();
    ::dlclose(global);
}

// Runs without the fixture because both functions are asked with nothing loaded and leave nothing
// to unload.
TEST(HxcorApiLoaderFlags, OpensLazilyUnderTheDefaultName)
{
    EXPECT_NE(hxcorApiLoader::openFlags() & RTLD_LAZY, 0);
    EXPECT_STREQ(hxcorApiLoader::defaultLibraryName(), "libhxcor_api_x64.so");
}

} // namespace hxcor_api_loader_test
