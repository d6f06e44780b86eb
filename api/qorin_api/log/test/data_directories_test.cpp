/*
 * Checks how the configuration, data, persistence and temporary directories are resolved from
 * environment variables, and what is created on the way. The tests run in a LogEnvironment whose
 * temporary directory stands in for the real locations: path() builds names below it, and
 * /etc/Zorvatek and /var/opt/Zorvatek are looked for below its root folder. Variables that a test
 * does not set itself come from that environment. Many tests change variables and files step by
 * step and resolve again, so later checks depend on the steps before them.
 */
#include "qorin_api/log/data_directories.h"

#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace data_directories_test {

using log_test::LogEnvironment;
namespace fs = std::filesystem;

class DataDirectories : public ::testing::Test {
protected:
    // With the usual mask of 022 a directory requested with 0777 would also come out as 0755. A
    // mask of 0 hides nothing, so the permission checks see the mode that was really asked for.
    // The mask belongs to the whole process, hence the restore in TearDown.
    void SetUp() override { previousMask = ::umask(0); }
    void TearDown() override { ::umask(previousMask); }

    std::string path(const std::string& below) const { return (env.dir.path() / below).string(); }
    // Leaves the system directories as the one remaining source, and those count only once they
    // exist below root.
    void unsetAll()
    {
        for (const char* name : {"ZORVATEK_QORIN_CONFIG_DIR", "ZORVATEK_HOME", "ZORVATEK_QORIN_LOG_DIR",
                                 "ZORVATEK_QORIN_SYSTEM_DIR", "ZORVATEK_QORIN_HWTEST_DIR",
                                 "ZORVATEK_QORIN_BACKUP_DIR", "ZORVATEK_PERSISTANCE", "HOME"})
            env.unset(name);
    }

    LogEnvironment env;
    mode_t previousMask = 0;
};

fs::perms permissions(const std::string& path)
{
    return fs::status(path).permissions();
}

TEST_F(DataDirectories, ConfigBaseChain)
{
    unsetAll();
    std::string out;
    EXPECT_EQ(uni::getConfigDirectory(out), ERROR_COULD_NOT_DETERMINE_CONFIG_PATH);
    EXPECT_EQ(out, "");
    // The argument is input as well as output: text in it on entry turns the error above into a
    // return of 0. Later steps clear it first so that a failure cannot hide behind old text.
    out = path("given");
    EXPECT_EQ(uni::getConfigDirectory(out), 0); // nothing available: the caller's text is kept
    EXPECT_EQ(out, path("given"));

    // From here each step adds a source that outranks those already present and removes none,
    // which proves the order: ZORVATEK_QORIN_CONFIG_DIR, ZORVATEK_HOME, /etc/Zorvatek, HOME. Below
    // HOME the name gains an extra Zorvatek level.
    env.set("HOME", path("home"));
    EXPECT_EQ(uni::configDirectoryCandidate(), path("home") + "/Zorvatek/Qorin");
    fs::create_directories(path("root/etc/Zorvatek"));
    EXPECT_EQ(uni::configDirectoryCandidate(), path("root/etc/Zorvatek") + "/Qorin");
    // The value is joined as plain text, so its trailing slash stays and the result holds two.
    env.set("ZORVATEK_HOME", path("zhome") + "/");
    EXPECT_EQ(uni::configDirectoryCandidate(), path("zhome") + "//Qorin");
    env.set("ZORVATEK_QORIN_CONFIG_DIR", "");
    EXPECT_EQ(uni::configDirectoryCandidate(), "/Qorin"); // set but empty counts as set
    env.set("ZORVATEK_QORIN_CONFIG_DIR", path("config"));
    EXPECT_EQ(uni::configDirectoryCandidate(), path("config") + "/Qorin");

    out.clear();
    EXPECT_EQ(uni::getConfigDirectory(out), 0);
    EXPECT_EQ(out, path("config") + "/Qorin");
    EXPECT_TRUE(fs::is_directory(out));
    EXPECT_EQ(permissions(out), fs::perms(0755)); // never writable by everyone
    // The missing parent is created too, and must get the same mode as the last directory.
    EXPECT_EQ(permissions(path("config")), fs::perms(0755));
}

TEST_F(DataDirectories, ExistingConfigBaseTakenAsItIs)
{
    env.dir.write("config/Qorin", "a regular file");
    // A mode other than 0755 shows that something already at the path is left alone: it is neither
    // replaced nor given new permissions.
    fs::permissions(path("config/Qorin"), fs::perms(0400));
    std::string out;
    EXPECT_EQ(uni::getConfigDirectory(out), 0);
    EXPECT_EQ(out, path("config/Qorin"));
    EXPECT_EQ(permissions(out), fs::perms(0400));

    // a base that cannot be created is not replaced by the next one
    env.set("ZORVATEK_QORIN_CONFIG_DIR", path("config/Qorin/below"));
    out.clear();
    EXPECT_EQ(uni::getConfigDirectory(out), ERROR_COULD_NOT_CREATE_PATH);
}

TEST_F(DataDirectories, DataDirectoryBelowTheVariable)
{
    // The four resolvers share one signature, so a table of function pointers covers them. Each
    // result is the directory from the resolver's own variable, then Qorin, then the folder of the
    // component.
    const std::pair<int32_t (*)(std::string&), std::string> cases[] = {
        {&uni::getLogDirectory, "log/Qorin/LogFiles"},
        {&uni::getSystemXmlDirectory, "system/Qorin/SystemXML"},
        {&uni::getHwTestDirectory, "hwtest/Qorin/HWTest_Results"},
        {&uni::getBackupDirectory, "backup/Qorin/Backup"},
    };
    for (const auto& [resolve, expected] : cases) {
        std::string out;
        EXPECT_EQ(resolve(out), 0);
        EXPECT_EQ(out, path(expected));
        EXPECT_TRUE(fs::is_directory(out));
        EXPECT_EQ(permissions(out), fs::perms(0755));
        EXPECT_TRUE(fs::is_empty(out)); // the probe is gone
    }
}

TEST_F(DataDirectories, CandidatesInOrder)
{
    env.set("ZORVATEK_QORIN_LOG_DIR", path("log") + "/");
    // This candidate is listed only if the directory exists; the start-up test below, which does
    // not create it, gets a message without it.
    fs::create_directories(path("root/var/opt/Zorvatek"));
    EXPECT_EQ(uni::dataDirectoryCandidates("/LogFiles", "ZORVATEK_QORIN_LOG_DIR"),
              (std::vector<std::string>{path("log") + "//Qorin/LogFiles", path("zhome") + "/Qorin/LogFiles",
                                        path("root/var/opt/Zorvatek") + "/Qorin/LogFiles",
                                        path("home") + "/Zorvatek/Qorin/LogFiles"}));
    env.set("ZORVATEK_QORIN_LOG_DIR", "");
    EXPECT_EQ(uni::dataDirectoryCandidates("/LogFiles", "ZORVATEK_QORIN_LOG_DIR").front(), "/Qorin/LogFiles");
}

TEST_F(DataDirectories, UnwritableCandidatesAreSkipped)
{
    // no directory can be made, nor a probe written, where a regular file stands in the path
    env.dir.write("log/Qorin", "a regular file");
    env.dir.write("zhome", "a regular file");
    std::string out;
    // The variable's directory and ZORVATEK_HOME are both blocked and /var/opt/Zorvatek was not
    // created, which leaves HOME.
    EXPECT_EQ(uni::getLogDirectory(out), 0);
    EXPECT_EQ(out, path("home") + "/Zorvatek/Qorin/LogFiles");

    // zhome is still a regular file from above, so blocking these two leaves no candidate for
    // SystemXML.
    env.dir.write("home/Zorvatek/Qorin/SystemXML", "a regular file");
    env.dir.write("system/Qorin/SystemXML", "a regular file");
    out.clear();
    EXPECT_EQ(uni::getSystemXmlDirectory(out), ERROR_COULD_NOT_DETERMINE_COMPONENT_PATH);
    EXPECT_EQ(out, "");
    // As with the configuration directory, text given by the caller is kept and the call returns
    // 0.
    out = "/base";
    EXPECT_EQ(uni::getSystemXmlDirectory(out), 0);
    EXPECT_EQ(out, "/base");
}

// A directory below a regular file can be made by nobody, root included.
TEST_F(DataDirectories, StartUpNamesTheDirectoryThatFailedAndWhy)
{
    std::string failure;
    std::vector<std::string> replaced;
    EXPECT_EQ(uni::resolveStartUpDirectories(failure, replaced), 0);
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(replaced.empty());
    EXPECT_TRUE(fs::is_directory(path("backup/Qorin/Backup"))) << "the last of them, backup, is made";

    env.dir.write("file", "a regular file");
    env.set("ZORVATEK_QORIN_CONFIG_DIR", path("file/config"));
    EXPECT_EQ(uni::resolveStartUpDirectories(failure, replaced), ERROR_COULD_NOT_CREATE_PATH);
    EXPECT_EQ(failure, "cannot create the configuration directory " + path("file/config") + "/Qorin: Not a directory");

    // The configuration has to resolve again, or start-up would stop there as it did above. Its
    // own variable outranks ZORVATEK_HOME and HOME, so breaking those two does not affect it.
    env.set("ZORVATEK_QORIN_CONFIG_DIR", path("config"));
    // Each variable points to a folder bearing its own name, so the message shows which value came
    // from which variable. Log and system directories still resolve through their own variables,
    // so HWTest_Results is the first to fail.
    for (const char* variable : {"ZORVATEK_QORIN_HWTEST_DIR", "ZORVATEK_HOME", "HOME"})
        env.set(variable, path("file/") + variable);
    EXPECT_EQ(uni::resolveStartUpDirectories(failure, replaced), ERROR_COULD_NOT_DETERMINE_COMPONENT_PATH);
    EXPECT_EQ(failure, "no writable directory for /HWTest_Results: " + path("file/ZORVATEK_QORIN_HWTEST_DIR") +
                           "/Qorin/HWTest_Results (ZORVATEK_QORIN_HWTEST_DIR): Not a directory; " +
                           path("file/ZORVATEK_HOME") + "/Qorin/HWTest_Results (ZORVATEK_HOME): Not a directory; " +
                           path("file/HOME") + "/Zorvatek/Qorin/HWTest_Results (HOME): Not a directory");

    // The exact comparison below also shows that failure is overwritten by each failing call, not
    // added to.
    unsetAll();
    EXPECT_EQ(uni::resolveStartUpDirectories(failure, replaced), ERROR_COULD_NOT_DETERMINE_CONFIG_PATH);
    EXPECT_EQ(failure, "no configuration directory: none of ZORVATEK_QORIN_CONFIG_DIR, ZORVATEK_HOME and HOME is set, "
                       "and " + path("root") + "/etc/Zorvatek does not exist");
}

TEST_F(DataDirectories, StartUpNamesADirectoryTakenInPlaceOfTheNamedOne)
{
    env.dir.write("file", "a regular file");
    env.set("ZORVATEK_QORIN_LOG_DIR", path("file/log"));
    // Writing this file also creates root/var/opt/Zorvatek, which makes it a candidate. LogFiles
    // can still be made beside it, while Backup is blocked and has to move on to HOME.
    env.dir.write("root/var/opt/Zorvatek/Qorin/Backup", "a regular file"); // no folder can be made there
    env.set("ZORVATEK_QORIN_BACKUP_DIR", path("file/backup"));
    env.unset("ZORVATEK_HOME");
    std::string failure;
    std::vector<std::string> replaced;
    // A replacement is no error: the call returns 0, and replaced is where the caller learns of
    // it, one entry per directory with each failed candidate and the one taken.
    ASSERT_EQ(uni::resolveStartUpDirectories(failure, replaced), 0) << failure;
    EXPECT_EQ(replaced,
              (std::vector<std::string> {
                  "no writable directory for /LogFiles: " + path("file/log") +
                      "/Qorin/LogFiles (ZORVATEK_QORIN_LOG_DIR): Not a directory; " + path("root/var/opt/Zorvatek") +
                      "/Qorin/LogFiles (/var/opt/Zorvatek) is taken instead",
                  "no writable directory for /Backup: " + path("file/backup") +
                      "/Qorin/Backup (ZORVATEK_QORIN_BACKUP_DIR): Not a directory; " + path("root/var/opt/Zorvatek") +
                      "/Qorin/Backup (/var/opt/Zorvatek): Not a directory; " + path("home") +
                      "/Zorvatek/Qorin/Backup (HOME) is taken instead"}));
    std::string out;
    EXPECT_EQ(uni::getLogDirectory(out), 0);
    EXPECT_EQ(out, path("root/var/opt/Zorvatek") + "/Qorin/LogFiles") << "the log goes where start-up said";
}

TEST_F(DataDirectories, TheProbeNeverWritesThroughAPlantedLink)
{
    const fs::path secret = env.dir.write("secret", "secret");
    fs::permissions(secret, fs::perms(0600), fs::perm_options::replace);
    fs::create_directories(path("log/Qorin/LogFiles"));
    // A probe that opened this name for writing would follow the link and change the secret file;
    // one that cleaned up by this name would remove the link. The checks below rule out both.
    fs::create_symlink(secret, path("log/Qorin/LogFiles/_wt"));
    std::string out;
    EXPECT_EQ(uni::getLogDirectory(out), 0);
    EXPECT_EQ(out, path("log/Qorin/LogFiles"));
    EXPECT_TRUE(fs::is_symlink(out + "/_wt"));
    // The single entry is the link itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1) << "no probe left";
    EXPECT_EQ(qn_testing::TempDir::read(secret), "secret");
    EXPECT_EQ(permissions(secret), fs::perms(0600));
}

TEST_F(DataDirectories, PersistenceDirectory)
{
    std::string out;
    EXPECT_EQ(uni::getPersistenceDirectory(out), 0);
    // Unlike the data directories, the value is used without a Qorin level below it.
    EXPECT_EQ(out, path("persist")); // as it is, not created
    EXPECT_FALSE(fs::exists(out));
    // Without the variable the system XML directory serves instead.
    env.unset("ZORVATEK_PERSISTANCE");
    out.clear();
    EXPECT_EQ(uni::getPersistenceDirectory(out), 0);
    EXPECT_EQ(out, path("system/Qorin/SystemXML"));
}

TEST_F(DataDirectories, TemporaryDirectory)
{
    const std::string tmp = path("tmp");
    EXPECT_EQ(uni::getTempDirectoryPath(), tmp);
    // One byte more than the text, for the terminating null. A size of tmp.size() is therefore one
    // too small, and must give nullptr with nothing written.
    std::vector<char> buffer(tmp.size() + 1, 'x');
    EXPECT_EQ(uni::getTempDirectory(buffer.data(), tmp.size()), nullptr);
    EXPECT_EQ(buffer[0], 'x'); // untouched
    EXPECT_EQ(uni::getTempDirectory(buffer.data(), buffer.size()), buffer.data());
    EXPECT_STREQ(buffer.data(), tmp.c_str());
    EXPECT_EQ(uni::getTempDirectory(nullptr, 100), nullptr);
}

TEST_F(DataDirectories, LibraryObjectPath)
{
    char buffer[261];
    ASSERT_EQ(uni::getApiLibraryDirectory(buffer, sizeof buffer), buffer);
    // The text is the path of the library object itself, a regular file, not of the folder that
    // holds it.
    const fs::path object(buffer);
    EXPECT_TRUE(object.is_absolute()) << buffer;
    EXPECT_TRUE(fs::is_regular_file(object)) << buffer;

    // Here a short buffer gets a cut text, unlike getTempDirectory, which refuses: 5 bytes hold 4
    // characters and the null. A size of 0 has no room even for the null and gives nullptr.
    char small[5];
    ASSERT_EQ(uni::getApiLibraryDirectory(small, sizeof small), small);
    EXPECT_EQ(std::string(small), std::string(buffer).substr(0, 4));
    EXPECT_EQ(uni::getApiLibraryDirectory(nullptr, 10), nullptr);
    EXPECT_EQ(uni::getApiLibraryDirectory(small, 0), nullptr);
}

} // namespace data_directories_test
