// The files a client names through the exported interface, on the default configuration's
// simulated boards: every item that writes a file keeps the client's files in the client folder,
// apart from the files the library keeps, bounded in count and bytes; nothing a client names
// replaces one of the library's files, and nothing it writes is taken as one after a restart.

#include "started_driver.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/log/client_file_paths.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace client_files_public_path_test {

namespace fs = std::filesystem;

constexpr int kOpenBoard = 1;
constexpr int kCloseBoard = 2;

fs::path folder(int32_t (*get)(std::string&))
{
    std::string path;
    get(path);
    return path;
}

std::string content(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

ino_t identityOf(const fs::path& file)
{
    struct stat status {};
    return ::lstat(file.c_str(), &status) == 0 ? status.st_ino : 0;
}

// One item that writes a file a client names: its target, its item, and whether the name is the
// argument of the call (the configuration) rather than the text the answer replaces.
struct FileItem {
    const char* target;
    const char* item;
    bool argument;
    const char* extension;
};

constexpr std::array<FileItem, 10> kFileItems {{
    {"BoardId1", "boardpropertiesfile", false, ".xml"},
    {"BoardId0", "configresultfile", false, ".xml"},
    {"BoardId3", "baseeepromfile", false, ".xml"},
    {"BoardId0", "coneepromfile", false, ".xml"},
    {"BoardId0", "coneeprombinfile", false, ".bin"},
    {"BoardId0", "coneepromzipfile", false, ".zip"},
    {"BoardId0", "lastconfigfile", false, ".xml"},
    {"BoardId0", "defaultconfigfile", false, ".xml"},
    {"BoardId1", "configfile", true, ".xml"},
    {"EnclosureID0", "enclosurepropertiesfile", false, ".xml"},
}};

// The answer of a get that writes the file `name`; the answer's text is left in `answer`.
int write(const FileItem& item, const std::string& name, std::string& answer)
{
    std::vector<char> buffer(1 << 16, '\0');
    if (item.argument) {
        const int result = KaLoGetParamStructEx_str(item.target, item.item, name.c_str(), buffer.data(),
                                                    static_cast<uint32_t>(buffer.size()));
        answer = buffer.data();
        return result;
    }
    std::copy(name.begin(), name.end(), buffer.begin());
    const int result =
        KaLoGetParamStruct_str(item.target, item.item, buffer.data(), static_cast<uint32_t>(buffer.size()));
    answer = buffer.data();
    return result;
}

// Board 0 (a simulated 7324 dLV) open with a last configuration saved and a connector document,
// so that every item has something to write.
class ClientFilesPublicPath : public driver_test::StartedDriver {
protected:
    void SetUp() override
    {
        driver_test::StartedDriver::SetUp();
        ASSERT_EQ(KaLoSetParam_i32(0, kOpenBoard, 0), ERR_NONE);
        ASSERT_EQ(KaLoSetParam_i32(0, kCloseBoard, 0), ERR_NONE);
        ASSERT_EQ(KaLoSetParam_i32(0, kOpenBoard, 0), ERR_NONE);
        auto connector = std::make_shared<pugi::xml_document>();
        ASSERT_TRUE(connector->load_string("<ConEEPROM><BoardInfo><ConModel>00000001</ConModel>"
                                           "<SerialNumber>5</SerialNumber></BoardInfo></ConEEPROM>"));
        QorinBoardMgr::instance()->getBoard(0)->setConEepromXml(connector, 4);
    }

    // Every file the library keeps in its folders, the open command log first, with what it holds.
    std::map<fs::path, std::string> ownFiles() const
    {
        std::map<fs::path, std::string> files;
        for (auto get : {&uni::getLogDirectory, &uni::getSystemXmlDirectory, &uni::getHwTestDirectory,
                         &uni::getBackupDirectory})
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder(get)))
                if (entry.is_regular_file())
                    files[entry.path()] = content(entry.path());
        return files;
    }
};

// Each item naming each of the library's own files is refused and writes nothing; the plain
// name of the same file lands in the client folder under the extension of the item's kind.
TEST_F(ClientFilesPublicPath, NoItemReplacesAFileTheLibraryKeeps)
{
    const fs::path log = folder(&uni::getLogDirectory);
    const fs::path systemXml = folder(&uni::getSystemXmlDirectory);
    const fs::path backup = folder(&uni::getBackupDirectory);
    const std::string serial = QorinBoardMgr::instance()->getBoard(0)->getBaseSerial();
    // A backup as the library writes it on hardware.
    std::ofstream(backup / ("QORIN-7324-dLV_base_" + serial + ".xml")) << "<BaseEEPROM/>";
    const std::vector<fs::path> own = {
        log / "KaLoQorin.log",
        log / "API.DLL.Manifest.XML",
        systemXml / "Board0_Config.XML",
        backup / ("QORIN-7324-dLV_base_" + serial + ".xml"),
        systemXml / "Board0_BaseEEProm_Master.XML",
        systemXml / "Board0_BaseEEProm_Selfcal.XML",
        systemXml / "Board0_Properties.XML",
        systemXml / "Board0_MergeResult.XML",
        systemXml / "Enc0_Properties.xml",
    };
    const std::map<fs::path, std::string> before = ownFiles();
    for (const fs::path& file : own)
        ASSERT_TRUE(before.count(file)) << file << " is one of the library's files";
    std::map<fs::path, ino_t> identity;
    for (const auto& entry : before)
        identity[entry.first] = identityOf(entry.first);

    const fs::path client = folder(&uni::getClientFileDirectory);
    for (const FileItem& item : kFileItems) {
        for (const fs::path& file : own) {
            SCOPED_TRACE(std::string(item.item) + " " + file.string());
            std::string answer;
            EXPECT_EQ(write(item, file.string(), answer), ERR_PARAM_INVALID);
            EXPECT_LE(write(item, file.filename().string(), answer), ERR_NONE);
            EXPECT_TRUE(fs::is_regular_file(client / uni::withExtension(file.filename(), item.extension)));
        }
    }
    // Each is the same file as before, the open logs too, which go on taking records; the
    // others hold what they held.
    const std::map<fs::path, std::string> after = ownFiles();
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [file, text] : before) {
        EXPECT_EQ(identity.at(file), identityOf(file)) << file;
        if (file.parent_path() != log) {
            EXPECT_EQ(after.at(file), text) << file;
        }
    }
}

// The board's own document as the client reads it, and what it says of a backup.
std::string backupOfBoard0()
{
    std::vector<char> buffer(1 << 20, '\0');
    const auto size = static_cast<uint32_t>(buffer.size());
    EXPECT_EQ(KaLoGetParamStruct_str("BoardId0", "boardproperties", buffer.data(), size), ERR_NONE);
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(buffer.data()));
    return document.select_node("//BaseE2PromAutoBackupFile").node().child_value();
}

// A client's file named as the library names its backups and its saved configuration, in the
// library's folders or plainly, is not taken for one after the driver starts again.
TEST_F(ClientFilesPublicPath, NothingAClientWritesIsTakenAsTheLibrarysOwnAfterARestart)
{
    const std::string serial = QorinBoardMgr::instance()->getBoard(0)->getBaseSerial();
    const std::string planted = "Planted_base_" + serial + ".xml";
    const fs::path backup = folder(&uni::getBackupDirectory);
    const fs::path saved = folder(&uni::getSystemXmlDirectory) / "Board0_Config.XML";
    const std::string savedConfig = content(saved);
    std::string answer;
    EXPECT_EQ(write(kFileItems[2], (backup / planted).string(), answer), ERR_PARAM_INVALID);
    EXPECT_EQ(write(kFileItems[2], planted, answer), ERR_NONE);
    EXPECT_EQ(write(kFileItems[0], saved.string(), answer), ERR_PARAM_INVALID);
    EXPECT_EQ(write(kFileItems[0], "Board0_Config.XML", answer), ERR_NONE);
    EXPECT_TRUE(fs::is_empty(backup));
    EXPECT_EQ(content(saved), savedConfig);

    ASSERT_EQ(KaLoDriverDeInit(), ERR_NONE);
    int count = 0;
    ASSERT_EQ(KaLoDriverInit(&count), ERR_NONE);
    EXPECT_EQ(backupOfBoard0(), "ERROR_BASEEEPROM_NO_BACKUP_FILE");
    std::vector<char> last(1 << 20, '\0');
    ASSERT_EQ(KaLoGetParamStruct_str("BoardId0", "lastconfig", last.data(), static_cast<uint32_t>(last.size())),
              ERR_NONE);
    EXPECT_NE(std::string(last.data()).find("<BoardName>QORIN-7324-dLV</BoardName>"), std::string::npos)
        << "board 0's own configuration";
}

// Fresh names fill the client folder up to its count; the write past it is refused and
// writes nothing, a rewrite of a file there is still taken, and the library's own files are
// as they were.
TEST_F(ClientFilesPublicPath, TheClientFolderIsBounded)
{
    const fs::path client = folder(&uni::getClientFileDirectory);
    const std::map<fs::path, std::string> before = ownFiles();
    std::string answer;
    size_t written = 0;
    int refused = ERR_NONE;
    for (; written <= uni::kMaxClientFiles && refused == ERR_NONE; ++written)
        refused = write(kFileItems[0], "fresh" + std::to_string(written), answer);
    EXPECT_EQ(refused, ERROR_COULD_NOT_WRITE_COMPONENT_PATH);
    EXPECT_EQ(written, uni::kMaxClientFiles + 1) << "refused at the first file past the bound";
    const auto entries = std::distance(fs::directory_iterator(client), fs::directory_iterator());
    EXPECT_EQ(static_cast<size_t>(entries), uni::kMaxClientFiles);
    EXPECT_FALSE(fs::exists(client / ("fresh" + std::to_string(uni::kMaxClientFiles) + ".xml")));
    EXPECT_EQ(write(kFileItems[0], "fresh0", answer), ERR_NONE) << "a rewrite is counted once";
    EXPECT_EQ(write(kFileItems[7], "fresh1", answer), ERR_NONE) << "by its new size";

    for (const auto& [file, text] : before) {
        if (file.parent_path() != folder(&uni::getLogDirectory)) {
            EXPECT_EQ(content(file), text) << file;
        }
    }
}

} // namespace client_files_public_path_test
