/*
 * Runs writeClientXmlFile and loadConfigFile on real files in the directories that the uni getters
 * name. Each refusal is paired with a check that the file in the way kept its content or kind, or
 * with a load that succeeds once the one obstacle is gone.
 */
#include "config_fixture.h"

#include "qorin_api/log/data_directories.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/services/board_config/client_files.h"

#include <filesystem>
#include <fstream>

namespace board_config_test::client_files_test {

namespace fs = std::filesystem;

class ClientFiles : public ConfigFixture {
protected:
    // Resolving links in the directory itself leaves the link a test creates as the one link in
    // the path.
    static fs::path directoryOf(int32_t (*get)(std::string&))
    {
        std::string directory;
        get(directory);
        return fs::weakly_canonical(directory);
    }
    static std::string content(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

// A document goes raw, without declaration, into the client folder; a name the client's rule
// refuses writes nothing, and a file that is no regular file there is not replaced.
TEST_F(ClientFiles, ADocumentIsWrittenIntoTheClientFolderOnly)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<Doc><A>1</A></Doc>"));
    const fs::path client = directoryOf(&uni::getClientFileDirectory);
    // The extension is replaced: "doc.txt" arrives as doc.xml.
    EXPECT_EQ(writeClientXmlFile(document, "doc.txt"), ERR_NONE);
    EXPECT_EQ(content(client / "doc.xml"), "<Doc><A>1</A></Doc>");
    EXPECT_EQ(fs::status(client / "doc.xml").permissions() & fs::perms::all, static_cast<fs::perms>(0644));

    const fs::path ownConfig = directoryOf(&uni::getSystemXmlDirectory) / "Board0_Config.XML";
    std::ofstream(ownConfig) << "<Own/>";
    // An absolute path to an existing file outside the client folder is refused as a name, before
    // its content is touched.
    EXPECT_EQ(writeClientXmlFile(document, ownConfig.string()), ERR_PARAM_INVALID);
    EXPECT_EQ(content(ownConfig), "<Own/>");

    fs::create_directory(client / "folder.xml");
    // This name is acceptable, so the code differs from the refused name above: the write itself
    // fails on the directory.
    EXPECT_EQ(writeClientXmlFile(document, "folder.xml"), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(fs::is_directory(client / "folder.xml"));
}

// Even a path handed to the loader directly is not followed.
TEST_F(ClientFiles, TheLoaderFollowsNoLink)
{
    const fs::path log = directoryOf(&uni::getLogDirectory);
    const fs::path secret = log.parent_path() / "secret.xml";
    std::ofstream(secret) << "<Secret/>";
    fs::create_symlink(secret, log / "lnksecret.xml");
    pugi::xml_document document;
    EXPECT_FALSE(loadConfigFile((log / "lnksecret.xml").string(), document));
    // The target loads under its own path, so the refusal above is due to the link and not to the
    // content.
    EXPECT_TRUE(loadConfigFile(secret.string(), document));
}

TEST_F(ClientFiles, ConfigurationFilesAreBounded)
{
    const fs::path path = directoryOf(&uni::getLogDirectory) / "big.xml";
    {
        std::ofstream out(path);
        out << "<C>";
        // The spaces alone reach the limit and the two tags add 7 bytes; the text is well formed,
        // so its size is what refuses it.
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
