// The compact node: the catalogue's compact-system board simulated alone in a simulated
// enclosure of its family, whose identity the board carries in its base EEPROM. A client's
// StoreData reaches that board's base EEPROM document and image, under either name of the
// family; user data past what the identity holds, and an image that does not take the new
// document, leave the document, its copy and the image as they were.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_ident/enc_ident_codec.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/model/config/enclosure_redirect.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/e2prom/e2prom_mgr.h"
#include "xml_wrapper/xpugi_document.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace enclosure_store_sim_path_test {

namespace fs = std::filesystem;

class CompactNodeStore : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        QorinConfig::instance().setValue(
            "simulation/simulatedenclosures",
            std::string("<E><ID0><KEY EncName='40000000'><UserSlotCnt>1</UserSlotCnt><EncFamily>") + GetParam() +
                "</EncFamily></KEY><SerialNumber>0000002A</SerialNumber><UserData>0102</UserData>"
                "<EncType>1</EncType><EncVersion>1</EncVersion></ID0></E>");
        QorinConfig::instance().setValue("simulation/simulatedboards",
                                         qn_testing::catalogueBoardDefinitions(1, "40000000"));
        // As the node sets it up: the redirect file is there, which this family does not use.
        QorinConfig::instance().setValue(kEnclosureRedirectKey, hxcor_config::EnclosureRedirectFile);
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_EQ(boards, -1);
        ASSERT_EQ(board().getBoardType(), TAT_PELTRA);
        std::string directory;
        ASSERT_EQ(uni::getSystemXmlDirectory(directory), 0);
        masterCopy_ = fs::path(directory) / "Board0_BaseEEProm_Master.XML";
        ASSERT_EQ(uni::getConfigDirectory(directory), 0);
        redirectFile_ = fs::path(directory) / hxcor_config::EnclosureRedirectFile;
        enclosureDocument_ = text("EnclosureId0", "enclosureproperties");
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    static QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }

    static std::string text(const char* target, const char* item)
    {
        std::vector<char> buffer(1 << 16);
        EXPECT_EQ(KaLoGetParamStruct_str(target, item, buffer.data(), static_cast<uint32_t>(buffer.size())), ERR_NONE)
            << item;
        return buffer.data();
    }
    static int set(const char* item, std::string value)
    {
        std::string target = "EnclosureId0";
        std::string name = item;
        return KaLoSetParamStruct_str(target.data(), name.data(), value.data());
    }

    // The enclosure's user data set through its property document, as a client sets it; then the
    // answer of StoreData.
    int store(const std::string& userData) const
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(enclosureDocument_.c_str()));
        document.select_node("//EnclosureInfo/UserData").node().text().set(userData.c_str());
        EXPECT_EQ(set("enclosureproperties", xpugi::toString(document, false)), ERR_NONE);
        return set("StoreData", "");
    }

    // The bytes of the board's EEPROM as the simulator holds them.
    static std::vector<uint8_t> image()
    {
        const auto manager = std::dynamic_pointer_cast<E2PromMgrCommon>(board().getE2PromMgr());
        EXPECT_NE(manager, nullptr);
        if (!manager)
            return {};
        const std::shared_ptr<IfE2PromAccess> access = manager->getAccess();
        auto buffer = std::make_shared<uni::ManagedBuffer>();
        buffer->allocate(access->size());
        size_t read = 0;
        EXPECT_TRUE(access->read(buffer, 0, access->size(), &read));
        return {buffer->data(), buffer->data() + read};
    }

    // What a failed or refused store must leave as it was.
    struct Kept {
        XmlDocumentPtr document;
        std::string text;
        std::string copy;
        std::vector<uint8_t> image;
        bool operator==(const Kept&) const = default;
    };
    Kept kept() const
    {
        const XmlDocumentPtr document = board().getBaseEepromXml();
        return {document, xpugi::toString(*document, false), qn_testing::TempDir::read(masterCopy_), image()};
    }

    // The user data the base document's identity element holds, as characters.
    static std::string storedUserData()
    {
        const pugi::xpath_node_set identities =
            board().getBaseEepromXml()->document_element().select_nodes("EncIdentData");
        EXPECT_EQ(identities.size(), 1u);
        std::string characters;
        for (const pugi::xml_node code : identities.first().node().child("UserData").child("Array").children("A"))
            characters += static_cast<char>(code.text().as_int());
        return characters;
    }

    driver_test::DriverEnvironment env;
    fs::path masterCopy_;
    fs::path redirectFile_;
    std::string enclosureDocument_;
};

TEST_P(CompactNodeStore, TheControllerTakesTheMostUserDataAndNothingPastIt)
{
    const std::string most(2 * kEncIdentMaxUserDataBytes, 'A');
    ASSERT_EQ(store("0102"), ERR_NONE) << "the identity as configured";
    ASSERT_EQ(storedUserData(), "0102");

    struct Case {
        std::string userData;
        int answer;
    };
    const Case refused[] = {
        {most + "AB", ERR_PARAM_INVALID},
        {most + "A", ERR_PARAM_INVALID},
        {std::string(4000000, 'A'), ERR_PARAM_INVALID},
        {"010", ERR_INVALID_VALUE},
        {"01G2", ERR_INVALID_VALUE},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.userData.size());
        const Kept before = kept();
        EXPECT_EQ(store(c.userData), c.answer);
        EXPECT_TRUE(kept() == before) << "the document, its copy and the image as they were";
    }

    const Kept before = kept();
    ASSERT_EQ(store(most), ERR_NONE);
    EXPECT_EQ(storedUserData(), most);
    EXPECT_NE(image(), before.image);
    EXPECT_NE(qn_testing::TempDir::read(masterCopy_), before.copy);
    EXPECT_FALSE(fs::exists(redirectFile_)) << "the family's store is the controller's";
}

// A base document the image cannot take (its own content past the EEPROM's size): the store
// fails and the board keeps the document it had, with its copy, and the image the identity it had.
TEST_P(CompactNodeStore, AWriteThatFailsLeavesTheDocumentsAndTheImage)
{
    ASSERT_EQ(store("0102"), ERR_NONE);
    const XmlDocumentPtr padded = board().getBaseEepromXmlHandle();
    std::mt19937 random(7);
    std::string noise(400000, '0');
    for (char& c : noise)
        c = "0123456789ABCDEF"[random() % 16];
    padded->document_element().append_child("Pad").text().set(noise.c_str());
    board().setBaseEepromXml(padded, board().getBaseEepromXmlSource());

    const Kept before = kept();
    EXPECT_NE(store("0A0B"), ERR_NONE);
    EXPECT_TRUE(kept() == before) << "the document, its copy and the image as they were";
    EXPECT_EQ(storedUserData(), "0102");
}

INSTANTIATE_TEST_SUITE_P(FamilyNames, CompactNodeStore, ::testing::Values("TIRVO", "PELTRA"));

} // namespace enclosure_store_sim_path_test
