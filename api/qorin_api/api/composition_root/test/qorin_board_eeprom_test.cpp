/*
 * Checks how a QorinBoard handles its EEPROM: the figures it reports, the calibration nodes it
 * selects, the access backend it creates and the image it writes and reads back. The base fixture
 * binds board 1 to a record in a scoped device table, and tests change that record or the property
 * document to steer the board. The derived fixture switches simulation on and creates the manager,
 * so its documents go through a simulated store. Its write tests set both documents with a source,
 * write, and read back to see what the store holds. The simulation flag is process-wide, so each
 * change to it is tied to a scope.
 */
#include "qorin_api/low_level_api/board/qorin_board.h"

#include "qorin_api/api/composition_root/composition_root.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/testing/scrambled_digits.h"
#include "qorin_api/top_level_api/e2prom/e2prom_access_24lcxx.h"
#include "qorin_api/top_level_api/e2prom/e2prom_access_store.h"
#include "qorin_api/top_level_api/e2prom/e2prom_access_avalon_flash.h"
#include "qorin_api/top_level_api/e2prom/e2prom_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/e2prom/test/e2prom_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qorin_board_eeprom_test {

// A malformed text is only a non-fatal failure: the document is returned all the same, so callers
// never get a null pointer and the test runs on.
XmlDocumentPtr parse(const char* text)
{
    auto doc = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(doc->load_string(text));
    return doc;
}

// Member order matters here: the board holds a pointer into the table, so the table is declared
// first and destroyed after the board.
class QorinBoardEeprom : public ::testing::Test {
protected:
    LibraryModules modules; // the EEPROM module, as after the library's load
    QorinBoardEeprom()
    {
        // A count of 2 covers the indices 0 and 1, the second being the board under test.
        deviceTable().count = 2;
        board.bindDevice(1, &table.record(1));
    }

    // Replaces the whole property document, so nothing set earlier remains in it. The text goes in
    // as given, which lets a caller pass hexadecimal, decimal or unreadable values.
    void setFeatureSet(const char* featureSet)
    {
        board.setPropertyDoc(parse(
            (std::string("<BoardProperties><BoardInfo><BaseBoard><SelfCal><FeatureSet>") + featureSet +
             "</FeatureSet></SelfCal></BaseBoard></BoardInfo></BoardProperties>")
                .c_str()));
    }

    qn_testing::ScopedDeviceTable table;
    QorinBoard board;
};

// The capacity comes from the access object and is known as soon as a manager is set, while layout
// version and used bytes need a successful read of the header.
TEST_F(QorinBoardEeprom, ImageFiguresComeFromTheManagersLastRead)
{
    // With no manager set, all three figures answer 0 instead of failing.
    EXPECT_EQ(board.getEepromLayoutVersion(), 0);
    EXPECT_EQ(board.getEepromUsedBytes(), 0u);
    EXPECT_EQ(board.getEepromCapacity(), 0u);

    auto store = std::make_shared<E2PromAccess_Sim>();
    // The header claims 1000 used bytes, a figure the board can only know by reading the store.
    auto header = e2prom_test::bufferOf(e2prom_test::primaryHeader(1000, "0000ABCD", false));
    size_t moved = 0;
    ASSERT_TRUE(store->write(header, 0, header->size(), &moved));
    auto mgr = std::make_shared<E2PromMgrBaseE2Prom>();
    ASSERT_TRUE(mgr->init(1, store));
    board.setE2PromMgr(mgr);
    // init does not read the image: the size is known here, but the used bytes stay 0 until
    // readE2Prom below.
    EXPECT_EQ(board.getEepromCapacity(), E2PromStoreAccess::kStoreSize);
    EXPECT_EQ(board.getEepromUsedBytes(), 0u);
    ASSERT_TRUE(mgr->readE2Prom());
    EXPECT_EQ(board.getEepromLayoutVersion(), 1);
    EXPECT_EQ(board.getEepromUsedBytes(), 1000u);

    // A backend that refused its board knows no size: no capacity.
    auto refused = std::make_shared<E2PromMgrBaseE2Prom>();
    // init answers true even with this backend, so its result alone does not tell whether the
    // memory has a size.
    ASSERT_TRUE(refused->init(5, std::make_shared<E2PromAccess_24LCXX>()));
    board.setE2PromMgr(refused);
    EXPECT_EQ(board.getEepromCapacity(), 0u);
}

// A node agrees when its feature set and the board's are equal under the node's mask. With mask 1
// only the lowest bit counts: 3 & 1 is 1 for the first node and 2 & 1 is 0 for the second. A board
// with 0x2 therefore takes the second node, and one with 3 the first.
constexpr char kTwoSelfCals[] = "<E><SelfCal FeatureSet=\"0x3\" FeatureMask=\"0x1\"><V>first</V></SelfCal>"
                                "<SelfCal FeatureSet=\"0x2\" FeatureMask=\"0x1\"><V>second</V></SelfCal></E>";

TEST_F(QorinBoardEeprom, SeveralCalibrationNodesAreChosenByTheBoardsFeatureSet)
{
    struct Case {
        const char* featureSet;
        const char* expected; // empty: none
    };
    const Case cases[] = {
        {"0x2", "second"},
        {"3", "first"},
        {"not a number", "second"}, // read as 0
    };
    const auto selfCal = parse(kTwoSelfCals);
    for (const Case& c : cases) {
        setFeatureSet(c.featureSet);
        EXPECT_STREQ(board.selectCalNode("SelfCal", selfCal).child_value("V"), c.expected) << c.featureSet;
    }
    // No agreeing node, or no property document to ask: none.
    const auto strict = parse("<E><SelfCal FeatureSet=\"1\" FeatureMask=\"1\"/><SelfCal FeatureSet=\"3\" "
                              "FeatureMask=\"3\"/></E>");
    // Under mask 1 the board gives 2 & 1 = 0 where the node wants 1; under mask 3 it gives 2 where
    // the node wants 3. Neither agrees, and no node is taken as a fallback.
    setFeatureSet("2");
    EXPECT_FALSE(board.selectCalNode("SelfCal", strict));
    // A missing document is not the same as a feature set of 0, which would have picked the second
    // node.
    board.setPropertyDoc(nullptr);
    EXPECT_FALSE(board.selectCalNode("SelfCal", selfCal));
    // A single match needs no feature set; a name that is no path selects nothing.
    const auto single = parse("<E><BaseCal FeatureSet=\"7\" FeatureMask=\"7\"/></E>");
    // The property document is still null here, so the mask of 7 cannot have been compared with
    // anything.
    EXPECT_TRUE(board.selectCalNode("BaseCal", single));
    EXPECT_FALSE(board.selectCalNode("SelfCal", single));
    EXPECT_FALSE(board.selectCalNode("[", single));
}

TEST_F(QorinBoardEeprom, NewSelfCalibrationDocumentSelectsTheNodesAgainOnlyWithAPropertyDocument)
{
    board.setBaseEepromXml(parse("<E><BaseCal><V>base</V></BaseCal></E>"), 4);
    board.setSelfCalEepromXml(parse(kTwoSelfCals), 4);
    // Both documents are stored, yet even the base node, which has no rival, stays unselected
    // without a property document.
    EXPECT_FALSE(board.getCalNode());
    EXPECT_FALSE(board.getSelfCalNode());

    setFeatureSet("0x2");
    // Storing the self-calibration document is the step that selects, and it selects the base node
    // as well. Setting it again after the property document is therefore needed to get either
    // node.
    board.setSelfCalEepromXml(parse(kTwoSelfCals), 4);
    EXPECT_STREQ(board.getCalNode().child_value("V"), "base");
    EXPECT_STREQ(board.getSelfCalNode().child_value("V"), "second");
    // The node lies in the stored document.
    EXPECT_EQ(board.getSelfCalNode().root(), board.getSelfCalEepromXml()->root());

    // A new base document drops both nodes until they are selected again.
    board.setBaseEepromXml(parse("<E/>"), 4);
    // A pugi node is a bare handle into its document. One kept after the document is replaced
    // could point into freed memory, so the nodes must go with it.
    EXPECT_FALSE(board.getCalNode());
    EXPECT_FALSE(board.getSelfCalNode());
    // A null document is accepted and leaves both nodes empty, although a property document is
    // present.
    board.setSelfCalEepromXml(nullptr, 0);
    EXPECT_FALSE(board.getCalNode());
    EXPECT_FALSE(board.getSelfCalNode());
}

// Sets the process-wide simulation flag for the life of the object.
class SimulatedBoards {
public:
    // exchange sets the flag and returns its former value in one step, which the destructor then
    // puts back.
    explicit SimulatedBoards(bool simulated) : saved_(simulationActive.exchange(simulated)) {}
    // Objects may nest as long as they end in reverse order, which block scope ensures; otherwise
    // an outer value would be overwritten.
    ~SimulatedBoards() { simulationActive = saved_; }

private:
    bool saved_;
};

// Answers false in three cases: no manager, a manager not derived from E2PromMgrCommon, or an
// access object of another class. The pointer casts turn each into null, so it can be used before
// anything is known about the board.
template <class Access>
bool usesAccess(QorinBoard& board)
{
    auto* image = dynamic_cast<E2PromMgrCommon*>(board.getE2PromMgr().get());
    return image != nullptr && std::dynamic_pointer_cast<Access>(image->getAccess()) != nullptr;
}

// Needs a manager derived from E2PromMgrCommon: the reference cast throws std::bad_cast for
// another type, and a null manager must not be dereferenced. The returned shared pointer keeps the
// access object alive, which the identity comparisons rely on.
std::shared_ptr<IfE2PromAccess> accessOf(QorinBoard& board)
{
    return dynamic_cast<E2PromMgrCommon&>(*board.getE2PromMgr()).getAccess();
}

// The steps build on each other: each createE2PromMgr call finds the backend left by the previous
// one, and the test follows whether it is kept or replaced.
TEST_F(QorinBoardEeprom, BackendFollowsTheHardwareType)
{
    log_test::LogEnvironment environment;
    // The file backend's path lies in this subdirectory, so it is created before the first
    // manager.
    std::filesystem::create_directories(environment.dir.path() / "persist");
    // The board points to this same record, so a type written here counts at the next
    // createE2PromMgr without binding again.
    QorinDeviceRecord& record = table.record(1);

    record.m_board_type = kTirvoBaseModel;
    {
        SimulatedBoards real(false);
        board.createE2PromMgr();
        ASSERT_TRUE(usesAccess<E2PromAccess_File>(board));
        EXPECT_EQ(std::dynamic_pointer_cast<E2PromAccess_File>(accessOf(board))->path(),
                  (environment.dir.path() / "persist" / "eeprom1").string());
        const auto file = accessOf(board);
        board.createE2PromMgr();
        EXPECT_EQ(accessOf(board), file) << "a file backend is kept";
    }
    {
        SimulatedBoards simulated(true);
        board.createE2PromMgr();
        EXPECT_TRUE(usesAccess<E2PromAccess_Sim>(board)) << "the file gives way to the simulated store";
        const auto store = accessOf(board);
        // Keeping the store on a repeated call matters because a new one would lose the simulated
        // image.
        board.createE2PromMgr();
        EXPECT_EQ(accessOf(board), store);
    }

    // The flash boards keep whatever backend they have.
    record.m_board_type = static_cast<int32_t>(0x8200000C);
    // The backend kept here is the simulated store from the block above, so a flash type does not
    // swap an existing backend of another class.
    const auto kept = accessOf(board);
    board.createE2PromMgr();
    EXPECT_EQ(accessOf(board), kept);

    // Any other board gets a fresh I2C EEPROM access each time.
    record.m_board_type = 0x02000005;
    board.createE2PromMgr();
    ASSERT_TRUE(usesAccess<E2PromAccess_24LCXX>(board));
    // Holding the first access object keeps its address from being reused, so the comparison below
    // cannot mistake a new object for the old one.
    const auto first = accessOf(board);
    board.createE2PromMgr();
    EXPECT_NE(accessOf(board), first);

    // This board has no manager yet, so there is nothing to keep and the flash type has to choose
    // its own backend. It shares the record with the other board, which is not used again.
    QorinBoard flash;
    flash.bindDevice(1, &record);
    // The value has its top bit set and does not fit a positive int32_t, hence the cast; as stored
    // it is negative.
    record.m_board_type = static_cast<int32_t>(0x8200000B);
    SimulatedBoards simulated(true);
    flash.createE2PromMgr();
    // Simulation is on, yet the flash type does not get the simulated store that kTirvoBaseModel
    // got above.
    EXPECT_TRUE(usesAccess<E2PromAccess_AvalonFlash>(flash));
}

// The serial differs from the fixed one that simulated boards answer, so a test can tell which of
// the two it got.
constexpr char kBaseDocument[] = "<Board><BoardInfo><SerialNumber>00004711</SerialNumber><Name>old</Name>"
                                 "</BoardInfo><BaseCal><Gain>2</Gain></BaseCal></Board>";
constexpr char kSelfCalDocument[] = "<Board><SelfCal><Offset>1</Offset></SelfCal></Board>";

// A board of the second family in simulation: its image lives in a simulated store.
class QorinBoardEepromImage : public QorinBoardEeprom {
protected:
    // The base fixture has already bound the board. The type must be in the record before
    // createE2PromMgr, which chooses the backend by it.
    QorinBoardEepromImage()
    {
        table.record(1).m_board_type = kTirvoBaseModel;
        board.createE2PromMgr();
    }

    // Needs a stored base document. The path starts below the root element, and a missing element
    // reads as an empty string, just like an element without text.
    std::string baseText(const char* path) const
    {
        return board.getBaseEepromXml()->document_element().first_element_by_path(path).child_value();
    }

    // Initialised before the constructor body runs, so the flag is already on when the manager is
    // created there.
    SimulatedBoards simulated_ {true};
};

TEST_F(QorinBoardEepromImage, WrittenDocumentsReadBackWithoutTheirSourceMarker)
{
    EXPECT_EQ(board.readEeprom(), ERROR_E2PROM_I2C_ERROR) << "an empty store holds no image";
    EXPECT_EQ(board.getBaseEepromXml(), nullptr) << "a failed read changes no document";

    board.setBaseEepromXml(parse(kBaseDocument), E2PromSourceSimulation);
    board.setSelfCalEepromXml(parse(kSelfCalDocument), E2PromSourceSimulation);
    ASSERT_EQ(board.writeBaseEeprom(), 0);
    // A successful write leaves the image in the newest layout, version 2.
    EXPECT_EQ(board.getEepromLayoutVersion(), 2);

    // Both documents are dropped so that everything checked after the read must come from the
    // store.
    board.setBaseEepromXml(nullptr, 0);
    board.setSelfCalEepromXml(nullptr, 0);
    ASSERT_EQ(board.readEeprom(), 0);
    // The source has changed from simulation to EEPROM: it tells where the document was last
    // obtained, not what it was when written.
    EXPECT_EQ(board.getBaseEepromXmlSource(), E2PromSourceE2Prom);
    EXPECT_EQ(baseText("BoardInfo/Name"), "old");
    EXPECT_EQ(baseText("BaseCal/Gain"), "2");
    const auto markers = board.getBaseEepromXml()->document_element().select_nodes("Source");
    EXPECT_EQ(markers.size(), 1U) << "the image holds no marker, the board adds its own";
    EXPECT_STREQ(board.getSelfCalEepromXml()->document_element().first_element_by_path("SelfCal/Offset").child_value(),
                 "1");
    EXPECT_EQ(board.getE2PromMgr()->getSerialNumber(), "00004711") << "the header carries the document's serial";
    EXPECT_EQ(board.getBaseSerial(), "12345678") << "simulated boards answer the fixed serial";
    EXPECT_EQ(board.getHeaderSerial(), "12345678");
}

TEST_F(QorinBoardEepromImage, SelfCalibrationAloneRewritesOnlyItsStream)
{
    board.setBaseEepromXml(parse(kBaseDocument), E2PromSourceE2Prom);
    board.setSelfCalEepromXml(parse(kSelfCalDocument), E2PromSourceE2Prom);
    ASSERT_EQ(board.writeBaseEeprom(), 0);

    // Both edits exist only in memory. The read after the write replaces the documents, so an edit
    // survives only if its stream was written.
    board.getBaseEepromXml()->document_element().first_element_by_path("BoardInfo/Name").text().set("new");
    board.getSelfCalEepromXml()->document_element().first_element_by_path("SelfCal/Offset").text().set("9");
    // With false only the self-calibration stream is renewed; with true, further down, the base
    // stream is written too.
    ASSERT_EQ(board.writeSelfCalEeprom(false), 0);
    ASSERT_EQ(board.readEeprom(), 0);
    EXPECT_EQ(baseText("BoardInfo/Name"), "old") << "the base stream was not written";
    // The base document was written without a SelfCal element, so this value can only have come
    // from the self-calibration stream.
    EXPECT_EQ(baseText("SelfCal/Offset"), "9") << "the base document takes the new self-calibration";

    // The read above brought the old name back, so the edit has to be made again before the second
    // write.
    board.getBaseEepromXml()->document_element().first_element_by_path("BoardInfo/Name").text().set("new");
    ASSERT_EQ(board.writeSelfCalEeprom(true), 0);
    ASSERT_EQ(board.readEeprom(), 0);
    EXPECT_EQ(baseText("BoardInfo/Name"), "new");
}

// The source of the base document decides. Simulated documents are writable only while simulation
// is on, safe defaults are refused, and so is the unlisted source 9.
TEST_F(QorinBoardEepromImage, OnlyDocumentsFromTheBoardOrItsDefaultsAreWrittenBack)
{
    struct Case {
        int32_t source;
        bool simulated;
        bool writable;
    };
    const Case cases[] = {
        {E2PromSourceSafeDefault, true, false}, {E2PromSourceDefault, false, true},
        {E2PromSourceSimulation, true, true},   {E2PromSourceSimulation, false, false},
        {E2PromSourceE2Prom, false, true},      {9, true, false},
    };
    for (const Case& c : cases) {
        // Lasts for one pass only; the fixture's own setting, simulation on, is back after each
        // case.
        SimulatedBoards mode(c.simulated);
        board.setBaseEepromXml(parse(kBaseDocument), c.source);
        EXPECT_EQ(board.isBaseEepromXmlWritable(), c.writable) << c.source << " " << c.simulated;
    }

    board.setBaseEepromXml(parse(kBaseDocument), E2PromSourceSafeDefault);
    // A refused write answers 0 like a successful one, so the result does not show that nothing
    // was written. The failing read afterwards does.
    EXPECT_EQ(board.writeBaseEeprom(), 0);
    EXPECT_EQ(board.writeSelfCalEeprom(true), 0);
    EXPECT_EQ(board.readEeprom(), ERROR_E2PROM_I2C_ERROR) << "nothing reached the store";

    // The source is made writable first, so that the missing manager and not the source decides
    // the answers below.
    board.setBaseEepromXml(parse(kBaseDocument), E2PromSourceDefault);
    board.setE2PromMgr(nullptr);
    EXPECT_EQ(board.writeBaseEeprom(), ERR_INTERNAL_ERROR);
    EXPECT_EQ(board.readEeprom(), ERR_INTERNAL_ERROR);
}

TEST_F(QorinBoardEepromImage, ARefusedDocumentLeavesTheImageLayout)
{
    board.setBaseEepromXml(parse(kBaseDocument), E2PromSourceE2Prom);
    board.setSelfCalEepromXml(parse(kSelfCalDocument), E2PromSourceE2Prom);
    ASSERT_EQ(board.writeBaseEeprom(), 0);
    // Lowered by hand so that a change would show: had the refused write touched the layout, the
    // version would be 2 again.
    board.getE2PromMgr()->setHeaderVersion(1);
    // Without a self-calibration document the newest layout cannot compose its streams.
    board.setSelfCalEepromXml(nullptr, 0);
    // Even the write of self-calibration alone fails without that document, and it answers an
    // error instead of the 0 given for an unwritable source.
    EXPECT_EQ(board.writeSelfCalEeprom(false), ERROR_BASEEEPROM_WRITE_ERROR);
    EXPECT_EQ(board.getEepromLayoutVersion(), 1);
}

// A write the memory cannot hold answers so and writes nothing: the image and the manager's
// streams stay the last one written, so that the self-calibration stream can still be written
// alone and the image reads back.
TEST_F(QorinBoardEepromImage, AnImageTheMemoryCannotHoldIsNotWritten)
{
    board.setBaseEepromXml(parse(kBaseDocument), E2PromSourceE2Prom);
    board.setSelfCalEepromXml(parse(kSelfCalDocument), E2PromSourceE2Prom);
    ASSERT_EQ(board.writeBaseEeprom(), 0);
    // The name alone is three times as long as the store, whatever the rest of the document needs.
    board.getBaseEepromXml()->document_element().child("BoardInfo").child("Name").text().set(
        qn_testing::scrambledDigits(E2PromStoreAccess::kStoreSize * 3).c_str());
    EXPECT_EQ(board.writeBaseEeprom(), ERROR_E2PROM_SIZE);
    board.getSelfCalEepromXml()->document_element().first_element_by_path("SelfCal/Offset").text().set("9");
    // The base document in memory still holds the oversized name. This write succeeds because it
    // takes the base stream from the last image written, not from that document.
    ASSERT_EQ(board.writeSelfCalEeprom(false), 0);
    ASSERT_EQ(board.readEeprom(), 0);
    EXPECT_EQ(baseText("BoardInfo/Name"), "old");
    EXPECT_EQ(baseText("SelfCal/Offset"), "9");
}

// Sets the board type through the property document's identity.
void makeBoardOfType(QorinBoard& board, const char* archetype)
{
    board.setPropertyDoc(parse((std::string("<P><Key2Name><KEY><InternalId><Archetype>") + archetype +
                                "</Archetype></InternalId></KEY></Key2Name></P>")
                                   .c_str()));
    // Takes no argument and works from the stored document, so it has to follow setPropertyDoc.
    board.setupFromPropertyDoc();
}

TEST_F(QorinBoardEeprom, CompactSystemNamesItsEnclosureAfterTheFeatureSet)
{
    struct Case {
        const char* featureSet;
        const char* name;
        const char* code;
    };
    // With 0x10000000 set the system is the 1500 model with code 40000100; a feature set of 0
    // gives the 310 model with code 40000000.
    const Case cases[] = {{"0x10000000", "PELTRA-1500", "40000100"}, {"0", "PELTRA-310", "40000000"}};
    makeBoardOfType(board, "TAT_PELTRA");
    for (const Case& c : cases) {
        // fixEncIdentData edits the base document in place, so each case starts with a new one
        // holding values that match neither model.
        board.setBaseEepromXml(parse("<B><BoardInfo><EncIdentData Name=\"x\"><EncName>1</EncName></EncIdentData>"
                                     "</BoardInfo></B>"),
                               E2PromSourceE2Prom);
        board.setSelfCalEepromXml(
            parse((std::string("<S><BoardInfo><SelfCal><FeatureSet>") + c.featureSet + "</FeatureSet></SelfCal>"
                   "</BoardInfo></S>")
                      .c_str()),
            E2PromSourceE2Prom);
        // The result tells whether something was changed, not whether the data is right: the
        // second call answers false because the values already fit.
        EXPECT_TRUE(board.fixEncIdentData()) << c.featureSet;
        EXPECT_FALSE(board.fixEncIdentData()) << "a second run finds it done";
        const pugi::xml_node ident = board.getBaseEepromXml()->document_element().first_element_by_path(
            "BoardInfo/EncIdentData");
        EXPECT_STREQ(ident.attribute("Name").value(), c.name);
        EXPECT_STREQ(ident.child_value("EncName"), c.code);
    }
    // Without the self-calibration document the model is unknown: nothing changes.
    board.setBaseEepromXml(parse("<B><EncIdentData><EncName>1</EncName></EncIdentData></B>"), E2PromSourceE2Prom);
    board.setSelfCalEepromXml(nullptr, 0);
    EXPECT_FALSE(board.fixEncIdentData());
    EXPECT_STREQ(board.getBaseEepromXml()->document_element().child("EncIdentData").child_value("EncName"), "1");

    makeBoardOfType(board, "TAT_7324_DLV");
    // A self-calibration document is supplied again so that only the board type can be the reason
    // for the refusal.
    board.setSelfCalEepromXml(parse("<S/>"), E2PromSourceE2Prom);
    EXPECT_FALSE(board.fixEncIdentData()) << "only the compact system";
}

// The masks of all FeatureItem elements are combined, and the feature set may have no bit outside
// the result.
TEST_F(QorinBoardEeprom, SelfCalibrationFeatureSetMustLieWithinTheFeatureMasks)
{
    struct Case {
        const char* masks; // FeatureItem elements
        const char* featureSet;
        bool supported;
    };
    // Masks are hexadecimal with or without 0x. 0x0C lies within 0x0F, but 0x1C has bit 0x10
    // besides. With the second mask the sum is 0x1F, which covers 0x1C. An unreadable mask adds
    // nothing, and a combined mask of 0 restricts nothing.
    const Case cases[] = {
        {"", "0xFF", true},                                                    // no masks: anything goes
        {"<FeatureItem Mask=\"zz\"/>", "0xFF", true},                         // unreadable: 0
        {"<FeatureItem Mask=\"0F\"/>", "0x0C", true},
        {"<FeatureItem Mask=\"0F\"/>", "0x1C", false},
        {"<FeatureItem Mask=\"0F\"/><FeatureItem Mask=\"0x10\"/>", "0x1C", true}, // masks combine
    };
    for (const Case& c : cases) {
        board.setPropertyDoc(
            parse((std::string("<P><BoardInfo><FeatureList>") + c.masks + "</FeatureList></BoardInfo></P>").c_str()));
        board.setSelfCalEepromXml(
            parse((std::string("<S><BoardInfo><SelfCal><FeatureSet>") + c.featureSet + "</FeatureSet></SelfCal>"
                   "</BoardInfo></S>")
                      .c_str()),
            E2PromSourceE2Prom);
        EXPECT_EQ(board.isSelfCalFeatureSetSupported(), c.supported) << c.masks << " " << c.featureSet;
    }
    board.setSelfCalEepromXml(nullptr, 0);
    // The masks of the last case are still in force, but without a self-calibration document there
    // is no feature set to refuse.
    EXPECT_TRUE(board.isSelfCalFeatureSetSupported());
}

} // namespace qorin_board_eeprom_test
