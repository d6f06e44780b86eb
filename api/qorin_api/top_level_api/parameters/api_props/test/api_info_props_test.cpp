/*
 * Checks the text properties of the targets "driver/api", "System" and "driver/sys" by setting and
 * reading them through InternalSetParamStruct_str and InternalGetParamStruct_str. The ApiProps
 * fixture installs the property tables and gives each test a fresh configuration, an empty device
 * table and a log environment of its own. Most reads go through get(), which checks the result
 * code and hands back the text. The log tests set a word, number or file name, then compare the
 * read-back with the log library's state or the stored configuration. Several case tables run in
 * order on shared state, so a refused row expects what the last accepted row left.
 */
#include "qorin_api/top_level_api/parameters/api_props/api_info_props.h"

#include "api_props_fixture.h"
#include "qorin_api/log/log_settings.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace api_info_props_test {

using ApiInfoProps = ApiProps;

// Starts each read from an empty text, so a call that writes nothing gives "". A wrong result code
// is recorded without ending the test, and the text is returned in either case, so callers can
// compare both.
std::string get(const std::string& target, const std::string& item, int32_t expected = 0)
{
    std::string out;
    EXPECT_EQ(InternalGetParamStruct_str(target, item, out), expected) << target << " " << item;
    return out;
}

TEST_F(ApiInfoProps, AnswersTheVersionTexts)
{
    const VersionInfo& info = versionInfo();
    // Item names match in any case, and so do targets, as "Driver/API" below shows.
    for (const char* item : {"VERSION", "Version", "version"})
        EXPECT_EQ(get("driver/api", item), info.version);
    EXPECT_EQ(get("Driver/API", "versionex"),
              fmt::format("{} ({} [{}]) -{}", info.version, info.revision, info.revisionLetter, info.buildDate));
    EXPECT_TRUE(log_test::hasShape(info.buildDate, "dddd-dd-dd dd:dd")) << info.buildDate;
    EXPECT_EQ(info.revisionLetter.size(), 1u);
    EXPECT_EQ(get("driver/api", "versionrevision"), fmt::format("{} [{}]", info.revision, info.revisionLetter));
    // The blank after the hash is part of the answer; trimming it would break the comparison.
    EXPECT_EQ(get("driver/api", "comment"), fmt::format("Revision: {} Hash: {} ", info.revision, info.hash));
    EXPECT_EQ(get("driver/api", "buildtype"), info.buildType);
    EXPECT_EQ(get("driver/api", "builddate"), info.buildDate);

    // The property name belongs in the item; the read-only rows refuse a set.
    get("driver/api/version", "", ERR_TARGET_UNKNOWN);
    get("driver/api", "nothing", ERR_TARGET_UNKNOWN);
    // A set on a read-only property answers ERR_INTERNAL_ERROR, which tells it apart from an
    // unknown name with its ERR_TARGET_UNKNOWN.
    EXPECT_EQ(InternalSetParamStruct_str("driver/api", "version", "9"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(InternalSetParamStruct_str("System", "BoardCount", "9"), ERR_INTERNAL_ERROR);
}

TEST_F(ApiInfoProps, CountsBoardsAndEnclosures)
{
    EXPECT_EQ(get("System", "BoardCount"), "0");
    // The count is taken from the device table at the time of the read: the same property goes
    // from "0" to "3" with no new registration.
    deviceTable().count = 3;
    EXPECT_EQ(get("system", "boardcount"), "3");
    // Without an enclosure manager the read fails and leaves the text empty; it does not answer
    // "0".
    EXPECT_EQ(get("System", "EnclosureCount", ERR_INTERNAL_ERROR), "");
    QorinEnclosureMgr::CreateInstance()->setEnclosureCount(2);
    EXPECT_EQ(get("System", "EnclosureCount"), "2");
    // The fixture does not remove the enclosure manager, so the test does; otherwise the count of
    // 2 would outlive it.
    QorinEnclosureMgr::DestroyInstance();
    get("System/BoardCount", "", ERR_TARGET_UNKNOWN);
}

TEST_F(ApiInfoProps, DriverVersionNeedsAnOpenBoard)
{
    // The text is filled beforehand to show that a result of 0 does not mean a version was
    // written: with no open board the call succeeds and leaves the caller's text alone.
    std::string out = "caller's text";
    EXPECT_EQ(InternalGetParamStruct_str("driver/sys", "version", out), 0);
    EXPECT_EQ(out, "caller's text");
    deviceTable().count = 1; // board 0 present but not open
    EXPECT_EQ(InternalGetParamStruct_str("driver/sys", "version", out), 0);
    EXPECT_EQ(out, "caller's text");
}

TEST_F(ApiInfoProps, LogWordsAreAppliedAndStored)
{
    // Here level is the log level in force after the call. Rows depend on their order: the two
    // refused words expect 256 because "LogOff" set it just before. Words such as "append" and
    // "crashsafe" are taken by "loglevel" too, giving levels 0 and 2.
    const struct {
        const char* item;
        const char* word;
        int32_t result;
        int level;
    } cases[] = {
        {"LOGLEVEL", "logcommand", 0, 5},
        {"loglevel", "LogKernelCalls", 0, 2},
        {"loglevel", "append", 0, 0},
        {"loglevel", "crashsafe", 0, 2},
        {"loglevel", "failsafe", 0, 256},
        {"loglevel", "LogOff", 0, 256},
        {"loglevel", "", ERR_PARAM_INVALID, 256},
        {"loglevel", "verbose", ERR_PARAM_INVALID, 256},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InternalSetParamStruct_str("driver/api", c.item, c.word), c.result) << c.word;
        EXPECT_EQ(uni::log::logLevel(), c.level) << c.word;
    }
    // The configuration keeps the last accepted word; the refused "" and "verbose" after it were
    // not stored.
    EXPECT_EQ(QorinConfig::instance().getString("log/level"), "LogOff");
    EXPECT_EQ(get("driver/api", "loglevel"), "LogOff");
    // Setting the level directly goes round the property. Levels 0 and 255 have no word, so the
    // read succeeds with an empty text, while 6 reads as "LogOnWarning".
    uni::log::setLogLevel(0);
    EXPECT_EQ(get("driver/api", "loglevel"), "");
    uni::log::setLogLevel(255);
    EXPECT_EQ(get("driver/api", "loglevel"), "");
    uni::log::setLogLevel(6);
    EXPECT_EQ(get("driver/api", "loglevel"), "LogOnWarning");

    // The same word "append" that "loglevel" accepts is refused here, and the type stays "normal".
    EXPECT_EQ(InternalSetParamStruct_str("driver/api", "logtype", "append"), ERR_PARAM_INVALID);
    EXPECT_EQ(get("driver/api", "logtype"), "normal");
    EXPECT_EQ(InternalSetParamStruct_str("driver/api", "logtype", "CrashSafe"), 0);
    // The read gives the property's own lower-case word, while the configuration keeps the
    // spelling that was set, "CrashSafe".
    EXPECT_EQ(get("driver/api", "logtype"), "crashsafe");
    EXPECT_EQ(QorinConfig::instance().getString("log/type"), "CrashSafe");

    EXPECT_EQ(InternalSetParamStruct_str("driver/api", "logappend", "overwrite"), 0);
    EXPECT_EQ(get("driver/api", "logappend"), "overwrite");
    // A refused word changes neither the value read back nor the stored one.
    EXPECT_EQ(InternalSetParamStruct_str("driver/api", "logappend", "LogOff"), ERR_PARAM_INVALID);
    EXPECT_EQ(get("driver/api", "logappend"), "overwrite");
    EXPECT_EQ(QorinConfig::instance().getString("log/write_mode"), "overwrite");
}

TEST_F(ApiInfoProps, RotationSizesTakeWholeUnsignedNumbers)
{
    // Here stored is the text read back after the row's set. The third row sets 2^64-1, the
    // largest value taken; every later row is refused and must still read that number, so new
    // accepted rows belong before it. "007" reads back as "7" because the number is kept, not its
    // text.
    const struct {
        const char* value;
        int32_t result;
        const char* stored;
    } cases[] = {
        {"1048576", 0, "1048576"},
        {"007", 0, "7"},
        {"18446744073709551615", 0, "18446744073709551615"},
        {"18446744073709551616", ERR_PARAM_INVALID, "18446744073709551615"},
        {"+5", ERR_PARAM_INVALID, "18446744073709551615"},
        {"5 ", ERR_PARAM_INVALID, "18446744073709551615"},
        {"5MB", ERR_PARAM_INVALID, "18446744073709551615"},
        {"", ERR_PARAM_INVALID, "18446744073709551615"},
    };
    for (const char* item : {"logfilerotationsize", "CmdLogFileRotationSize"}) {
        for (const auto& c : cases) {
            EXPECT_EQ(InternalSetParamStruct_str("driver/api", item, c.value), c.result) << item << " " << c.value;
            EXPECT_EQ(get("driver/api", item), c.stored) << item << " " << c.value;
        }
    }
    // Both limits still hold the last accepted value, which shows that each property reaches its
    // own limit in the log library and that no refused row changed it.
    EXPECT_EQ(uni::log::devLogLimit(), UINT64_MAX);
    EXPECT_EQ(uni::log::cmdLogLimit(), UINT64_MAX);
}

TEST_F(ApiInfoProps, LogFilesTakePlainNamesInTheLogDirectory)
{
    EXPECT_EQ(InternalSetParamStruct_str("driver/api", "logfilelocation", "dev.log"), 0);
    EXPECT_EQ(InternalSetParamStruct_str("driver/api", "cmdlogfilelocation", "cmd.log"), 0);
    // A plain name is set, but the read answers the full path inside the log directory.
    const std::string dev = (env_.logDirectory() / "dev.log").string();
    const std::string cmd = (env_.logDirectory() / "cmd.log").string();
    EXPECT_EQ(get("driver/api", "logfilelocation"), dev);
    EXPECT_EQ(get("driver/api", "cmdlogfilelocation"), cmd);

    // The names "." and ".." hold no separator, yet they are refused as well, since neither names
    // a file.
    for (const char* refused : {"/tmp/x.log", "../x.log", "sub/x.log", ".", ".."}) {
        EXPECT_EQ(InternalSetParamStruct_str("driver/api", "logfilelocation", refused), ERR_PARAM_INVALID) << refused;
        EXPECT_EQ(InternalSetParamStruct_str("driver/api", "cmdlogfilelocation", refused), ERR_PARAM_INVALID) << refused;
    }
    EXPECT_EQ(get("driver/api", "logfilelocation"), dev);
    EXPECT_EQ(get("driver/api", "cmdlogfilelocation"), cmd);

    // Empty: the generated name, in the log directory.
    EXPECT_EQ(InternalSetParamStruct_str("driver/api", "logfilelocation", ""), 0);
    const std::string generated = get("driver/api", "logfilelocation");
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // path begins with the log directory.
    EXPECT_EQ(generated.rfind(env_.logDirectory().string() + "/", 0), 0u) << generated;
    EXPECT_NE(generated, dev);
}

// A read gives the log file's full path, which a program that saves the setting sets back later:
// a path of a file directly in the log folder is taken as its plain name, the automatic name
// included; a path anywhere else is refused and the log stays.
TEST_F(ApiInfoProps, LogFilesTakeBackThePathAReadGives)
{
    const std::filesystem::path folder = env_.logDirectory();
    const std::filesystem::path other = env_.dir.path() / "elsewhere";
    // These folders exist, so the refusals below cannot come from a missing directory.
    std::filesystem::create_directories(folder / "sub");
    std::filesystem::create_directories(other);
    // The second path leads back to the log folder through "..", but its parent as written is not
    // that folder, so it is refused. The folder itself, with or without the final slash, names no
    // file in it.
    const std::string refused[] = {
        (folder / "sub" / "saved.log").string(),
        (folder / "sub" / ".." / "saved.log").string(),
        (folder.parent_path() / "saved.log").string(),
        (other / "saved.log").string(),
        folder.string() + "/",
        folder.string(),
        "LogFiles/saved.log",
    };
    for (const char* item : {"logfilelocation", "cmdlogfilelocation"}) {
        SCOPED_TRACE(item);
        // The first setting is a plain name, the second asks for the generated one; the path read
        // back must be accepted for both.
        for (const char* setting : {"saved.log", ""}) {
            ASSERT_EQ(InternalSetParamStruct_str("driver/api", item, setting), 0);
            const std::string saved = get("driver/api", item);
            ASSERT_EQ(std::filesystem::path(saved).parent_path(), folder);
            // Moving to another file first makes the next set a real change; otherwise the read
            // after it would match even if the set did nothing.
            ASSERT_EQ(InternalSetParamStruct_str("driver/api", item, "other.log"), 0);
            EXPECT_EQ(InternalSetParamStruct_str("driver/api", item, saved), 0) << saved;
            EXPECT_EQ(get("driver/api", item), saved);
            for (const std::string& path : refused) {
                EXPECT_EQ(InternalSetParamStruct_str("driver/api", item, path), ERR_PARAM_INVALID) << path;
                // Read after every refusal, so a path that is refused but still switches the log
                // is caught at once.
                EXPECT_EQ(get("driver/api", item), saved);
            }
        }
    }
}

} // namespace api_info_props_test
