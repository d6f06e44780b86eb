#include "config_fixture.h"

#include "qorin_api/log/data_directories.h"
#include "qorin_api/top_level_api/services/board_config/client_files.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace board_config_test::client_files_test {

namespace fs = std::filesystem;

// The data directories of the log test environment.
class ClientFiles : public ConfigFixture {
protected:
    static std::string directoryOf(int32_t (*get)(std::string&))
    {
        std::string directory;
        get(directory);
        return fs::weakly_canonical(directory).string();
    }
};

TEST_F(ClientFiles, PlainNamesGoToTheLogDirectoryOthersMustStayInTheDataDirectories)
{
    const std::string log = directoryOf(&uni::getLogDirectory);
    const std::string systemXml = directoryOf(&uni::getSystemXmlDirectory);
    struct Case {
        std::string name;
        bool xml;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"cfg", true, log + "/cfg.xml"},
        {"cfg.XML", true, log + "/cfg.XML"},
        {"report.txt", true, log + "/report.xml"},
        {"con", false, log + "/con"},
        {systemXml + "/Board0_Config.XML", true, systemXml + "/Board0_Config.XML"},
        {systemXml + "/sub/../x.xml", true, systemXml + "/x.xml"},
        {"/etc/x", true, std::nullopt},
        {systemXml + "/../../etc/x", true, std::nullopt},
        {"", true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clientFilePath(c.name, c.xml), c.path) << c.name;

    fs::create_directory_symlink("/etc", fs::path(systemXml) / "link");
    EXPECT_EQ(clientFilePath(systemXml + "/link/x.xml", true), std::nullopt) << "no link followed";
}

// A plain name is held to the same rule as a full one: a link planted in the log directory is
// neither read through nor written through.
TEST_F(ClientFiles, APlainNameThatIsALinkIsRefused)
{
    const fs::path log = directoryOf(&uni::getLogDirectory);
    const fs::path secret = log.parent_path() / "secret.xml";
    std::ofstream(secret) << "<Secret/>";
    fs::create_symlink(secret, log / "lnksecret.xml");
    for (const std::string& name : {std::string("lnksecret.xml"), (log / "lnksecret.xml").string()}) {
        EXPECT_EQ(clientFilePath(name, false), std::nullopt) << name;
        EXPECT_EQ(clientFilePath(name, true), std::nullopt) << name;
    }
    EXPECT_EQ(clientFilePath("lnksecret", true), std::nullopt) << "the name its extension makes";

    // Even a path handed to the loader directly is not followed.
    pugi::xml_document document;
    EXPECT_FALSE(loadConfigFile((log / "lnksecret.xml").string(), document));
    EXPECT_TRUE(loadConfigFile(secret.string(), document));
}

TEST_F(ClientFiles, RelativeNamesBelowOneDirectory)
{
    const std::string systemXml = directoryOf(&uni::getSystemXmlDirectory);
    fs::create_directory(fs::path(systemXml) / "sub");
    fs::create_directory_symlink("/etc", fs::path(systemXml) / "lnkdir");
    struct Case {
        const char* name;
        bool xml;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"enc", true, systemXml + "/enc.xml"},
        {"enc", false, systemXml + "/enc"},
        {"sub/enc.XML", true, systemXml + "/sub/enc.XML"},
        {"sub/../enc.xml", true, systemXml + "/enc.xml"},
        {"../enc.xml", true, std::nullopt},
        {"lnkdir/passwd", false, std::nullopt},
        {"/etc/passwd", false, std::nullopt},
        {"", true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clientFileBelow(c.name, systemXml, c.xml), c.path) << c.name;
}

TEST_F(ClientFiles, ConfigurationFilesAreBounded)
{
    const fs::path path = fs::path(directoryOf(&uni::getLogDirectory)) / "big.xml";
    {
        std::ofstream out(path);
        out << "<C>";
        out << std::string(kMaxBoardXmlFileBytes, ' ');
        out << "</C>";
    }
    pugi::xml_document document;
    EXPECT_FALSE(loadConfigFile(path.string(), document));
    fs::resize_file(path, 0);
    std::ofstream(path) << "<C/>";
    EXPECT_TRUE(loadConfigFile(path.string(), document));
    EXPECT_FALSE(loadConfigFile((path.parent_path() / "missing.xml").string(), document));
}

} // namespace board_config_test::client_files_test
