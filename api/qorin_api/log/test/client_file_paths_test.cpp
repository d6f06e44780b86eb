#include "qorin_api/log/client_file_paths.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/log_test_support.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace client_file_paths_test {

namespace fs = std::filesystem;
using uni::ClientFileKind;

std::string content(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The data directories and the client folder of a fresh environment, each made at once.
class ClientFilePaths : public ::testing::Test {
protected:
    ClientFilePaths()
        : client(folder(&uni::getClientFileDirectory)), log(folder(&uni::getLogDirectory)),
          systemXml(folder(&uni::getSystemXmlDirectory)), backup(folder(&uni::getBackupDirectory))
    {
    }

    static std::string folder(int32_t (*get)(std::string&))
    {
        std::string directory;
        EXPECT_EQ(get(directory), 0);
        return fs::weakly_canonical(directory).string();
    }
    static std::string writePath(const std::string& name, ClientFileKind kind = ClientFileKind::xml)
    {
        std::string path = "kept";
        const int32_t result = uni::clientWritePath(name, kind, path);
        return result == ERR_NONE ? path : "code " + std::to_string(result) + " " + path;
    }
    static std::string readPath(const std::string& name)
    {
        std::string path = "kept";
        const int32_t result = uni::clientReadPath(name, path);
        return result == ERR_NONE ? path : "code " + std::to_string(result) + " " + path;
    }

    log_test::LogEnvironment env;
    const std::string client;
    const std::string log;
    const std::string systemXml;
    const std::string backup;
};

TEST_F(ClientFilePaths, TheClientFolderLiesBesideTheDataDirectoriesOfTheHome)
{
    EXPECT_EQ(client, fs::weakly_canonical(env.dir / "zhome/Qorin/ClientFiles").string());
    EXPECT_EQ(fs::status(client).permissions() & fs::perms::all, static_cast<fs::perms>(0755));
}

TEST_F(ClientFilePaths, AWrittenNameLandsInTheClientFolderWithTheExtensionOfItsKind)
{
    fs::create_directory(fs::path(client) / "sub");
    const std::string refused = "code " + std::to_string(ERR_PARAM_INVALID) + " kept";
    struct Case {
        std::string name;
        ClientFileKind kind;
        std::string path;
    };
    const Case cases[] = {
        {"cfg", ClientFileKind::xml, client + "/cfg.xml"},
        {"cfg.XML", ClientFileKind::xml, client + "/cfg.XML"},
        {"report.txt", ClientFileKind::xml, client + "/report.xml"},
        {"a.b.c", ClientFileKind::xml, client + "/a.b.xml"},
        {"con", ClientFileKind::zip, client + "/con.zip"},
        {"con.xml", ClientFileKind::zip, client + "/con.zip"},
        {"image.BIN", ClientFileKind::bin, client + "/image.BIN"},
        {"KaLoQorin.log", ClientFileKind::bin, client + "/KaLoQorin.bin"},
        {"sub/cfg", ClientFileKind::xml, client + "/sub/cfg.xml"},
        {"sub/../cfg.xml", ClientFileKind::xml, client + "/cfg.xml"},
        {client + "/sub/x.xml", ClientFileKind::xml, client + "/sub/x.xml"},
        // Whatever lies outside the client folder, the library's own files first.
        {log + "/KaLoQorin.log", ClientFileKind::bin, refused},
        {log + "/API.DLL.Manifest.XML", ClientFileKind::xml, refused},
        {systemXml + "/Board0_Config.XML", ClientFileKind::xml, refused},
        {backup + "/Planted_base_17.xml", ClientFileKind::xml, refused},
        {"../SystemXML/Board0_Config.XML", ClientFileKind::xml, refused},
        {"../../Qorin/ClientFiles/../SystemXML/x.xml", ClientFileKind::xml, refused},
        {"/etc/passwd", ClientFileKind::bin, refused},
        {"", ClientFileKind::xml, refused},
        {".", ClientFileKind::xml, refused},
        {"sub/..", ClientFileKind::xml, refused},
        {client, ClientFileKind::xml, refused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(writePath(c.name, c.kind), c.path) << c.name;
}

// A link anywhere below the client folder, the file's own name included, is neither written
// through nor read through; a name its extension makes into a link's is refused too.
TEST_F(ClientFilePaths, NoLinkBelowTheClientFolderIsFollowed)
{
    const fs::path outside = env.dir / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "secret.xml") << "<Secret/>";
    fs::create_symlink(outside / "secret.xml", fs::path(client) / "lnk.xml");
    fs::create_directory_symlink(outside, fs::path(client) / "lnkdir");
    fs::create_symlink(systemXml + "/Board0_Config.XML", fs::path(client) / "own.xml");
    const std::string refused = "code " + std::to_string(ERR_PARAM_INVALID) + " kept";
    for (const std::string name : {"lnk.xml", "lnk", "lnkdir/secret.xml", "lnkdir/new", "own.xml"})
        EXPECT_EQ(writePath(name), refused) << name;
    for (const std::string& name :
         {std::string("lnk.xml"), std::string("lnkdir/secret.xml"), std::string("own.xml"), client + "/lnk.xml"})
        EXPECT_EQ(readPath(name), refused) << name;
    EXPECT_EQ(content(outside / "secret.xml"), "<Secret/>");
}

// Reading keeps the data directories a client named before, and adds the client folder, so
// that what a client wrote it can load again.
TEST_F(ClientFilePaths, AReadNameIsLookedForInTheClientFolderThenWhereItWasBefore)
{
    std::ofstream(fs::path(log) / "old.xml") << "<Old/>";
    std::ofstream(fs::path(log) / "both.xml") << "<Log/>";
    std::ofstream(fs::path(client) / "both.xml") << "<Client/>";
    const std::string refused = "code " + std::to_string(ERR_PARAM_INVALID) + " kept";
    struct Case {
        std::string name;
        std::string path;
    };
    const Case cases[] = {
        {"old.xml", log + "/old.xml"},
        {"both.xml", client + "/both.xml"},
        {"missing.xml", log + "/missing.xml"},
        {"cfg", log + "/cfg"},
        {systemXml + "/Board0_Config.XML", systemXml + "/Board0_Config.XML"},
        {client + "/sub/../both.xml", client + "/both.xml"},
        {backup + "/x_base_1.xml", backup + "/x_base_1.xml"},
        {"../SystemXML/Board0_Config.XML", refused},
        {"/etc/passwd", refused},
        {systemXml + "/../../../outside.xml", refused},
        {"", refused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readPath(c.name), c.path) << c.name;

    std::string path;
    ASSERT_EQ(uni::clientReadPath("Enc0_Properties.xml", path, &uni::getSystemXmlDirectory), ERR_NONE);
    EXPECT_EQ(path, systemXml + "/Enc0_Properties.xml") << "a plain name where the item read it before";
}

// A client folder someone else could change is trusted with nothing: no name leads there.
TEST_F(ClientFilePaths, AClientFolderThatOthersMayChangeTakesNoFile)
{
    std::string path;
    ASSERT_EQ(::chmod(client.c_str(), 0775), 0);
    EXPECT_EQ(uni::clientWritePath("cfg", ClientFileKind::xml, path), ERROR_COULD_NOT_DETERMINE_COMPONENT_PATH);
    EXPECT_EQ(uni::writeClientFile(client + "/cfg.xml", "<C/>"), ERROR_COULD_NOT_DETERMINE_COMPONENT_PATH);
    EXPECT_FALSE(fs::exists(fs::path(client) / "cfg.xml"));
    std::ofstream(fs::path(client) / "both.xml") << "<Client/>";
    ASSERT_EQ(uni::clientReadPath("both.xml", path), ERR_NONE);
    EXPECT_EQ(path, log + "/both.xml") << "not read from there either";

    ASSERT_EQ(::chmod(client.c_str(), 0755), 0);
    const fs::path moved = fs::path(client).parent_path() / "Elsewhere";
    fs::rename(client, moved);
    fs::create_directory_symlink(moved, client);
    EXPECT_EQ(uni::clientWritePath("cfg", ClientFileKind::xml, path), ERROR_COULD_NOT_DETERMINE_COMPONENT_PATH)
        << "a link in its place";
}

// Files f<i> of `size` bytes in the folder; large ones are sparse, so a test costs no disk.
void fill(const std::string& folder, size_t count, uintmax_t size)
{
    for (size_t i = 0; i < count; ++i) {
        const fs::path file = fs::path(folder) / fmt::format("f{}", i);
        std::ofstream {file};
        fs::resize_file(file, size);
    }
}

TEST_F(ClientFilePaths, TheClientFolderTakesFilesUpToItsCount)
{
    fill(client, uni::kMaxClientFiles - 1, 10);
    EXPECT_EQ(uni::writeClientFile(client + "/last.xml", "<Last/>"), ERR_NONE);
    EXPECT_EQ(uni::writeClientFile(client + "/over.xml", "<Over/>"), ERROR_COULD_NOT_WRITE_COMPONENT_PATH);
    EXPECT_FALSE(fs::exists(fs::path(client) / "over.xml"));
    EXPECT_EQ(uni::writeClientFile(client + "/last.xml", "<Again/>"), ERR_NONE) << "a rewrite is no new file";
    EXPECT_EQ(content(fs::path(client) / "last.xml"), "<Again/>");

    fs::remove(fs::path(client) / "f0");
    EXPECT_EQ(uni::writeClientFile(client + "/over.xml", "<Over/>"), ERR_NONE) << "room again";
    // Every entry counts: a folder there is one.
    fs::remove(fs::path(client) / "f1");
    fs::create_directory(fs::path(client) / "sub");
    EXPECT_EQ(uni::writeClientFile(client + "/sub/x.xml", "<X/>"), ERROR_COULD_NOT_WRITE_COMPONENT_PATH);
    EXPECT_FALSE(fs::exists(fs::path(client) / "sub/x.xml"));
}

TEST_F(ClientFilePaths, TheClientFolderTakesBytesUpToItsTotalARewriteCountingItsNewSize)
{
    // Eight bytes left.
    fill(client, 4, uni::kMaxClientFileBytes / 4);
    fs::resize_file(fs::path(client) / "f3", uni::kMaxClientFileBytes / 4 - 8);
    EXPECT_EQ(uni::writeClientFile(client + "/x.bin", "123456789"), ERROR_COULD_NOT_WRITE_COMPONENT_PATH);
    EXPECT_FALSE(fs::exists(fs::path(client) / "x.bin"));
    ASSERT_EQ(uni::writeClientFile(client + "/x.bin", "12345678"), ERR_NONE) << "exactly full";
    EXPECT_EQ(uni::writeClientFile(client + "/one.bin", "1"), ERROR_COULD_NOT_WRITE_COMPONENT_PATH);

    // A rewrite gives back its old size and takes its new one.
    EXPECT_EQ(uni::writeClientFile(client + "/x.bin", "123456789"), ERROR_COULD_NOT_WRITE_COMPONENT_PATH);
    EXPECT_EQ(content(fs::path(client) / "x.bin"), "12345678") << "kept as it was";
    EXPECT_EQ(uni::writeClientFile(client + "/x.bin", "123"), ERR_NONE);
    EXPECT_EQ(uni::writeClientFile(client + "/one.bin", "123456"), ERROR_COULD_NOT_WRITE_COMPONENT_PATH);
    EXPECT_EQ(uni::writeClientFile(client + "/one.bin", "12345"), ERR_NONE);
}

// The library's own files lie outside the client folder and so outside its bound.
TEST_F(ClientFilePaths, TheLibrarysOwnFilesAreNotCounted)
{
    fill(log, uni::kMaxClientFiles + 1, 10);
    fill(systemXml, 1, 2 * uni::kMaxClientFileBytes);
    EXPECT_EQ(uni::writeClientFile(client + "/cfg.xml", "<C/>"), ERR_NONE);
    EXPECT_EQ(content(fs::path(client) / "cfg.xml"), "<C/>");
}

} // namespace client_file_paths_test
