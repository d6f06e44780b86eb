/*
 * Runs the TEDS template manager against a library directory made for the test: the archive placed
 * there decides what Init loads, and the outcome is read from the parsed set and the developer
 * log. The fixture creates the manager in SetUp and destroys it in TearDown, so its tests put
 * their archive in place first and then call Init. The last two tests do without the fixture: one
 * feeds template texts in directly, the other needs no manager to exist.
 */
#include "qorin_api/top_level_api/teds/parser_mgr/qorin_tedsparser_mgr.h"

#include "qorin_api/testing/fake_document_locations.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/teds_templates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

namespace fs = std::filesystem;

const char* const kFiles[] = {"default.tdl", "tulvani.tdl", "legacy.tdl", "power.tdl"};

std::size_t templatesIn(const teds::tdl::TemplateSet& set)
{
    std::size_t count = 0;
    for (const auto& group : set.groups())
        count += group.templates.size();
    return count;
}

// The manager with the library placed in a directory of the test's own, and the developer log
// at debug level.
class TedsParserMgrInit : public log_test::LogFiles {
protected:
    void SetUp() override
    {
        log_test::setUp("", 0, devLog, 0);
        uni::log::setLogLevel(4);
        fs::create_directories(env.dir / "lib");
        // The library file itself is not created; its directory is where the tests copy
        // ZkQorin.lst.
        locations_->libraryPath = (env.dir / "lib" / "libhxcor_api_x64.so").string();
        locations_->tempDir = (env.dir / "tmp").string();
        QorinTEDSParserMgr::CreateInstance();
    }
    void TearDown() override { QorinTEDSParserMgr::DestroyInstance(); }

    // The messages of Init, one per file that failed.
    std::vector<std::string> messagesAbout(const std::string& what)
    {
        std::vector<std::string> found;
        for (const std::string& line : log_test::messages(devLog)) {
            if (line.find(what) != std::string::npos)
                found.push_back(line);
        }
        return found;
    }

    // Must stay declared before scoped_, which is initialised from it, as members are built in
    // declaration order. Keeping the pointer here lets SetUp fill in the paths after the locations
    // were handed over.
    std::shared_ptr<qn_testing::FakeDocumentLocations> locations_ = std::make_shared<qn_testing::FakeDocumentLocations>();
    qn_testing::ScopedDocumentLocations scoped_ {locations_};
};

TEST_F(TedsParserMgrInit, LoadsTheFourFilesOfThePackedArchive)
{
    fs::copy_file(fs::path(QN_LISTING_ARCHIVE_DIR) / "ZkQorin.lst", env.dir / "lib" / "ZkQorin.lst");
    QorinTEDSParserMgr::instance()->Init();
    std::size_t headers = 0;
    // The expected count comes from the shipped texts, not a fixed number. Only a TEMPLATE at the
    // start of a line counts, so ENDTEMPLATE does not match.
    const std::regex header("(^|\n)TEMPLATE ");
    for (const char* file : kFiles) {
        const std::string text = qn_testing::ScopedTedsTemplates::shippedFile(file);
        headers += static_cast<std::size_t>(
            std::distance(std::sregex_iterator(text.begin(), text.end(), header), std::sregex_iterator()));
    }
    EXPECT_EQ(templatesIn(QorinTEDSParserMgr::instance()->getParser()), headers);
    EXPECT_NE(QorinTEDSParserMgr::instance()->getParser().find(0, 30), nullptr);
    EXPECT_TRUE(messagesAbout("TemplateFile").empty());
}

TEST_F(TedsParserMgrInit, WithoutAnArchiveEveryFileFailsToExtract)
{
    QorinTEDSParserMgr::instance()->Init();
    const std::vector<std::string> lines = messagesAbout("Error extracting TemplateFile ");
    ASSERT_EQ(lines.size(), 4u);
    // The first failure shares its line with the entry text of Init, hence the substring search;
    // the other three are compared as whole lines.
    EXPECT_NE(lines[0].find("Entering Init(void) : Error extracting TemplateFile  "
                            "std::string template_filename = 'default.tdl',"),
              std::string::npos)
        << lines[0];
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(lines[i], std::string("Error extracting TemplateFile  std::string template_filename = '") + kFiles[i] +
                                "',");
    EXPECT_TRUE(QorinTEDSParserMgr::instance()->getParser().groups().empty());
}

TEST_F(TedsParserMgrInit, AnArchiveWithoutTemplatesLoadsNothing)
{
    fs::copy_file(fs::path(QN_XML_SERVICES_TEST_DATA) / "zip_made.lst", env.dir / "lib" / "ZkQorin.lst");
    QorinTEDSParserMgr::instance()->Init();
    const std::vector<std::string> lines = messagesAbout("Error Loading TemplateFile ");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[3].find("'power.tdl',"), std::string::npos);
    EXPECT_TRUE(messagesAbout("Error extracting").empty());
}

TEST(TedsParserMgr, EarlierFilesWinAndBadFilesAreSkipped)
{
    const std::string same = "TEMPLATE 83, 8, 5, \"%s\"\nENDTEMPLATE\nVALIDATION_KEYCODE 0\n";
    const auto named = [&](const char* name) { return std::regex_replace(same, std::regex("%s"), name); };
    // For maker 83 the first text sets width 8 and adds id 5, the second comes with width 6, the
    // third repeats id 5, and the fourth opens with a line end, which parse() refuses at its first
    // token. One template remains.
    qn_testing::ScopedTedsTemplates templates({{"default.tdl", named("from default")},
                                               {"tulvani.tdl", "TEMPLATE 83, 6, 6,\nENDTEMPLATE\nVALIDATION_KEYCODE 0"},
                                               {"legacy.tdl", named("from legacy")},
                                               {"power.tdl", "\nTEMPLATE 83, 8, 7,\nENDTEMPLATE\n"}});
    const teds::tdl::TemplateSet& set = templates.templates();
    EXPECT_EQ(set.find(83, 5)->name(), "from default");
    EXPECT_EQ(set.find(83, 6), nullptr) << "a later file cannot change the maker's width";
    EXPECT_EQ(set.find(83, 7), nullptr) << "a text that starts with a line end yields nothing";
    EXPECT_EQ(templatesIn(set), 1u);
}

TEST(TedsParserMgr, AbsentManagerIsReported)
{
    // Stops here if an earlier test left an instance behind, since the call below would then not
    // throw.
    ASSERT_FALSE(QorinTEDSParserMgr::hasInstance());
    try {
        QorinTEDSParserMgr::instance();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Singleton not instantiated");
    }
}

} // namespace
