// The files a client names through the exported interface, on the default configuration's
// simulated boards: every item that writes a file keeps the client's files in the client folder,
// apart from the files the library keeps, bounded in count and bytes, the oldest giving way to a
// fresh name; nothing a client names replaces one of the library's files, and nothing it writes
// is taken for one, before or after a restart.

#include "client_file_requests.h"
#include "started_driver.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/log/client_file_paths.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "testing/full_disk_sync.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace client_files_public_path_test {

namespace fs = std::filesystem;
using namespace client_file_requests;

constexpr int kOpenBoard = 1;
constexpr int kCloseBoard = 2;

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

// Each item naming each of the library's own files is refused and writes nothing, by its full
// name and, where a plain load reads it (the log and SystemXML folders), by its plain name too;
// the plain name of a backup lands in the client folder under the extension of the item's kind.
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
            const bool plainlyLoaded = file.parent_path() == log || file.parent_path() == systemXml;
            const int plain = write(item, file.filename().string(), answer);
            const fs::path written = client / uni::withExtension(file.filename(), item.extension);
            if (plainlyLoaded) {
                EXPECT_EQ(plain, ERR_PARAM_INVALID);
                EXPECT_FALSE(fs::exists(written));
            } else {
                EXPECT_LE(plain, ERR_NONE);
                EXPECT_TRUE(fs::is_regular_file(written));
            }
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
    EXPECT_EQ(write(kFileItems[0], "Board0_Config.XML", answer), ERR_PARAM_INVALID);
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

// Fresh names past the count are written, each in the place of the client file written longest
// ago, also after a restart; a rewrite is no fresh name, and the library's own files are as they
// were.
TEST_F(ClientFilesPublicPath, AFreshNamePastTheBoundTakesThePlaceOfTheOldest)
{
    const fs::path client = folder(&uni::getClientFileDirectory);
    const std::map<fs::path, std::string> before = ownFiles();
    std::string answer;
    for (size_t i = 0; i < uni::kMaxClientFiles + 2; ++i)
        ASSERT_EQ(write(kFileItems[0], "fresh" + std::to_string(i), answer), ERR_NONE) << i;
    EXPECT_EQ(namesIn(client).size(), uni::kMaxClientFiles);
    EXPECT_FALSE(fs::exists(client / "fresh0.xml"));
    EXPECT_FALSE(fs::exists(client / "fresh1.xml"));
    EXPECT_TRUE(fs::exists(client / "fresh2.xml"));
    EXPECT_TRUE(fs::exists(client / ("fresh" + std::to_string(uni::kMaxClientFiles + 1) + ".xml")));
    EXPECT_EQ(write(kFileItems[7], "fresh2", answer), ERR_NONE) << "a rewrite, now the newest";
    EXPECT_TRUE(fs::exists(client / "fresh3.xml"));

    ASSERT_EQ(KaLoDriverDeInit(), ERR_NONE);
    int count = 0;
    ASSERT_EQ(KaLoDriverInit(&count), ERR_NONE);
    EXPECT_EQ(write(kFileItems[8], "after", answer), ERR_NONE) << "the configuration";
    EXPECT_FALSE(fs::exists(client / "fresh3.xml"));
    EXPECT_TRUE(fs::exists(client / "fresh2.xml"));
    EXPECT_TRUE(fs::exists(client / "after.xml"));
    EXPECT_EQ(namesIn(client).size(), uni::kMaxClientFiles);
    const int asText = setText("BoardId0", "config", content(client / "fresh2.xml"));
    EXPECT_EQ(setText("BoardId0", "configfile", "fresh2.xml"), asText) << "loads what the rewrite wrote";

    for (const auto& [file, text] : before) {
        if (file.parent_path() != folder(&uni::getLogDirectory)) {
            EXPECT_EQ(content(file), text) << file;
        }
    }
}

std::string serialOf(const std::string& document)
{
    pugi::xml_document parsed;
    parsed.load_string(document.c_str());
    return parsed.select_node("//SerialNumber").node().child_value();
}

// A plain name of one of the node's files means the node's file: a client's write under it is
// refused, and a client's file of that name (as an earlier version let a client write) never
// stands in for it, also after a restart.
TEST_F(ClientFilesPublicPath, ALoadUnderANodesNameLoadsTheNodesFile)
{
    const fs::path client = folder(&uni::getClientFileDirectory);
    ASSERT_EQ(serialOf(getText("EnclosureID1", "enclosureproperties").second), "FFFFFFFE");
    std::string answer;
    const FileItem enclosure1 {"EnclosureID1", "enclosurepropertiesfile", false, ".xml"};
    EXPECT_EQ(write(enclosure1, "Enc0_Properties.xml", answer), ERR_PARAM_INVALID);
    EXPECT_FALSE(fs::exists(client / "Enc0_Properties.xml"));

    std::ofstream(client / "Enc0_Properties.xml") << getText("EnclosureID1", "enclosureproperties").second;
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "started" : "restarted");
        EXPECT_EQ(setText("EnclosureID0", "enclosurepropertiesfile", "Enc0_Properties.xml"), ERR_NONE);
        EXPECT_EQ(serialOf(getText("EnclosureID0", "enclosureproperties").second), "00000001");
        ASSERT_EQ(KaLoDriverDeInit(), ERR_NONE);
        int count = 0;
        ASSERT_EQ(KaLoDriverInit(&count), ERR_NONE);
    }

    // A file the operator keeps in the log folder: board 0's configuration.
    const fs::path log = folder(&uni::getLogDirectory);
    ASSERT_EQ(write(kFileItems[8], "own", answer), ERR_NONE);
    fs::copy_file(client / "own.xml", log / "operator.xml");
    EXPECT_EQ(write(kFileItems[0], "operator.xml", answer), ERR_PARAM_INVALID);
    EXPECT_EQ(write(kFileItems[0], "operator", answer), ERR_PARAM_INVALID) << "the same file once written";
    ASSERT_EQ(write(kFileItems[0], "props", answer), ERR_NONE) << "board 1's property document";
    fs::copy_file(client / "props.xml", client / "operator.xml");
    const int operators = setText("BoardId0", "configfile", "own.xml");
    EXPECT_NE(setText("BoardId0", "configfile", "props.xml"), operators) << "the client's file loads otherwise";
    EXPECT_EQ(setText("BoardId0", "configfile", "operator.xml"), operators);
}

// Names that are no plain file of the client folder are refused by every item at the call and
// write nothing; the longest plain name is written.
TEST_F(ClientFilesPublicPath, ANameThatIsNoPlainFileOfTheClientFolderIsRefused)
{
    const fs::path client = folder(&uni::getClientFileDirectory);
    const struct {
        const char* what;
        std::string name;
        int answer;
    } cases[] = {
        {"a path written with backslashes", "a\\..\\..\\b", ERR_PARAM_INVALID},
        {"a folder of its own", "sub/x", ERR_PARAM_INVALID},
        {"a folder that exists", "../ClientFiles/x", ERR_PARAM_INVALID},
        {"256 bytes with its extension", std::string(252, 'n'), ERR_PARAM_INVALID},
        {"255 bytes with its extension", std::string(251, 'n'), ERR_NONE},
    };
    fs::create_directory(client / "sub");
    for (const FileItem& item : kFileItems) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(item.item) + ", " + c.what);
            const std::vector<std::string> before = namesIn(client);
            std::string answer;
            EXPECT_EQ(write(item, c.name, answer), c.answer);
            if (c.answer != ERR_NONE) {
                EXPECT_EQ(namesIn(client), before);
            } else {
                EXPECT_TRUE(fs::is_regular_file(client / (c.name + item.extension)));
            }
        }
    }
    EXPECT_TRUE(fs::is_empty(client / "sub"));
}

// A load finds a client's document under the name its write was given, with or without the
// extension the write added.
TEST_F(ClientFilesPublicPath, ALoadFindsTheDocumentUnderTheNameItsWriteWasGiven)
{
    std::string answer;
    ASSERT_EQ(write(kFileItems[2], "x", answer), ERR_NONE);
    const int asWritten = setText("BoardId3", "baseeepromfile", "x.xml");
    EXPECT_EQ(asWritten, setText("BoardId3", "baseeeprom", getText("BoardId3", "baseeeprom").second));
    EXPECT_EQ(setText("BoardId3", "baseeepromfile", "x"), asWritten);
    EXPECT_EQ(setText("BoardId3", "baseeepromfile", "x.bin"), asWritten) << "written as x.xml too";
    EXPECT_EQ(setText("BoardId3", "baseeepromfile", "y"), ERROR_BASE_EEPROM_READ) << "no such file";
}

// An enclosure hands back whatever it loads: by its full name it loads only a client's file,
// no XML file of the node's folders.
TEST_F(ClientFilesPublicPath, AnEnclosureLoadsNoFileOfTheNodesFoldersByItsFullName)
{
    const fs::path client = folder(&uni::getClientFileDirectory);
    const Answer own = getText("EnclosureID0", "enclosureproperties");
    std::vector<fs::path> files = {folder(&uni::getSystemXmlDirectory) / "Board0_Properties.XML",
                                   folder(&uni::getLogDirectory) / "API.DLL.Manifest.XML",
                                   folder(&uni::getHwTestDirectory) / "result.xml",
                                   folder(&uni::getBackupDirectory) / "kept.xml"};
    std::ofstream(files[2]) << "<HwTest><Secret/></HwTest>";
    std::ofstream(files[3]) << "<Backup><Secret/></Backup>";
    for (const fs::path& file : files) {
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        EXPECT_EQ(setText("EnclosureID0", "enclosurepropertiesfile", file.string()), ERR_PARAM_INVALID) << file;
        EXPECT_EQ(getText("EnclosureID0", "enclosureproperties"), own) << file;
    }
    std::string answer;
    ASSERT_EQ(write(kFileItems[9], "enclosure", answer), ERR_NONE);
    EXPECT_EQ(setText("EnclosureID0", "enclosurepropertiesfile", (client / "enclosure.xml").string()), ERR_NONE);
    EXPECT_EQ(setText("EnclosureID0", "enclosurepropertiesfile", "Enc0_Properties.xml"), ERR_NONE);
    EXPECT_EQ(getText("EnclosureID0", "enclosureproperties"), own);
}

// On a full disk a write fails as a write and the client folder stays where it is, so that the
// next write lands there and its load finds it.
TEST_F(ClientFilesPublicPath, AFullDiskFailsTheWriteAndMovesNoFolder)
{
    const fs::path client = folder(&uni::getClientFileDirectory);
    std::string answer;
    {
        const qn_testing::FullDiskSync full;
        EXPECT_EQ(write(kFileItems[8], "full", answer), ERR_INTERNAL_ERROR);
        EXPECT_EQ(write(kFileItems[4], "full", answer), ERR_INTERNAL_ERROR) << "a binary file";
    }
    EXPECT_TRUE(namesIn(client).empty());
    EXPECT_EQ(folder(&uni::getClientFileDirectory), client);
    ASSERT_EQ(write(kFileItems[8], "full", answer), ERR_NONE);
    const int asText = setText("BoardId1", "config", content(client / "full.xml"));
    EXPECT_EQ(setText("BoardId1", "configfile", "full.xml"), asText);
}

} // namespace client_files_public_path_test
