/*
 * Exercises a process-wide cache of XML documents: the API configuration and the board, enclosure,
 * firmware and TEDS listings, read from loose files or from the ZkQorin.lst zip archive. A fixture
 * points the cache at directories under a temporary root, so a test writes files there, calls the
 * static accessors and checks which source won. Documents stay cached until reset, so a test that
 * changes a file must also reset, and for the board listing also discard the copy that outlives
 * the cache instance. Later tests cover start-up error texts, concurrent access and log messages.
 */
#include "qorin_api/top_level_api/src/document_cache.h"

#include <gmock/gmock.h>
#include <fmt/core.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <type_traits>
#include <vector>

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/top_level_api/src/default_api_config.h"
#include "qorin_api/testing/fake_document_locations.h"
#include "testing/file_owner_probe.h"
#include "testing/temp_dir.h"
#include "xml_wrapper/xpugi.h"

namespace document_cache_test {

namespace fs = std::filesystem;

namespace {

// A null document gives a marker text rather than "", because "" is already the result for a
// document that lacks the node. A test expecting "" therefore proves that a document was there.
std::string text(const DocumentCache::DocumentPtr& document, const char* xpath)
{
    return document ? xpugi::getValue(document->select_node(xpath)) : std::string("<no document>");
}

// One entry to pack. The name is the path inside the archive, such as XML/BoardListing.xml, and
// may contain a folder. It ends up between single quotes in a script or shell command, so it must
// not contain one itself.
struct Member {
    std::string name;
    std::string content;
};

// Builds <directory>/ZkQorin.lst with Python's zipfile (deflated members).
void zipWithPython(const fs::path& directory, const std::vector<Member>& members)
{
    qn_testing::TempDir staging;
    std::string script = "import sys, zipfile\n"
                         "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n";
    // Contents are staged under plain names m0, m1 and so on, and the script gives them their
    // archive names. Member 0 named XML/BoardListing.xml adds the line z.write(sys.argv[2] +
    // '/m0', 'XML/BoardListing.xml').
    for (size_t i = 0; i < members.size(); ++i) {
        staging.write(fmt::format("m{}", i), members[i].content);
        script += fmt::format("    z.write(sys.argv[2] + '/m{}', '{}')\n", i, members[i].name);
    }
    const auto file = staging.write("make.py", script);
    const std::string command = "python3 '" + file.string() + "' '" + (directory / "ZkQorin.lst").string() + "' '" +
                                staging.path().string() + "'";
    // A fatal assertion leaves just this helper, not the calling test, which then goes on without
    // the archive. The command is printed to make such follow-up failures traceable.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Builds <directory>/ZkQorin.lst with the zip command, members stored without compression.
void zipWithZipCommand(const fs::path& directory, const std::vector<Member>& members)
{
    qn_testing::TempDir staging;
    std::string names;
    for (const Member& member : members) {
        // Here the staged file carries the member's own name, because zip records the path it is
        // given.
        staging.write(member.name, member.content);
        names += " '" + member.name + "'";
    }
    // The cd makes the names relative to the staging directory, so the archive holds XML/... and
    // not a temporary path. Unlike mode 'w' of the Python helper, zip updates an archive that
    // already exists, so callers remove an old one when they need a fresh archive.
    const std::string command = "cd '" + staging.path().string() + "' && zip -q -0 '" +
                                (directory / "ZkQorin.lst").string() + "'" + names;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Gives each test a cache instance of its own over three directories: lib beside the library, tmp
// and config. The directories start empty, so without further files the built-in configuration
// applies and no listing is found.
class DocumentCacheTest : public ::testing::Test {
protected:
    DocumentCacheTest()
        : fake_(std::make_shared<qn_testing::FakeDocumentLocations>()), scoped_(fake_)
    {
        // The library file itself is not created. What counts is its directory, where the loose
        // files and the archive are looked for.
        fake_->libraryPath = (libraryDir() / "libhxcor_api_x64.so").string();
        fake_->tempDir = (root_ / "tmp").string();
        fake_->configDir = (root_ / "config").string();
        for (const char* sub : {"lib", "tmp", "config"})
            fs::create_directories(root_ / sub);
        // The shared board listing survives DestroyInstance, so one left by an earlier test would
        // be adopted by the new instance. It has to go before CreateInstance.
        DocumentCache::discardSharedBoardListing();
        DocumentCache::CreateInstance();
    }

    ~DocumentCacheTest() override
    {
        // Runs before the members are destroyed, so the cache goes away while the faked locations
        // and the temporary root still exist.
        DocumentCache::DestroyInstance();
        DocumentCache::discardSharedBoardListing();
    }

    fs::path libraryDir() const { return root_ / "lib"; }

    // A configuration file whose marker tells where it was found; mode 0644.
    fs::path writeConfig(const char* sub, const std::string& marker)
    {
        // The marker is the name of the directory in most tests, so reading it back from the
        // parsed document tells which candidate the search took.
        const auto file = root_.write(std::string(sub) + "/hxcor_api_config.xml",
                                      "<hxcor_api_config><Marker>" + marker + "</Marker></hxcor_api_config>");
        // Set explicitly because the mode of a new file depends on the umask. A group-writable
        // file in tmp would be skipped by the search.
        fs::permissions(file, static_cast<fs::perms>(0644));
        return file;
    }

    // Declared first because the constructor derives the faked paths from it, and so destroyed
    // last, after the locations that refer to it.
    qn_testing::TempDir root_;
    // Shared with scoped_, so a test can change a path or result here at any time and the next
    // lookup sees it.
    std::shared_ptr<qn_testing::FakeDocumentLocations> fake_;
    qn_testing::ScopedDocumentLocations scoped_;
};

// Checks the type and the exact message. An exception that is not a std::runtime_error passes
// through to the test framework, and a call that returns normally is recorded as a failure without
// ending the test.
template <class Call>
void expectRuntimeError(Call call, const char* message)
{
    try {
        call();
        ADD_FAILURE() << "no exception, expected " << message;
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), message);
    }
}

TEST_F(DocumentCacheTest, LifecycleWithoutAndWithACache)
{
    // The fixture has already created the instance, so this is the second call.
    expectRuntimeError([] { DocumentCache::CreateInstance(); }, "CreateInstance called more than once.");

    // Without an instance the accessors fall into two groups: the configuration, the board listing
    // and the data directory give null or an empty string, while the others throw. The fixture's
    // destructor calls DestroyInstance once more afterwards, so destroying twice has to be
    // harmless.
    DocumentCache::DestroyInstance();
    EXPECT_EQ(DocumentCache::apiConfig(), nullptr);
    EXPECT_EQ(DocumentCache::boardListing(), nullptr);
    EXPECT_EQ(DocumentCache::dataDirectory(), "");
    const char* const missing = "Singleton not instantiated";
    expectRuntimeError([] { DocumentCache::tedsListing(); }, missing);
    expectRuntimeError([] { DocumentCache::enclosureListing(); }, missing);
    expectRuntimeError([] { DocumentCache::firmwareListing(); }, missing);
    expectRuntimeError([] { DocumentCache::resetApiConfig(); }, missing);
    expectRuntimeError([] { DocumentCache::resetEnclosureListing(); }, missing);
    expectRuntimeError([] { DocumentCache::resetFirmwareListing(); }, missing);
    expectRuntimeError([] { DocumentCache::resetTedsListing(); }, missing);
    expectRuntimeError([] { DocumentCache::instance(); }, missing);
}

TEST_F(DocumentCacheTest, BuiltInConfigurationWhenNoFileExists)
{
    // Pins the length of the built-in text, so an edit to it must be followed here as well as in
    // the values and the comment count below.
    ASSERT_EQ(std::strlen(kDefaultApiConfig), 3010u);
    const auto config = DocumentCache::apiConfig();
    ASSERT_NE(config, nullptr);
    // Comparing pointers, not contents, shows that the second call returns the cached document
    // instead of parsing again.
    EXPECT_EQ(DocumentCache::apiConfig(), config);
    const struct {
        const char* path;
        const char* value;
    } values[] = {
        {"hxcor_api_config/Configuration/Logger/LogLevel", "LogOnError"},
        {"hxcor_api_config/Configuration/Logger/LogType", "Normal"},
        {"hxcor_api_config/Configuration/Logger/LogAppend", "Overwrite"},
        {"hxcor_api_config/Configuration/Logger/LogFile", "KaLoQorin_Dev.log"},
        {"hxcor_api_config/Configuration/Logger/CmdLogFile", "KaLoQorin.log"},
        {"hxcor_api_config/Configuration/ParamUpdate/ForceUpdateChannel", "False"},
        {"hxcor_api_config/Configuration/ParamUpdate/ForceUpdateAcquisition", "False"},
        {"hxcor_api_config/Configuration/Misc/ResultType", "Verbose"},
        {"hxcor_api_config/Configuration/Simulation/SimulationMode", "SIMMODE_NORMAL"},
        {"hxcor_api_config/Configuration/Simulation/Enabled", "true"},
        {"hxcor_api_config/Configuration/Simulation/SimulatedBoards/AIScale", "80"},
        {"hxcor_api_config/Definition/Logger/LogLevel/ID6", "LogOff"},
        {"hxcor_api_config/Definition/Logger/LogType/ID2", "CrashSafe"},
        {"hxcor_api_config/Definition/Misc/ResultType/ID1", "Terse"},
    };
    for (const auto& v : values)
        EXPECT_EQ(text(config, v.path), v.value) << v.path;
    // Settings the text leaves to the defaults of their readers.
    EXPECT_FALSE(config->select_node("hxcor_api_config/Configuration/Misc/CacheMergeResult"));
    // These nodes are absent, which is different from present and empty: the readers' own defaults
    // apply just as long as the text does not mention the setting.
    EXPECT_FALSE(config->select_node("hxcor_api_config/Configuration/Logger/LogFileRotationSize"));
    EXPECT_FALSE(config->select_node("hxcor_api_config/Configuration/Simulation/SimulatedEnclosures/*"));
    // The explanatory comments are part of the text, not of the parsed document.
    pugi::xml_document withComments;
    // pugixml drops comments under parse_default, so the text is parsed a second time with
    // parse_comments added to be able to count them.
    ASSERT_TRUE(withComments.load_string(kDefaultApiConfig, pugi::parse_default | pugi::parse_comments));
    EXPECT_EQ(withComments.select_nodes("//comment()").size(), 24u);
    EXPECT_EQ(xpugi::getValue(withComments.select_node("//SimulationMode/following-sibling::comment()")),
              "deprecated: old simulation switch for compatibility. Values are: true, false, force");

    // With no file found, the data directory is the configuration directory, not lib or tmp.
    EXPECT_EQ(DocumentCache::dataDirectory(), fake_->configDir);
}

TEST_F(DocumentCacheTest, ConfigurationSearchOrder)
{
    // In each row the first directory holding a file is the one expected. Row two, for example,
    // has files in tmp and config but not in lib, so tmp must win.
    const struct {
        bool beside, temp, config;
        const char* found;
    } cases[] = {
        {true, true, true, "lib"},
        {false, true, true, "tmp"},
        {false, false, true, "config"},
    };
    for (const auto& c : cases) {
        // Clears what the previous row left, as its files would otherwise still take part in the
        // search.
        for (const char* sub : {"lib", "tmp", "config"})
            fs::remove(root_ / sub / "hxcor_api_config.xml");
        if (c.beside)
            writeConfig("lib", "lib");
        if (c.temp)
            writeConfig("tmp", "tmp");
        if (c.config)
            writeConfig("config", "config");
        // Without the reset the document found for the previous row would be returned again.
        DocumentCache::resetApiConfig();
        EXPECT_EQ(text(DocumentCache::apiConfig(), "hxcor_api_config/Marker"), c.found);
        // The data directory follows the file: it is the directory in which the configuration was
        // found.
        EXPECT_EQ(DocumentCache::dataDirectory(), (root_ / c.found).string());
    }

    // Without a library path the temporary directory is the first candidate.
    writeConfig("tmp", "tmp");
    // With an empty path the file written to lib next is not considered, although lib came first
    // in the loop above. The file in config is still there from the last row, so tmp also has to
    // win over that one.
    fake_->libraryPath.clear();
    writeConfig("lib", "lib");
    DocumentCache::resetApiConfig();
    EXPECT_EQ(text(DocumentCache::apiConfig(), "hxcor_api_config/Marker"), "tmp");
}

// A configuration that is there but broken is not replaced by another one, nor by the built-in
// one: the node would run with settings nobody chose.
TEST_F(DocumentCacheTest, ConfigurationThatDoesNotParseEndsTheSearch)
{
    // Stays valid through the whole test. If the search went on past a broken file it would return
    // this document, and the null checks below would fail.
    writeConfig("config", "config");
    // The text has 57 characters, so half of it is the first 28, ending in "<Marker>li". The
    // parser stops at the last of them, offset 27, which is column 28 because columns count from
    // 1.
    const std::string whole = "<hxcor_api_config><Marker>lib</Marker></hxcor_api_config>";
    const struct {
        const char* what;
        const char* sub;
        std::string content;
        std::string reason;
    } cases[] = {
        {"cut in half", "lib", whole.substr(0, whole.size() / 2),
         ": XML parse error at line 1, column 28 (offset 27): Start-end tags mismatch"},
        {"not XML", "lib", "hello world\n",
         ": XML parse error at line 2, column 1 (offset 12): No document element found"},
        {"empty", "lib", "", ": XML parse error at line 1, column 1 (offset 0): No document element found"},
        {"in the temporary directory", "tmp", "<hxcor_api_config>",
         ": XML parse error at line 1, column 18 (offset 17): Start-end tags mismatch"},
        {"a misspelt end tag", "lib", "<hxcor_api_config>\n\t<Logger>\n\t</Loger>\n</hxcor_api_config>\n",
         ": XML parse error at line 3, column 4 (offset 32): Start-end tags mismatch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* sub : {"lib", "tmp"})
            fs::remove(root_ / sub / "hxcor_api_config.xml");
        const fs::path file = root_.write(std::string(c.sub) + "/hxcor_api_config.xml", c.content);
        fs::permissions(file, static_cast<fs::perms>(0644));
        DocumentCache::resetApiConfig();
        EXPECT_EQ(DocumentCache::apiConfig(), nullptr);
        // No listing archive exists in this test either, yet the configuration is what gets
        // reported, so its failure takes precedence over a missing archive.
        const uni::log::StartUpFailure failure = DocumentCache::readStartUpDocuments();
        EXPECT_EQ(failure.code, ERROR_XML_PARSING_FAILED);
        EXPECT_EQ(failure.what, "the configuration file " + file.string() + c.reason);
    }

    // A directory where the file should be cannot be read.
    fs::remove(root_ / "tmp" / "hxcor_api_config.xml");
    fs::remove(root_ / "lib" / "hxcor_api_config.xml");
    // The name exists but cannot be read as a file, which ends the search just as a parse error
    // does. The valid file in config is again not used.
    fs::create_directory(root_ / "lib" / "hxcor_api_config.xml");
    DocumentCache::resetApiConfig();
    EXPECT_EQ(DocumentCache::apiConfig(), nullptr);
    EXPECT_EQ(DocumentCache::readStartUpDocuments().what,
              "the configuration file " + (root_ / "lib" / "hxcor_api_config.xml").string() + " is not a regular file");

    // Mended, it is found at the next search.
    fs::remove(root_ / "lib" / "hxcor_api_config.xml");
    writeConfig("lib", "mended");
    DocumentCache::resetApiConfig();
    EXPECT_EQ(text(DocumentCache::apiConfig(), "hxcor_api_config/Marker"), "mended");
}

// A file in tmp that fails the checks on owner, mode or type is skipped and the search goes on to
// config. That differs from a file that passes them but does not parse, which ends the search.
TEST_F(DocumentCacheTest, TemporaryDirectoryFileMustBeOursAndClosedToOthers)
{
    writeConfig("config", "config");
    const auto file = writeConfig("tmp", "tmp");
    // Resets first, since a changed mode or owner is not noticed while a document is cached.
    auto found = [] {
        DocumentCache::resetApiConfig();
        return text(DocumentCache::apiConfig(), "hxcor_api_config/Marker");
    };
    EXPECT_EQ(found(), "tmp");
    // 0664 adds write permission for the group and 0646 below adds it for others; either bit alone
    // is enough to have the file skipped. Mode 0600 has neither and is accepted again.
    fs::permissions(file, static_cast<fs::perms>(0664));
    EXPECT_EQ(found(), "config");
    fs::permissions(file, static_cast<fs::perms>(0646));
    EXPECT_EQ(found(), "config");
    fs::permissions(file, static_cast<fs::perms>(0600));
    EXPECT_EQ(found(), "tmp");

    // A link is not followed, wherever it points.
    fs::rename(file, root_ / "elsewhere.xml");
    fs::create_symlink(root_ / "elsewhere.xml", file);
    EXPECT_EQ(found(), "config");
    fs::remove(file);
    // Puts the plain file back under its name, so that the change of owner below is tested on the
    // file and not on a link.
    fs::rename(root_ / "elsewhere.xml", file);

    // Last: where no file can be given away, the skip ends the test here.
    if (const auto why = qn_testing::whyFilesCannotGoTo(root_.path(), {65534}))
        GTEST_SKIP() << "a file of another owner is not tried: " << *why;
    // A group of -1 tells chown to leave the group alone. The mode is still 0600, so the owner is
    // the one thing that differs from the accepted file.
    ASSERT_EQ(::chown(file.c_str(), 65534, static_cast<gid_t>(-1)), 0);
    EXPECT_EQ(found(), "config");
}

TEST_F(DocumentCacheTest, ResetLetsANewFileBeFound)
{
    // The built-in configuration has no Marker, hence the empty text. It is cached like a file's
    // document, so the file written next is not seen before the reset.
    EXPECT_EQ(text(DocumentCache::apiConfig(), "hxcor_api_config/Marker"), "");
    writeConfig("config", "late");
    EXPECT_EQ(text(DocumentCache::apiConfig(), "hxcor_api_config/Marker"), "");
    DocumentCache::resetApiConfig();
    EXPECT_EQ(text(DocumentCache::apiConfig(), "hxcor_api_config/Marker"), "late");
}

TEST_F(DocumentCacheTest, ConfigurationDirectoryNotDetermined)
{
    // A failing lookup of the configuration directory does not keep the built-in configuration
    // from being used.
    fake_->configResult = 260951;
    fake_->configDir = "";
    EXPECT_NE(DocumentCache::apiConfig(), nullptr);
    EXPECT_EQ(DocumentCache::dataDirectory(), "");
    // No reset happens in between, so the data directory here is asked for again on each call, and
    // the text is returned even though the lookup reports an error.
    fake_->configDir = (root_ / "left").string(); // what the search leaves in its output
    EXPECT_EQ(DocumentCache::dataDirectory(), (root_ / "left").string());
}

TEST_F(DocumentCacheTest, TemporaryDirectoryThatIsNotADirectoryThrows)
{
    // The exception is not swallowed or turned into a null document; it reaches the caller of
    // apiConfig.
    struct Throwing : qn_testing::FakeDocumentLocations {
        std::string tempDirectory() const override
        {
            throw fs::filesystem_error("temp_directory_path", std::make_error_code(std::errc::not_a_directory));
        }
    };
    const qn_testing::ScopedDocumentLocations throwing(std::make_shared<Throwing>());
    EXPECT_THROW(DocumentCache::apiConfig(), fs::filesystem_error);
    // The cache mutex was released on the way out.
    EXPECT_THROW(DocumentCache::apiConfig(), fs::filesystem_error);
}

TEST_F(DocumentCacheTest, BoardListingBesideTheLibraryWinsOverTheArchive)
{
    zipWithPython(libraryDir(), {{"XML/BoardListing.xml", "<BoardListing from='archive'/>"}});
    root_.write("lib/BoardListing.xml", "<BoardListing from='file'/>");
    std::string path;
    // This overload also reports where the document came from: the loose file here, the archive's
    // own path when a member was read.
    const auto listing = DocumentCache::boardListing(path);
    EXPECT_EQ(text(listing, "BoardListing/@from"), "file");
    EXPECT_EQ(path, (libraryDir() / "BoardListing.xml").string());
    // The setter returns the path it replaces, which is how the stored value is read here. It
    // leaves the stored path empty afterwards.
    EXPECT_EQ(DocumentCache::setSharedListingPath(""), path);
    EXPECT_EQ(DocumentCache::sharedBoardListing(), listing);
}

TEST_F(DocumentCacheTest, BoardListingIsReadOncePerProcess)
{
    zipWithPython(libraryDir(), {{"XML/BoardListing.xml", "<BoardListing from='archive'/>"}});
    // A loose board listing that does not parse falls back to the archive, whereas a broken
    // configuration file ends its search.
    root_.write("lib/BoardListing.xml", "<BoardListing from='file'"); // not well-formed
    std::string path;
    const auto listing = DocumentCache::boardListing(path);
    EXPECT_EQ(text(listing, "BoardListing/@from"), "archive");
    const std::string archive = (libraryDir() / "ZkQorin.lst").string();
    EXPECT_EQ(path, archive);

    // A new cache adopts the document without reading again, with the path of the first read.
    DocumentCache::DestroyInstance();
    // Well-formed this time and in the preferred place, so it would win if the new instance read
    // anything at all.
    root_.write("lib/BoardListing.xml", "<BoardListing from='new file'/>");
    DocumentCache::CreateInstance();
    // Cleared so that the value checked below can only come from the next call.
    path.clear();
    EXPECT_EQ(DocumentCache::boardListing(path), listing);
    EXPECT_EQ(path, archive);
    EXPECT_EQ(text(listing, "BoardListing/@from"), "archive");

    // The path is stored beside the shared document. Changing it alters what a later instance
    // reports but not which document it hands out.
    DocumentCache::setSharedListingPath("/elsewhere");
    DocumentCache::DestroyInstance();
    DocumentCache::CreateInstance();
    EXPECT_EQ(DocumentCache::boardListing(path), listing);
    EXPECT_EQ(path, "/elsewhere");
}

// The board listing is read into a document of its own and swapped in: a document handed out
// earlier never changes under its holder.
TEST_F(DocumentCacheTest, BoardListingIsSwappedInNotRefilled)
{
    // The const in the pointer type keeps holders from changing a document that others share.
    static_assert(std::is_same_v<DocumentCache::DocumentPtr, std::shared_ptr<const pugi::xml_document>>);
    // Before the first read the shared pointer is not null but refers to an empty document.
    const auto before = DocumentCache::sharedBoardListing();
    ASSERT_NE(before, nullptr);
    root_.write("lib/BoardListing.xml", "<BoardListing from='file'");  // not well-formed
    zipWithPython(libraryDir(), {{"XML/BoardListing.xml", "<BoardListing from='archive'/>"}});
    const auto listing = DocumentCache::boardListing();
    EXPECT_EQ(text(listing, "BoardListing/@from"), "archive");
    EXPECT_EQ(DocumentCache::sharedBoardListing(), listing);
    EXPECT_NE(before, listing);
    // The earlier document is still empty after a failed parse of the file and a successful read
    // of the archive, so neither was loaded into it.
    EXPECT_FALSE(before->first_child());
}

TEST_F(DocumentCacheTest, BoardListingMissingEverywhereIsRetried)
{
    std::string path = "untouched";
    EXPECT_EQ(DocumentCache::boardListing(path), nullptr);
    // A search that finds nothing clears the caller's path and caches nothing. The file written
    // next is therefore found without a reset.
    EXPECT_EQ(path, "");
    root_.write("lib/BoardListing.xml", "<BoardListing/>");
    EXPECT_NE(DocumentCache::boardListing(path), nullptr);

    fake_->libraryPath.clear();
    DocumentCache::DestroyInstance();
    // Recreating the instance is not enough: the listing just read is shared and would be adopted
    // again, hiding the case without a library path.
    DocumentCache::discardSharedBoardListing();
    DocumentCache::CreateInstance();
    path = "untouched";
    EXPECT_EQ(DocumentCache::boardListing(path), nullptr);
    // Without a library path there is nowhere to search, and the caller's path keeps its value
    // instead of being cleared.
    EXPECT_EQ(path, "untouched");
}

TEST_F(DocumentCacheTest, ListingsFromFilesAndFromBothKindsOfArchive)
{
    using Accessor = DocumentCache::DocumentPtr (*)(std::string&);
    // The function pointer type selects, for each accessor, the overload that reports the path.
    const struct {
        const char* file;
        Accessor get;
    } listings[] = {
        {"EnclosureListing.xml", &DocumentCache::enclosureListing},
        {"FirmwareListing.xml", &DocumentCache::firmwareListing},
        {"TedsListing.xml", &DocumentCache::tedsListing},
    };
    const std::string archive = (libraryDir() / "ZkQorin.lst").string();
    // Runs the same checks on compressed and on stored members, since the two helpers differ in
    // that.
    for (const auto maker : {&zipWithPython, &zipWithZipCommand}) {
        // The listings of the previous round are still cached and would hide the new archive.
        DocumentCache::resetEnclosureListing();
        DocumentCache::resetFirmwareListing();
        DocumentCache::resetTedsListing();
        // The second round uses zip, which would update the Python-made archive instead of
        // starting a new one. In the first round there is nothing to remove, which is not an
        // error.
        fs::remove(archive);
        std::vector<Member> members;
        for (const auto& l : listings)
            members.push_back({std::string("XML/") + l.file, "<L from='archive'/>"});
        maker(libraryDir(), members);
        for (const auto& l : listings) {
            std::string path;
            EXPECT_EQ(text(l.get(path), "L/@from"), "archive") << l.file;
            EXPECT_EQ(path, archive);
        }
    }

    // Files beside the library come first.
    for (const auto& l : listings) {
        // The new file goes unnoticed until the resets below, because the document from the
        // archive is still cached.
        root_.write(std::string("lib/") + l.file, "<L from='file'/>");
        std::string path;
        EXPECT_EQ(text(l.get(path), "L/@from"), "archive") << "still cached: " << l.file;
    }
    DocumentCache::resetEnclosureListing();
    DocumentCache::resetFirmwareListing();
    DocumentCache::resetTedsListing();
    for (const auto& l : listings) {
        std::string path;
        EXPECT_EQ(text(l.get(path), "L/@from"), "file") << l.file;
        EXPECT_EQ(path, (libraryDir() / l.file).string());
    }
}

TEST_F(DocumentCacheTest, MissingListingsEnclosureCachedEmptyFirmwareRetried)
{
    std::string path;
    // A missing enclosure listing gives an empty document, which callers must tell apart by its
    // lack of a root element. Firmware and TEDS listings give null in the same situation.
    const auto enclosure = DocumentCache::enclosureListing(path);
    ASSERT_NE(enclosure, nullptr);
    EXPECT_FALSE(enclosure->document_element());
    EXPECT_EQ(path, "");
    EXPECT_EQ(DocumentCache::firmwareListing(path), nullptr);
    EXPECT_EQ(DocumentCache::tedsListing(path), nullptr);

    zipWithZipCommand(libraryDir(), {{"XML/EnclosureListing.xml", "<E/>"}, {"XML/FirmwareListing.xml", "<F/>"}});
    // The empty document counts as cached, so the archive that has since appeared is not consulted
    // for it. The firmware listing was null before and is searched for again.
    EXPECT_EQ(DocumentCache::enclosureListing(path), enclosure);
    EXPECT_NE(DocumentCache::firmwareListing(path), nullptr);
    EXPECT_EQ(path, (libraryDir() / "ZkQorin.lst").string());
}

TEST_F(DocumentCacheTest, ArchiveMembersAreFoundIgnoringLetterCase)
{
    // The folder is in lower case and the extension in upper case, while the accessor asks for
    // XML/TedsListing.xml.
    zipWithPython(libraryDir(),
                  {{"xml/tedslisting.XML", "<T/>"}, {"XML/Broken.xml", "<a><b></a>"}, {"XML/Empty.xml", ""}});
    EXPECT_NE(DocumentCache::tedsListing(), nullptr);

    pugi::xml_document document;
    const std::string dir = libraryDir().string();
    EXPECT_TRUE(DocumentCache::loadFromListingArchive(document, "xml", "TEDSLISTING.xml", dir));
    EXPECT_STREQ(document.document_element().name(), "T");
    // Half a document is none.
    EXPECT_FALSE(DocumentCache::loadFromListingArchive(document, "XML", "Broken.xml", dir));
    // A failed load also empties the document, which held the T element from the successful load
    // above.
    EXPECT_FALSE(document.first_child());
    // Fills the document again, so that finding it empty after the next failure proves something.
    EXPECT_TRUE(DocumentCache::loadFromListingArchive(document, "xml", "TEDSLISTING.xml", dir));
    EXPECT_FALSE(DocumentCache::loadFromListingArchive(document, "XML", "Empty.xml", dir));
    EXPECT_FALSE(document.first_child());
    EXPECT_FALSE(DocumentCache::loadFromListingArchive(document, "XML", "Missing.xml", dir));
    // Folder and name together must match the whole path of a member. With an empty folder the
    // bare name matches nothing, while the name written with its folder does.
    EXPECT_FALSE(DocumentCache::loadFromListingArchive(document, "", "TedsListing.xml", dir));
    EXPECT_TRUE(DocumentCache::loadFromListingArchive(document, "", "xml/TedsListing.xml", dir));
    EXPECT_FALSE(DocumentCache::loadFromListingArchive(document, "XML", "TedsListing.xml", (root_ / "tmp").string()));
    // An archive that cannot be opened gives false, the same as the missing one before it.
    root_.write("tmp/ZkQorin.lst", "not a zip file");
    EXPECT_FALSE(DocumentCache::loadFromListingArchive(document, "XML", "TedsListing.xml", (root_ / "tmp").string()));
}

// Start-up cannot do without the board, enclosure and TEDS listings; what fails is named with the
// archive's path and the member.
TEST_F(DocumentCacheTest, StartUpDocumentsNameTheArchiveTheMemberAndTheReason)
{
    const std::string archive = (libraryDir() / "ZkQorin.lst").string();
    // The firmware listing is left out on purpose of the set, and start-up still succeeds with
    // these three.
    const std::vector<Member> whole = {{"XML/BoardListing.xml", "<B/>"},
                                       {"XML/EnclosureListing.xml", "<E/>"},
                                       {"XML/TedsListing.xml", "<T/>"}};
    // Brings the cache back to the state of a new process. The shared board listing has to be
    // discarded too, or start-up could use the copy from the previous case.
    const auto fresh = [&] {
        DocumentCache::DestroyInstance();
        DocumentCache::discardSharedBoardListing();
        DocumentCache::CreateInstance();
        fs::remove(archive);
    };
    // Returns the members except the named one. The vector is taken by value, so the full set
    // stays intact for the other cases.
    const auto only = [&](std::vector<Member> members, const std::string& without) {
        std::erase_if(members, [&](const Member& m) { return m.name == without; });
        return members;
    };

    zipWithZipCommand(libraryDir(), whole);
    // A StartUpFailure converts to false when nothing went wrong.
    EXPECT_FALSE(DocumentCache::readStartUpDocuments());

    struct Case {
        const char* what;
        std::function<void()> make;
        int32_t code;
        std::string reason;
    };
    // A missing archive has a code of its own, while one that cannot be opened or lacks a member
    // shares another. Bad XML inside a member is reported with the parsing code.
    const Case cases[] = {
        {"no archive", [] {}, ERROR_LISTING_FILE_NOT_FOUND, "cannot open the listing archive " + archive + ": No such file"},
        {"random bytes", [&] { root_.write("lib/ZkQorin.lst", std::string(4096, '\x5a')); }, ERROR_LISTING_FILE_ERROR,
         "cannot open the listing archive " + archive + ": Not a zip archive"},
        {"cut in half",
         [&] {
             zipWithZipCommand(libraryDir(), whole);
             // A zip file keeps its directory at the end, so without the second half it is no
             // longer recognised as an archive.
             fs::resize_file(archive, fs::file_size(archive) / 2);
         },
         ERROR_LISTING_FILE_ERROR, "cannot open the listing archive " + archive + ": Not a zip archive"},
        {"damaged member",
         [&] {
             // Uses the storing helper because the text must appear uncompressed in the archive to
             // be found and changed. The enclosure and TEDS members are absent, yet the board
             // listing is what gets reported, so it is read first.
             zipWithZipCommand(libraryDir(), {{"XML/BoardListing.xml", "<BoardListing/>"}});
             std::string bytes = qn_testing::TempDir::read(archive);
             // One character is swapped for another, so all sizes and offsets still fit and just
             // the checksum no longer matches.
             bytes.replace(bytes.find("<BoardListing/>"), 1, "(");
             root_.write("lib/ZkQorin.lst", bytes);
         },
         ERROR_LISTING_FILE_ERROR,
         "cannot read the member XML/BoardListing.xml of the listing archive " + archive + ": CRC error"},
        {"no enclosure listing", [&] { zipWithZipCommand(libraryDir(), only(whole, "XML/EnclosureListing.xml")); },
         ERROR_LISTING_FILE_ERROR, "the listing archive " + archive + " has no member XML/EnclosureListing.xml"},
        {"TEDS listing not XML",
         [&] {
             auto members = only(whole, "XML/TedsListing.xml");
             // The first line takes 4 characters with its line break. Offset 9 is the T of "</T>",
             // so the column is 9 - 4 + 1 = 6.
             members.push_back({"XML/TedsListing.xml", "<T>\n<U></T>"});
             zipWithZipCommand(libraryDir(), members);
         },
         ERROR_XML_PARSING_FAILED,
         "the member XML/TedsListing.xml of the listing archive " + archive +
             ": XML parse error at line 2, column 6 (offset 9): Start-end tags mismatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        c.make();
        // The enclosure listing is mandatory here, although its accessor alone would answer a
        // missing one with an empty document.
        const uni::log::StartUpFailure failure = DocumentCache::readStartUpDocuments();
        EXPECT_EQ(failure.code, c.code);
        EXPECT_EQ(failure.what, c.reason);
    }

    fresh();
    zipWithZipCommand(libraryDir(), whole);
    EXPECT_FALSE(DocumentCache::readStartUpDocuments()) << "a mended archive is read at the next start";
}

TEST_F(DocumentCacheTest, ConcurrentFirstAccessesShareOneDocument)
{
    writeConfig("config", "config");
    zipWithPython(libraryDir(), {{"XML/BoardListing.xml", "<B/>"}, {"XML/TedsListing.xml", "<T/>"}});
    constexpr int kThreads = 8;
    // One slot for each thread, so the threads write without a lock. The slots are read after the
    // joins.
    std::vector<DocumentCache::DocumentPtr> config(kThreads), board(kThreads), teds(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            for (int round = 0; round < 50; ++round) {
                config[i] = DocumentCache::apiConfig();
                board[i] = DocumentCache::boardListing();
                teds[i] = DocumentCache::tedsListing();
                // Thread 0 drops the TEDS listing in rounds 0, 10, 20, 30 and 40 while others may
                // be using it. Their shared pointers keep the old document alive.
                if (i == 0 && round % 10 == 0)
                    DocumentCache::resetTedsListing();
            }
        });
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i) {
        // The configuration and the board listing are never reset here, so all threads must end
        // with the same pointer. The TEDS documents may differ between threads, so just their
        // content is checked.
        EXPECT_EQ(config[i], config[0]);
        EXPECT_EQ(board[i], board[0]);
        ASSERT_NE(teds[i], nullptr);
        EXPECT_STREQ(teds[i]->document_element().name(), "T");
    }
    EXPECT_EQ(text(config[0], "hxcor_api_config/Marker"), "config");
}

} // namespace

namespace {

using ::testing::ElementsAre;

// The cache with its directories and a developer log of the test's own.
class DocumentCacheLog : public DocumentCacheTest {
protected:
    // The base fixture is built first, so the cache already exists when the log is set up. Nothing
    // is read before that, and the messages of the first search reach this log.
    DocumentCacheLog()
    {
        log_test::setUp({}, 0, devLog_, 0);
        uni::log::setLogLevel(uni::log::LogOnWarning);
    }

    // Must be declared before devLog_, whose initial value is built from its directory.
    log_test::LogEnvironment env_;
    fs::path devLog_ = env_.dir / "dev.log";
};

TEST_F(DocumentCacheLog, SkippedTemporaryFilesAreLogged)
{
    const auto file = writeConfig("tmp", "tmp");
    fs::permissions(file, static_cast<fs::perms>(0666));
    // No file exists in config, so skipping the one in tmp leads to the built-in configuration,
    // which has no Marker.
    EXPECT_EQ(text(DocumentCache::apiConfig(), "hxcor_api_config/Marker"), "");
    fs::rename(file, root_ / "elsewhere.xml");
    fs::create_symlink(root_ / "elsewhere.xml", file);
    // Forces a second search, without which the link would not be looked at and its message would
    // be missing.
    DocumentCache::resetApiConfig();
    EXPECT_EQ(text(DocumentCache::apiConfig(), "hxcor_api_config/Marker"), "");
    // ElementsAre wants exactly these two messages in this order, so each search logs its skipped
    // file once and nothing else is written.
    EXPECT_THAT(log_test::messages(devLog_),
                ElementsAre("Ignoring " + file.string() + ": not a file of this user or root, or writable by others",
                            "Ignoring " + file.string() + ": a symbolic link"));
}

TEST_F(DocumentCacheLog, TheLibrarysOwnLocations)
{
    // A null pointer switches from the fixture's fakes to the locations the library determines
    // itself. They resolve below the directory of env_, as the expected path shows.
    const qn_testing::ScopedDocumentLocations own(nullptr);
    EXPECT_EQ(text(DocumentCache::apiConfig(), "hxcor_api_config/Configuration/Logger/LogLevel"), "LogOnError");
    EXPECT_EQ(DocumentCache::dataDirectory(), (env_.dir / "config" / "Qorin").string());
}

} // namespace

} // namespace document_cache_test
