#include "qorin_api/top_level_api/e2prom/e2prom_backup.h"
#include "qorin_api/top_level_api/e2prom/e2prom_stream_from_xml.h"
#include "qorin_api/top_level_api/e2prom/e2prom_stream_zip.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/log_test_support.h"
#include "e2prom_test_support.h"
#include "sim_e2prom_bus.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace e2prom_backup_test {

namespace fs = std::filesystem;

// A connector document as the board configuration files save a backup of it.
const std::string kBackup = "<?xml version=\"1.0\"?>\n<ConBoard>\n\t<BoardInfo>\n\t\t<SerialNumber>0012ab7f</SerialNumber>\n"
                            "\t</BoardInfo>\n</ConBoard>\n";

// One simulated board whose connector image lives in its simulated EEPROM chip.
class E2PromBackup : public e2prom_test::SimE2PromTest {
protected:
    E2PromBackup()
    {
        QorinBoardMgr::CreateInstance();
        setUpSimulatedBoards({TAT_CAN});
        uni::getBackupDirectory(dir);
        ::chmod(dir.c_str(), 0755);
    }
    ~E2PromBackup() override { QorinBoardMgr::DestroyInstance(); }

    QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
    std::string put(const std::string& name, const std::string& text, mode_t mode = 0644)
    {
        const std::string path = (fs::path(dir) / name).string();
        std::ofstream(path) << text;
        ::chmod(path.c_str(), mode);
        return path;
    }
    // A connector image whose header is fine and whose zip is damaged.
    void damageConnectorImage()
    {
        auto bytes = e2prom_test::primaryHeader(40, "0012ab7f", false);
        bytes.resize(72, 0x55);
        preload(0, kConE2PromChannel, bytes);
    }

    log_test::LogEnvironment environment;
    std::string dir;
};

TEST_F(E2PromBackup, FindsOnlyTrustedXmlFilesOfTheKindAndSerial)
{
    std::string path = "unchanged";
    EXPECT_FALSE(HaveEEPROMBackup(0, 2, path)); // no serial yet
    board().setHeaderSerial("0012ab7f");
    EXPECT_FALSE(HaveEEPROMBackup(0, 3, path));
    put("old_con_0012ab7f.xml.bak", kBackup);
    fs::create_directory(fs::path(dir) / "x_con_0012ab7f.xml");
    put("B_con_0012ab7f.xml", kBackup, 0664); // writable by the group
    fs::create_symlink(fs::path(dir) / "old_con_0012ab7f.xml.bak", fs::path(dir) / "L_con_0012ab7f.xml");
    EXPECT_FALSE(HaveEEPROMBackup(0, 2, path));
    EXPECT_EQ(path, "unchanged");
    const std::string expected = put("Board3_con_0012AB7F.XML", kBackup);
    EXPECT_TRUE(HaveEEPROMBackup(0, 2, path));
    EXPECT_EQ(path, expected);
    EXPECT_FALSE(HaveEEPROMBackup(0, 1, path)); // no base serial
    // A backup directory that others may write to is not used.
    ::chmod(dir.c_str(), 0777);
    EXPECT_FALSE(HaveEEPROMBackup(0, 2, path));
}

TEST_F(E2PromBackup, BackupRestoresADamagedConnectorEEProm)
{
    damageConnectorImage();
    put("D_0_con_0012ab7f.xml", kBackup);
    const auto document = getConEEPromXML(0);
    ASSERT_NE(document, nullptr);
    EXPECT_STREQ(document->child("ConBoard").child("BoardInfo").child_value("SerialNumber"), "0012ab7f");
    // The EEPROM holds a sound image again, with the backup's serial in its header.
    auto text = std::make_shared<uni::ManagedBuffer>();
    ASSERT_EQ(DevReadEepromXmlFile(0, 2, text, kConE2PromChannel, nullptr, 0), 0);
    const auto header = readChip(0, kConE2PromChannel, 24);
    EXPECT_EQ(std::string(header.begin() + 16, header.end()), "0012ab7f");
    EXPECT_NE(std::string(reinterpret_cast<const char*>(text->data())).find("<SerialNumber>0012ab7f</SerialNumber>"),
              std::string::npos);
    EXPECT_EQ(board().getHeaderSerial(), "0012ab7f");
}

TEST_F(E2PromBackup, BackupThatCannotBeWrittenIsStillUsed)
{
    damageConnectorImage();
    put("D_0_con_0012ab7f.xml", kBackup);
    // The chip no longer takes writes.
    bus.onWrite = [](uint8_t, I2cWriteForm form) -> std::optional<uint32_t> {
        if (form == I2cWriteForm::noStartStop)
            return ApiFailed;
        return std::nullopt;
    };
    const auto document = _getEEPromXML(0, nullptr, 0);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->child("ConBoard"));
    // Five image attempts of five page-writer attempts, each ending at its first page.
    EXPECT_EQ(bus.stops, 25);
}

TEST_F(E2PromBackup, NoDocumentWithoutUsableBackupOrInSimulation)
{
    damageConnectorImage();
    EXPECT_EQ(_getEEPromXML(0, nullptr, 0), nullptr); // no backup
    put("D_0_con_0012ab7f.xml", "not xml at all");
    auto out = std::make_shared<uni::ManagedBuffer>();
    std::string path;
    ASSERT_TRUE(HaveEEPROMBackup(0, 2, path));
    EXPECT_FALSE(RestoreEEPROMBackup(0, 2, path, out));
    EXPECT_EQ(out->size(), 0u);
    EXPECT_EQ(_getEEPromXML(0, nullptr, 0), nullptr);
    EXPECT_EQ(bus.stops, 0);

    simulationActive = true;
    put("D_0_con_0012ab7f.xml", kBackup);
    EXPECT_EQ(_getEEPromXML(0, nullptr, 0), nullptr);
    simulationActive = false;
    EXPECT_EQ(getConEEPromXML(1), nullptr);
}

TEST_F(E2PromBackup, ReadTextThatIsNotXmlGivesNoDocument)
{
    pugi::xml_document doc;
    doc.load_string("<A/>");
    auto image = std::make_shared<uni::ManagedBuffer>();
    ASSERT_EQ(buildE2PromImageFromXml(doc, "n", "", image), 0);
    EXPECT_NE(_getEEPromXML(0, reinterpret_cast<const char*>(image->data()), image->size()), nullptr);
    const std::string broken = "<A>";
    const auto zip = zipE2PromStream(reinterpret_cast<const uint8_t*>(broken.data()), broken.size());
    auto wrapped = std::make_shared<uni::ManagedBuffer>();
    ASSERT_EQ(wrapZipIntoE2PromImage(*zip, "", wrapped), 0);
    EXPECT_EQ(_getEEPromXML(0, reinterpret_cast<const char*>(wrapped->data()), wrapped->size()), nullptr);
}

} // namespace e2prom_backup_test
