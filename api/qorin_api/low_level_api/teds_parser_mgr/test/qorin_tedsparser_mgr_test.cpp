#include "qorin_api/low_level_api/teds_parser_mgr/qorin_tedsparser_mgr.h"

#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/teds_templates.h"

#include <gtest/gtest.h>

#include <regex>

namespace qorin_tedsparser_mgr_test {

const char* const kFiles[] = {"default.tdl", "tulvani.tdl", "legacy.tdl", "power.tdl"};

std::size_t templatesIn(const teds::tdl::TemplateSet& set)
{
    std::size_t count = 0;
    for (const auto& group : set.groups())
        count += group.templates.size();
    return count;
}

// A listing archive as the reader shows it: "tulvani.tdl" cannot be unpacked, "legacy.tdl" is
// not in it, and the library's own file can be found.
int partialArchive(const std::string& folder, const std::string& file, std::string& text)
{
    if (folder != "TDL")
        return 260010;
    if (file == "tulvani.tdl")
        return 260010; // ERROR_LISTING_FILE_ERROR
    if (file == "legacy.tdl") {
        text.clear();
        return 0;
    }
    text = qn_testing::ScopedTedsTemplates::shippedFile(file);
    return 0;
}

// A library whose own file cannot be located: a warning and no text.
int libraryNotFound(const std::string&, const std::string&, std::string&)
{
    return -260001; // WARNING_FIRMWARE_PATH_NOT_FOUND
}

// The manager with the developer log at debug level.
class TedsParserMgrInit : public log_test::LogFiles {
protected:
    void SetUp() override
    {
        log_test::setUp("", 0, devLog, 0);
        uni::log::setLogLevel(4);
        QorinTEDSParserMgr::CreateInstance();
    }
    void TearDown() override { QorinTEDSParserMgr::DestroyInstance(); }

    void initWith(QorinTEDSParserMgr::TemplateFileReader reader)
    {
        const auto previous = QorinTEDSParserMgr::setTemplateFileReader(reader);
        QorinTEDSParserMgr::instance()->Init();
        QorinTEDSParserMgr::setTemplateFileReader(previous);
    }

    // The lines of Init that carry the text.
    std::vector<std::string> messagesAbout(const std::string& what)
    {
        std::vector<std::string> found;
        for (const std::string& line : log_test::messages(devLog)) {
            if (line.find(what) != std::string::npos)
                found.push_back(line);
        }
        return found;
    }
};

TEST_F(TedsParserMgrInit, WithoutAReaderEveryFileFailsToExtract)
{
    initWith(nullptr);
    const std::vector<std::string> lines = messagesAbout("Error extracting TemplateFile ");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("Entering Init(void) : Error extracting TemplateFile  "
                            "std::string template_filename = 'default.tdl',"),
              std::string::npos)
        << lines[0];
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(lines[i], std::string("Error extracting TemplateFile  std::string template_filename = '") + kFiles[i] +
                                "',");
    EXPECT_TRUE(QorinTEDSParserMgr::instance()->getParser().groups().empty());
}

TEST_F(TedsParserMgrInit, FilesThatFailAreLoggedAndSkipped)
{
    initWith(&partialArchive);
    const std::vector<std::string> extracting = messagesAbout("Error extracting TemplateFile ");
    ASSERT_EQ(extracting.size(), 1u);
    EXPECT_NE(extracting[0].find("'tulvani.tdl',"), std::string::npos);
    const std::vector<std::string> loading = messagesAbout("Error Loading TemplateFile ");
    ASSERT_EQ(loading.size(), 1u);
    EXPECT_NE(loading[0].find("'legacy.tdl',"), std::string::npos);
    const teds::tdl::TemplateSet& set = QorinTEDSParserMgr::instance()->getParser();
    EXPECT_NE(set.find(0, 30), nullptr);
    EXPECT_NE(set.find(83, 60), nullptr);
    EXPECT_EQ(set.find(83, 55), nullptr);
}

TEST_F(TedsParserMgrInit, ALibraryFileNotFoundReadsAsEmptyTexts)
{
    initWith(&libraryNotFound);
    EXPECT_TRUE(messagesAbout("Error extracting").empty());
    EXPECT_EQ(messagesAbout("Error Loading TemplateFile ").size(), 4u);
}

TEST_F(TedsParserMgrInit, TheShippedFilesLoadWithoutAMessage)
{
    qn_testing::ScopedTedsTemplates templates;
    std::size_t headers = 0;
    const std::regex header("(^|\n)TEMPLATE ");
    for (const char* file : kFiles) {
        const std::string text = qn_testing::ScopedTedsTemplates::shippedFile(file);
        headers += static_cast<std::size_t>(
            std::distance(std::sregex_iterator(text.begin(), text.end(), header), std::sregex_iterator()));
    }
    EXPECT_EQ(templatesIn(templates.templates()), headers);
    EXPECT_TRUE(messagesAbout("TemplateFile").empty());
}

TEST(TedsParserMgr, EarlierFilesWinAndBadFilesAreSkipped)
{
    const std::string same = "TEMPLATE 83, 8, 5, \"%s\"\nENDTEMPLATE\nVALIDATION_KEYCODE 0\n";
    const auto named = [&](const char* name) { return std::regex_replace(same, std::regex("%s"), name); };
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
    ASSERT_FALSE(QorinTEDSParserMgr::hasInstance());
    try {
        QorinTEDSParserMgr::instance();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Singleton not instantiated");
    }
}

} // namespace qorin_tedsparser_mgr_test
