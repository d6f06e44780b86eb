#include "qorin_api/log/client_file_paths.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/log_test_support.h"
#include "testing/full_disk_sync.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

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
    static std::string readPath(const std::string& name, const uni::ClientReadRule& rule = uni::kDataFileRead)
    {
        std::string path = "kept";
        const int32_t result = uni::clientReadPath(name, path, rule);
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
    std::ofstream(fs::path(log) / "KaLoQorin.log") << "log";
    std::ofstream(fs::path(log) / "kept.txt") << "the operator's";
    std::ofstream(fs::path(systemXml) / "Enc0_Properties.xml") << "<E/>";
    std::ofstream(fs::path(backup) / "Q_base_1.xml") << "<B/>";
    const std::string refused = "code " + std::to_string(ERR_PARAM_INVALID) + " kept";
    const std::string longest(251, 'n');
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
        {"a b", ClientFileKind::xml, client + "/a b.xml"},
        {client + "/cfg", ClientFileKind::xml, client + "/cfg.xml"},
        {client + "/sub/../cfg", ClientFileKind::xml, client + "/cfg.xml"},
        {longest, ClientFileKind::xml, client + "/" + longest + ".xml"},
        {longest + ".xml", ClientFileKind::xml, client + "/" + longest + ".xml"},
        // A backup's name is no name a plain load reads.
        {"Q_base_1.xml", ClientFileKind::xml, client + "/Q_base_1.xml"},
        // Only a plain name: no folder of its own, however written, and at most 255 bytes.
        {"sub/cfg", ClientFileKind::xml, refused},
        {"sub/../cfg.xml", ClientFileKind::xml, refused},
        {client + "/sub/x.xml", ClientFileKind::xml, refused},
        {"a\\..\\..\\b", ClientFileKind::xml, refused},
        {"sub\\cfg", ClientFileKind::bin, refused},
        {longest + "n", ClientFileKind::xml, refused},
        {longest + "n.xml", ClientFileKind::zip, refused},
        // A name the log or SystemXML folder holds, as written or with the kind's extension,
        // is the node's.
        {"KaLoQorin.log", ClientFileKind::bin, refused},
        {"KaLoQorin", ClientFileKind::xml, client + "/KaLoQorin.xml"},
        {"kept.txt", ClientFileKind::xml, refused},
        {"Enc0_Properties.xml", ClientFileKind::xml, refused},
        {"Enc0_Properties", ClientFileKind::xml, refused},
        {"Enc0_Properties.XML", ClientFileKind::xml, client + "/Enc0_Properties.XML"},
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
        {"..", ClientFileKind::xml, refused},
        {"sub/..", ClientFileKind::xml, refused},
        {client, ClientFileKind::xml, refused},
        {client + "/", ClientFileKind::xml, refused},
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

// A relative name means the node's file first, so that no client's file stands in for one, and
// then the client's own file (a document's under the extension its writer gave it); an absolute
// one lies in the client folder or, for a board's documents, a data folder.
TEST_F(ClientFilePaths, ARelativeNameMeansTheNodesFileFirstThenTheClients)
{
    std::ofstream(fs::path(log) / "old.xml") << "<Old/>";
    std::ofstream(fs::path(log) / "both.xml") << "<Log/>";
    std::ofstream(fs::path(client) / "both.xml") << "<Client/>";
    std::ofstream(fs::path(client) / "mine.xml") << "<Mine/>";
    std::ofstream(fs::path(client) / "teds.bin") << "T";
    std::ofstream(fs::path(systemXml) / "Enc0_Properties.xml") << "<Node/>";
    std::ofstream(fs::path(client) / "Enc0_Properties.xml") << "<Client/>";
    const std::string refused = "code " + std::to_string(ERR_PARAM_INVALID) + " kept";
    const uni::ClientReadRule& board = uni::kBoardDocumentRead;
    const uni::ClientReadRule& enclosure = uni::kEnclosureDocumentRead;
    const uni::ClientReadRule& data = uni::kDataFileRead;
    struct Case {
        std::string name;
        const uni::ClientReadRule& rule;
        std::string path;
    };
    const Case cases[] = {
        {"old.xml", board, log + "/old.xml"},
        {"both.xml", board, log + "/both.xml"},
        {"both.xml", data, log + "/both.xml"},
        {"mine.xml", board, client + "/mine.xml"},
        {"mine", board, client + "/mine.xml"},
        {"mine.bin", board, client + "/mine.xml"},
        {"mine", data, log + "/mine"},
        {"teds.bin", data, client + "/teds.bin"},
        {"missing.xml", board, log + "/missing.xml"},
        {"Enc0_Properties.xml", enclosure, systemXml + "/Enc0_Properties.xml"},
        {"Enc0_Properties.xml", board, client + "/Enc0_Properties.xml"},
        {"mine.xml", enclosure, client + "/mine.xml"},
        {"Board0_Config.XML", enclosure, systemXml + "/Board0_Config.XML"},
        {systemXml + "/Board0_Config.XML", board, systemXml + "/Board0_Config.XML"},
        {backup + "/x_base_1.xml", board, backup + "/x_base_1.xml"},
        {client + "/sub/../both.xml", board, client + "/both.xml"},
        {client + "/mine.xml", enclosure, client + "/mine.xml"},
        // The enclosure hands back whatever it loads: no other folder's file by its full name.
        {systemXml + "/Enc0_Properties.xml", enclosure, refused},
        {log + "/old.xml", enclosure, refused},
        {backup + "/x_base_1.xml", enclosure, refused},
        {"../SystemXML/Board0_Config.XML", board, refused},
        {"/etc/passwd", board, refused},
        {systemXml + "/../../../outside.xml", board, refused},
        {"", board, refused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readPath(c.name, c.rule), c.path) << c.name;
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

// Files f<i> of `size` bytes in the folder, f0 written longest ago; large ones are sparse, so a
// test costs no disk.
void fill(const std::string& folder, size_t count, uintmax_t size)
{
    const auto start = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (size_t i = 0; i < count; ++i) {
        const fs::path file = fs::path(folder) / fmt::format("f{}", i);
        std::ofstream {file};
        fs::resize_file(file, size);
        fs::last_write_time(file, start + std::chrono::seconds(i));
    }
}

std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Past the count the files written longest ago give way, one for each fresh name; a rewrite is
// no new entry and takes the newest place.
TEST_F(ClientFilePaths, AFreshNamePastTheCountTakesThePlaceOfTheOldest)
{
    fill(client, uni::kMaxClientFiles - 1, 10);
    EXPECT_EQ(uni::writeClientFile(client + "/last.xml", "<Last/>"), ERR_NONE);
    EXPECT_EQ(entriesOf(client).size(), uni::kMaxClientFiles);
    EXPECT_EQ(uni::writeClientFile(client + "/over.xml", "<Over/>"), ERR_NONE);
    EXPECT_EQ(entriesOf(client).size(), uni::kMaxClientFiles);
    EXPECT_FALSE(fs::exists(fs::path(client) / "f0"));
    EXPECT_TRUE(fs::exists(fs::path(client) / "f1"));
    EXPECT_EQ(content(fs::path(client) / "over.xml"), "<Over/>");

    ASSERT_EQ(uni::writeClientFile(client + "/f1", "again"), ERR_NONE) << "a rewrite is no new file";
    EXPECT_TRUE(fs::exists(fs::path(client) / "f2"));
    for (const char* fresh : {"a.xml", "b.xml"})
        EXPECT_EQ(uni::writeClientFile(client + "/" + fresh, "<F/>"), ERR_NONE);
    EXPECT_FALSE(fs::exists(fs::path(client) / "f2"));
    EXPECT_FALSE(fs::exists(fs::path(client) / "f3"));
    EXPECT_EQ(content(fs::path(client) / "f1"), "again") << "rewritten last, so among the newest";
    for (const char* newest : {"last.xml", "over.xml", "a.xml", "b.xml"})
        EXPECT_TRUE(fs::exists(fs::path(client) / newest)) << newest;
}

// Files written in quick succession give way in the order they were written, whatever their
// names and the file system's clock.
TEST_F(ClientFilePaths, FilesWrittenInQuickSuccessionGiveWayInTheirOrder)
{
    // Each name sorts before the one written before it.
    for (size_t i = 0; i < uni::kMaxClientFiles + 3; ++i)
        ASSERT_EQ(uni::writeClientFile(client + fmt::format("/{}.xml", 999 - i), "<F/>"), ERR_NONE) << i;
    const std::vector<std::string> entries = entriesOf(client);
    ASSERT_EQ(entries.size(), uni::kMaxClientFiles);
    EXPECT_EQ(entries.back(), "996.xml") << "the first three written are gone";
    EXPECT_EQ(entries.front(), fmt::format("{}.xml", 999 - uni::kMaxClientFiles - 2));
}

TEST_F(ClientFilePaths, BytesPastTheTotalMakeTheOldestGiveWayUntilTheFileFits)
{
    // Eight bytes left.
    fill(client, 4, uni::kMaxClientFileBytes / 4);
    fs::resize_file(fs::path(client) / "f3", uni::kMaxClientFileBytes / 4 - 8);
    ASSERT_EQ(uni::writeClientFile(client + "/x.bin", "12345678"), ERR_NONE) << "exactly full";
    EXPECT_EQ(entriesOf(client), (std::vector<std::string> {"f0", "f1", "f2", "f3", "x.bin"}));
    EXPECT_EQ(uni::writeClientFile(client + "/one.bin", "1"), ERR_NONE);
    EXPECT_EQ(entriesOf(client), (std::vector<std::string> {"f1", "f2", "f3", "one.bin", "x.bin"}));

    // A rewrite gives back its old size and takes its new one; it never gives way itself.
    const std::string quarter(uni::kMaxClientFileBytes / 4, 'q');
    ASSERT_EQ(uni::writeClientFile(client + "/x.bin", quarter + quarter), ERR_NONE);
    EXPECT_EQ(entriesOf(client), (std::vector<std::string> {"f2", "f3", "one.bin", "x.bin"}));
    EXPECT_EQ(fs::file_size(fs::path(client) / "x.bin"), uni::kMaxClientFileBytes / 2);

    // A file larger than the whole bound does not fit, and nothing gives way for it.
    const std::string whole(uni::kMaxClientFileBytes + 1, 'w');
    EXPECT_EQ(uni::writeClientFile(client + "/big.bin", whole), ERROR_COULD_NOT_WRITE_COMPONENT_PATH);
    EXPECT_EQ(entriesOf(client), (std::vector<std::string> {"f2", "f3", "one.bin", "x.bin"}));
    ASSERT_EQ(uni::writeClientFile(client + "/big.bin", std::string_view(whole).substr(1)), ERR_NONE);
    EXPECT_EQ(entriesOf(client), (std::vector<std::string> {"big.bin"}));
}

// Entries that are no regular file count but never give way: when they leave no room, the write
// is refused and nothing is removed. A folder far fuller than the library keeps it is not read.
TEST_F(ClientFilePaths, WhatIsNoClientFileNeverGivesWay)
{
    fill(client, 2, 10);
    for (size_t i = 0; i + 2 < uni::kMaxClientFiles; ++i)
        fs::create_directory(fs::path(client) / fmt::format("d{}", i));
    EXPECT_EQ(uni::writeClientFile(client + "/a.xml", "<A/>"), ERR_NONE);
    EXPECT_EQ(uni::writeClientFile(client + "/b.xml", "<B/>"), ERR_NONE);
    EXPECT_FALSE(fs::exists(fs::path(client) / "f0"));
    EXPECT_FALSE(fs::exists(fs::path(client) / "f1"));
    EXPECT_EQ(uni::writeClientFile(client + "/a.xml", "<A2/>"), ERR_NONE) << "a rewrite still fits";
    fs::create_directory(fs::path(client) / "another");
    EXPECT_EQ(uni::writeClientFile(client + "/c.xml", "<C/>"), ERR_NONE);
    EXPECT_FALSE(fs::exists(fs::path(client) / "a.xml"));
    EXPECT_FALSE(fs::exists(fs::path(client) / "b.xml"));
    EXPECT_EQ(entriesOf(client).size(), uni::kMaxClientFiles);
    fs::create_directory(fs::path(client) / "yet another");
    fs::create_directory(fs::path(client) / "and one more");
    EXPECT_EQ(uni::writeClientFile(client + "/d.xml", "<D/>"), ERROR_COULD_NOT_WRITE_COMPONENT_PATH);
    EXPECT_FALSE(fs::exists(fs::path(client) / "d.xml"));
    EXPECT_EQ(content(fs::path(client) / "c.xml"), "<C/>") << "nothing removed for a file that cannot fit";

    for (size_t i = 0; i < uni::kMaxListedClientEntries; ++i)
        std::ofstream {fs::path(client) / fmt::format("p{}", i)};
    fs::remove(fs::path(client) / "and one more");
    fs::remove(fs::path(client) / "yet another");
    EXPECT_EQ(uni::writeClientFile(client + "/c.xml", "<C2/>"), ERROR_COULD_NOT_WRITE_COMPONENT_PATH);
    EXPECT_EQ(content(fs::path(client) / "c.xml"), "<C/>");
}

// A write the disk does not take fails as a write, removes nothing, and leaves the client folder
// where it is: the next write lands there and its load finds it.
TEST_F(ClientFilePaths, AFullDiskFailsTheWriteAndKeepsTheFolder)
{
    fill(client, uni::kMaxClientFiles, 10);
    std::string path;
    ASSERT_EQ(uni::clientWritePath("cfg", ClientFileKind::xml, path), ERR_NONE);
    {
        const qn_testing::FullDiskSync full;
        EXPECT_EQ(uni::writeClientFile(path, "<C/>"), ERR_INTERNAL_ERROR);
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(entriesOf(client).size(), uni::kMaxClientFiles);
    EXPECT_TRUE(fs::exists(fs::path(client) / "f0")) << "nothing gives way for a write that failed";
    EXPECT_EQ(folder(&uni::getClientFileDirectory), client);
    ASSERT_EQ(uni::writeClientFile(path, "<C/>"), ERR_NONE);
    EXPECT_EQ(readPath("cfg", uni::kBoardDocumentRead), client + "/cfg.xml");
}

// The client folder is the first of its candidates that exists, else the first that can be made;
// it never moves to another while it exists.
TEST_F(ClientFilePaths, TheClientFolderIsTheFirstThatExistsElseTheFirstThatCanBeMade)
{
    const fs::path home = env.dir / "home/Zorvatek/Qorin/ClientFiles";
    fs::remove_all(client);
    std::string found;
    EXPECT_EQ(uni::findClientFileDirectory(found), ERROR_COULD_NOT_DETERMINE_COMPONENT_PATH);
    EXPECT_FALSE(fs::exists(client)) << "looking makes nothing";
    fs::create_directories(home);
    EXPECT_EQ(folder(&uni::getClientFileDirectory), home.string()) << "the one that exists";
    fs::remove_all(home);
    EXPECT_EQ(folder(&uni::getClientFileDirectory), client) << "made where the first candidate lies";

    // A first candidate that cannot be made passes to the next.
    fs::remove_all(client);
    const fs::path qorin = fs::path(client).parent_path();
    fs::remove_all(qorin);
    std::ofstream {qorin};
    EXPECT_EQ(folder(&uni::getClientFileDirectory), home.string());
    fs::remove(qorin);
    EXPECT_EQ(folder(&uni::getClientFileDirectory), home.string()) << "and stays there";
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
