// The EEPROM documents of a board written back, copied, backed up, restored and erased.

#include "qorin_api/top_level_api/services/board_files/eeprom_backup_files.h"
#include "qorin_api/top_level_api/services/board_files/eeprom_write_back.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/testing/fake_eeprom_image.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/services/board_files/test/listing_environment.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi_document.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace eeprom_documents_test {

namespace fs = std::filesystem;
using board_files_test::ListingEnvironment;
using board_files_test::readTestData;

// Runs the board file operations against two boards held in memory and checks their answer codes,
// the files they leave and the writes a fake EEPROM image recorded. The fixture creates the board
// manager, fills the device table and gives the boards names, serials and documents; a test then
// alters a document or a fake and calls an operation by board number. Backups are looked up in the
// backup directory, copies in the system XML directory. The manager and the simulation flag are
// global, so the fixture takes them down again after each test.
std::shared_ptr<pugi::xml_document> parsed(const char* text)
{
    auto document = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(document->load_string(text)) << text;
    return document;
}

// A file that is missing or cannot be opened reads as an empty text and raises no error. A check
// that something is absent from a file therefore needs a second one that finds something in it.
std::string fileText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Board 2 of a type with connector panel (base model 0A000002), named D, with base serial S,
// connector serial C and documents read from its EEPROM; board 1 of a type without panel.
// Both closed; the device opens through a recording backend.
class EepromDocuments : public ::testing::Test {
protected:
    // The members are in place before this body runs, so the manager is created with the listings,
    // the device table and the fakes already active. A count of 3 makes the indices 1 and 2 valid;
    // record 0 is left as it is.
    EepromDocuments() : listings_(readTestData("board_listing.xml"), "")
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 3;
        table_.record(1).m_base_model = 0x0A000001;
        table_.record(2).m_base_model = 0x0A000002;
        setUp(2, "D", "S");
        // Board 1 gets no connector document, which the test of boards without a panel relies on.
        board(2).setConEepromXml(parsed("<ConEEPROM><BoardInfo><SerialNumber>C</SerialNumber></BoardInfo></ConEEPROM>"),
                                 E2PromSourceE2Prom);
        board(2).setHeaderSerial("C");
        setUp(1, "E", "T");
    }
    // This body runs before the members are destroyed, so the manager and its boards go while the
    // device table still exists. The flag is cleared here because a test that sets it would
    // otherwise leave simulation on for the next one.
    ~EepromDocuments() override
    {
        simulationActive = false;
        QorinBoardMgr::DestroyInstance();
    }

    static QorinBoard& board(int n) { return *QorinBoardMgr::instance()->getBoard(n); }

    // Called by hand, once for each board and again by a test that wants other names; it is not
    // the framework's SetUp. The property document has to be set before setupFromPropertyDoc,
    // which takes the display name from it. The serial goes both into the EEPROM manager and into
    // the base document, and a test may make the two differ.
    static void setUp(int n, const std::string& name, const std::string& serial)
    {
        board(n).setPropertyDoc(parsed(("<Properties><Key2Name><KEY><DisplayName>" + name +
                                        "</DisplayName></KEY></Key2Name></Properties>")
                                           .c_str()));
        board(n).setupFromPropertyDoc();
        board(n).setE2PromMgr(std::make_shared<qn_testing::FakeE2PromMgr>(serial));
        board(n).setBaseEepromXml(parsed(("<BaseEEPROM><BoardInfo><SerialNumber>" + serial +
                                          "</SerialNumber><Name>first</Name></BoardInfo></BaseEEPROM>")
                                             .c_str()),
                                  E2PromSourceE2Prom);
        // Self-calibration data is a document of its own beside the base document. Backups merge
        // the two and a restore splits them again, so the Gain attribute serves as the mark to
        // look for.
        board(n).setSelfCalEepromXml(
            parsed("<BaseEEPROM><SelfCal Gain='1'/><BoardInfo><SelfCal><FeatureSet>0</FeatureSet></SelfCal></BoardInfo>"
                   "</BaseEEPROM>"),
            E2PromSourceE2Prom);
    }
    // Changes the base document's "Name" so that a rewritten backup can be told apart.
    static void rename(int n, const char* name)
    {
        // Edits the board's document in place and writes nothing, so files and image keep the old
        // name until an operation runs.
        board(n).getBaseEepromXml()->document_element().child("BoardInfo").child("Name").text().set(name);
    }

    static fs::path backupDirectory()
    {
        std::string directory;
        uni::getBackupDirectory(directory);
        return directory;
    }
    fs::path systemXml() const { return listings_.systemXmlDirectory(); }

    ListingEnvironment listings_;
    qn_testing::ScopedDeviceTable table_;
    qn_testing::RecordingDeviceBackend device_ {DevGetBackendMode()};
    qn_testing::ScopedFakeEepromImage image_;
};

TEST_F(EepromDocuments, BackupsAndCopiesByTheirNames)
{
    // With both flags false a backup is written when there is none yet and an existing one is
    // kept.
    EXPECT_EQ(EEProm2Backup(2, false, false), 0);
    const fs::path base = backupDirectory() / "D_base_S.xml";
    const fs::path connector = backupDirectory() / "D_S_con_C.xml";
    const std::string baseText = fileText(base);
    // rfind with position 0 tests for a prefix: the backup starts with a declaration and is
    // indented by tabs, whereas the master copy checked further down has no declaration.
    EXPECT_EQ(baseText.rfind("<?xml version=\"1.0\"?>\n<BaseEEPROM>\n\t<BoardInfo>", 0), 0U) << baseText;
    EXPECT_NE(baseText.find("<SelfCal Gain=\"1\""), std::string::npos) << "the self-calibration part merged in";
    EXPECT_EQ(baseText.find("Source"), std::string::npos) << "the copy without its source";
    // The fixture's connector text held no Source element, so finding one shows that the document
    // as the board stores it was written.
    EXPECT_NE(fileText(connector).find("<Source>E2PROM</Source>"), std::string::npos) << "the stored document";
    // The mask leaves the nine access bits, which must be exactly 0644: writable by the owner,
    // readable by the others.
    EXPECT_EQ(fs::status(base).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

    EXPECT_EQ(BaseEEProm2File(2), 0);
    EXPECT_EQ(ConEEProm2File(2), 0);
    const std::string master = fileText(systemXml() / "Board2_BaseEEProm_Master.XML");
    EXPECT_EQ(master.rfind("<BaseEEPROM>\n\t<BoardInfo>", 0), 0U) << "no declaration, tabs: " << master;
    EXPECT_NE(fileText(systemXml() / "Board2_BaseEEProm_Selfcal.XML").find("Gain"), std::string::npos);
    EXPECT_NE(fileText(systemXml() / "Board2_ConEEProm.XML").find("<SerialNumber>C</SerialNumber>"), std::string::npos);
}

// Indentation grows with the square of a document's depth: a document deeper than a board's
// own is copied and backed up compact, each file within a small multiple of the document.
TEST_F(EepromDocuments, DeepDocumentsAreCopiedAndBackedUpCompact)
{
    // Each round appends one element below the last, 200 levels in both documents. Indented by
    // tabs, levels 1 to 199 would take two lines each and level 200 one, which makes 2 * 19900 +
    // 200 = 40000 tabs for some 1400 characters of elements.
    for (const XmlDocumentPtr& document : {board(2).getBaseEepromXml(), board(2).getConEepromXml()}) {
        pugi::xml_node node = document->document_element();
        for (int level = 0; level < 200; ++level)
            node = node.append_child("c");
    }
    ASSERT_EQ(EEProm2Backup(2, true, true), 0);
    ASSERT_EQ(BaseEEProm2File(2), 0);
    ASSERT_EQ(ConEEProm2File(2), 0);
    const size_t base = xpugi::toString(*board(2).getBaseEepromXml(), false).size();
    const size_t connector = xpugi::toString(*board(2).getConEepromXml(), false).size();
    const std::pair<fs::path, size_t> files[] = {
        {backupDirectory() / "D_base_S.xml", base},
        {backupDirectory() / "D_S_con_C.xml", connector},
        {systemXml() / "Board2_BaseEEProm_Master.XML", base},
        {systemXml() / "Board2_ConEEProm.XML", connector},
    };
    for (const auto& [path, size] : files) {
        const std::string text = fileText(path);
        // Twice the size leaves room for a declaration and the merged self-calibration part but is
        // far below what indentation would add.
        EXPECT_LE(text.size(), 2 * size) << path;
        EXPECT_NE(text.find("<c><c><c>"), std::string::npos) << path;
    }
    // The loop above did not touch the self-calibration document, so the layout is chosen for each
    // document by its own depth.
    EXPECT_EQ(fileText(systemXml() / "Board2_BaseEEProm_Selfcal.XML").rfind("<BaseEEPROM>\n\t", 0), 0U)
        << "a shallow document is indented";
}

TEST_F(EepromDocuments, ClientTextsLeaveNoTraceOutsideTheBackupName)
{
    setUp(2, "../x y", "a/b");
    // The document's serial now differs from the manager's "a/b", and the file name shows which
    // one a backup uses: "../x y" becomes "___x_y", then "_base_", then "../../s" becomes
    // "______s".
    board(2).getBaseEepromXml()->document_element().child("BoardInfo").child("SerialNumber").text().set("../../s");
    EXPECT_EQ(EEProm2Backup(2, true, false), 0);
    EXPECT_TRUE(fs::is_regular_file(backupDirectory() / "___x_y_base_______s.xml"));
    // Letters, digits, underscore and hyphen stay; the point, colon, slash, blank and backslash
    // become one underscore each, five in all.
    EXPECT_EQ(backupNamePart("Az09_-.:/ \\"), "Az09_-_____");
    EXPECT_EQ(board(2).getDisplayName(), "../x y") << "the board keeps its name";
}

TEST_F(EepromDocuments, OneBackupPerSerialUnlessTheWriteBackForcesIt)
{
    EXPECT_EQ(EEProm2Backup(2, false, false), 0);
    rename(2, "second");
    EXPECT_EQ(EEProm2Backup(2, false, false), 0) << "a second rebuild";
    const fs::path base = backupDirectory() / "D_base_S.xml";
    EXPECT_NE(fileText(base).find("first"), std::string::npos);

    // Two rounds, because a single one would not show that a backup just rewritten is replaced
    // again. The name "second" is skipped by the unforced backup above.
    for (const char* name : {"third", "fourth"}) {
        rename(2, name);
        EXPECT_EQ(BaseEEProm2EEProm(2), 0);
        EXPECT_NE(fileText(base).find(name), std::string::npos) << "every write-back rewrites it";
        EXPECT_NE(fileText(systemXml() / "Board2_BaseEEProm_Master.XML").find(name), std::string::npos);
    }
    // One image write per round. The flag is true for a write-back of the base document and false
    // for the self-calibration write tested at the end.
    EXPECT_EQ(image_.image->writes, (std::vector<qn_testing::FakeBoardEepromImage::Write> {{2, true}, {2, true}}));
}

// A failed write answers its code and changes no copy: they stand for the image that is there.
TEST_F(EepromDocuments, AFailedImageWriteKeepsTheLastGoodBackupAndCopies)
{
    EXPECT_EQ(EEProm2Backup(2, false, false), 0);
    EXPECT_EQ(BaseEEProm2File(2), 0);
    // The change exists in memory alone when the image write fails, so finding "first" in both
    // files shows that neither was rewritten.
    rename(2, "unwritten");
    image_.image->writeResult = ERROR_E2PROM_SIZE;
    EXPECT_EQ(BaseEEProm2EEProm(2), ERROR_E2PROM_SIZE);
    EXPECT_NE(fileText(backupDirectory() / "D_base_S.xml").find("first"), std::string::npos);
    EXPECT_NE(fileText(systemXml() / "Board2_BaseEEProm_Master.XML").find("first"), std::string::npos);
}

TEST_F(EepromDocuments, WriteFailuresAreReported)
{
    // A directory where a file should go: the rename over it fails.
    for (const fs::path& blocked : {backupDirectory() / "D_base_S.xml" / "x", systemXml() / "Board2_ConEEProm.XML" / "x"})
        fs::create_directories(blocked);
    // The base name is taken by a directory that is not empty. The failure is remembered and
    // returned, but the connector part is still carried out.
    EXPECT_EQ(EEProm2Backup(2, true, false), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(fs::is_regular_file(backupDirectory() / "D_S_con_C.xml")) << "the connector backup still written";
    EXPECT_EQ(ConEEProm2File(2), ERR_INTERNAL_ERROR);
    EXPECT_EQ(BaseEEProm2File(2), 0);
}

TEST_F(EepromDocuments, MissingDocumentsAndTheOpenState)
{
    // An operation closes the device only if it opened it itself; a board found open must be left
    // open for whoever uses it.
    table_.record(2).m_opened = 1;
    EXPECT_EQ(EEProm2Backup(2, false, false), 0);
    EXPECT_EQ(table_.record(2).m_opened, 1) << "an open board stays open";
    table_.record(2).m_opened = 0;

    // The base copy also needs the self-calibration document, so without it the answer is the code
    // for a missing document although the base document is there.
    board(2).setSelfCalEepromXml(nullptr, 0);
    EXPECT_EQ(BaseEEProm2File(2), ERROR_BASEEEPROM_FILE_NULL);
    // A backup exists from the call above, so the first flag is set to have it rewritten; with
    // both flags false it would be kept and the merge not tried.
    EXPECT_EQ(EEProm2Backup(2, true, false), ERR_INTERNAL_ERROR) << "nothing to merge";
    EXPECT_NE(fileText(backupDirectory() / "D_base_S.xml").find("SelfCal"), std::string::npos)
        << "the last backup stays";
    EXPECT_EQ(table_.record(2).m_opened, 0) << "closed again also when the merge failed";

    board(2).setConEepromXml(nullptr, 0);
    EXPECT_EQ(ConEEProm2File(2), ERROR_CONEEPROM_FILE_NULL);
    const auto image = std::make_shared<uni::ManagedBuffer>();
    EXPECT_EQ(ConEEProm2Stream(2, image), ERROR_CONEEPROM_FILE_NULL);
}

TEST_F(EepromDocuments, BoardsWithoutConnectorPanelAndSimulatedBoards)
{
    EXPECT_EQ(ConEEProm2EEProm(1, true), 0) << "nothing to write";
    EXPECT_EQ(ConEEPromErase(1), ERROR_CONEEPROM_FILE_NULL);

    // Under simulation the operations answer 0 without doing their work, which the missing backup
    // file shows.
    simulationActive = true;
    EXPECT_EQ(EEProm2Backup(2, true, true), 0);
    EXPECT_FALSE(fs::exists(backupDirectory() / "D_base_S.xml"));
    for (const auto operation : {&BaseEEPromErase, &ConEEPromErase, &DestroyBaseEEProm, &BaseEEPromBackup2EEProm})
        EXPECT_EQ(operation(2), 0);
}

TEST_F(EepromDocuments, RestoreFromTheBackup)
{
    ASSERT_EQ(EEProm2Backup(2, false, false), 0);
    // Both documents are replaced by bare ones marked as defaults, so a name or a Gain found after
    // the restore can have come from the backup alone. The serial stays S, as in the name of the
    // backup.
    board(2).setBaseEepromXml(parsed("<BaseEEPROM><BoardInfo><SerialNumber>S</SerialNumber></BoardInfo></BaseEEPROM>"),
                              E2PromSourceDefault);
    board(2).setSelfCalEepromXml(parsed("<BaseEEPROM/>"), E2PromSourceDefault);
    EXPECT_EQ(BaseEEPromBackup2EEProm(2), 0);
    EXPECT_EQ(board(2).getBaseEepromXmlSource(), E2PromSourceE2Prom);
    EXPECT_NE(xpugi::toString(*board(2).getBaseEepromXml(), false).find("<Name>first</Name>"), std::string::npos);
    const std::string selfCal = xpugi::toString(*board(2).getSelfCalEepromXmlHandle(), false);
    EXPECT_NE(selfCal.find("<SelfCal Gain=\"1\""), std::string::npos) << selfCal;
    EXPECT_EQ(xpugi::toString(*board(2).getBaseEepromXmlHandle(), false).find("SelfCal"), std::string::npos)
        << "split off again";
    EXPECT_EQ(image_.image->writes.size(), 1U);
}

TEST_F(EepromDocuments, ARestoreThatCannotUseTheBackupChangesNothing)
{
    const fs::path backup = backupDirectory() / "D_base_S.xml";
    // Kept to compare pointers later: a refused restore must leave the same document object in
    // place, not an equal one.
    const auto before = board(2).getBaseEepromXml();
    struct Case {
        const char* name;
        std::string text;
    };
    // The second text is well formed, so its size is what gets it refused: 1048576 blanks and 25
    // characters of tags, just above 1 MiB.
    const Case cases[] = {
        {"unparsable", "<BaseEEPROM><BoardInfo>"},
        {"above 1 MiB", "<BaseEEPROM>" + std::string(1U << 20, ' ') + "</BaseEEPROM>"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream is closed at the end of this statement, so the text is complete on
        // disk before the restore reads it. The mode is then set to the one backups have, whatever
        // the umask gave.
        std::ofstream(backup) << c.text;
        ::chmod(backup.c_str(), 0644);
        EXPECT_EQ(BaseEEPromBackup2EEProm(2), ERROR_BASEEEPROM_NO_BACKUP_FILE);
        EXPECT_EQ(board(2).getBaseEepromXml(), before);
    }
    fs::remove(backup);
    EXPECT_EQ(BaseEEPromBackup2EEProm(2), ERROR_BASEEEPROM_NO_BACKUP_FILE) << "no backup";
    for (const char* serial : {"", "12345678"}) {
        board(2).setE2PromMgr(std::make_shared<qn_testing::FakeE2PromMgr>(serial));
        EXPECT_EQ(BaseEEPromBackup2EEProm(2), ERROR_BASEEEPROM_NO_BACKUP_FILE) << "header serial '" << serial << "'";
    }
    EXPECT_TRUE(image_.image->writes.empty());
}

TEST_F(EepromDocuments, SelfCalibrationWriteChecksTheFeatureSet)
{
    EXPECT_EQ(BaseEEProm2SelfCalEEProm(2), 0);
    EXPECT_EQ(image_.image->writes, (std::vector<qn_testing::FakeBoardEepromImage::Write> {{2, false}}));
    // The mask allows 0x1, while the set 0x6 given below consists of 0x2 and 0x4, neither of them
    // in the mask.
    board(2).setPropertyDoc(parsed("<Properties><BoardInfo><FeatureList><FeatureItem Mask='0x1'/></FeatureList>"
                                   "</BoardInfo></Properties>"));
    board(2).setSelfCalEepromXml(
        parsed("<BaseEEPROM><BoardInfo><SelfCal><FeatureSet>0x6</FeatureSet></SelfCal></BoardInfo></BaseEEPROM>"),
        E2PromSourceE2Prom);
    EXPECT_EQ(BaseEEProm2SelfCalEEProm(2), ERROR_BASEEEPROM_WRITE_ERROR);
    // Still the one write from the start of the test: the feature set is refused before the image
    // is touched.
    EXPECT_EQ(image_.image->writes.size(), 1U);
}

} // namespace eeprom_documents_test
