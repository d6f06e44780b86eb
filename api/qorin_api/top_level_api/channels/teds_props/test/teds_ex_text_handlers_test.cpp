#include "qorin_api/top_level_api/channels/teds_props/teds_ex_text_handlers.h"

#include "qorin_api/testing/fake_document_locations.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/prop_table_rows.h"
#include "qorin_api/testing/xpath_child_log.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "qorin_api/top_level_api/channels/teds_props/teds_ex_commands.h"
#include "teds_ex_fixture.h"
#include "xml_wrapper/xpugi_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace teds_ex_test::teds_ex_text_handlers_test {

// The rows registered, and a TEDS listing with one key.
class TedsExText : public TedsExBoard {
protected:
    TedsExText() : locations_(std::make_shared<qn_testing::FakeDocumentLocations>()), scoped_(locations_)
    {
        locations_->libraryPath = (environment_.dir.path() / "libhxcor_api_x64.so").string();
        locations_->tempDir = environment_.dir.path().string();
        std::ofstream(environment_.dir.path() / "TedsListing.xml")
            << "<TedsListing><KEY Name=\"Module57\">" + moduleDescription(57, 5757, 11) + "</KEY></TedsListing>";
        DocumentCache::CreateInstance();
    }
    ~TedsExText() override { DocumentCache::DestroyInstance(); }

    log_test::LogEnvironment environment_;
    std::shared_ptr<qn_testing::FakeDocumentLocations> locations_;
    qn_testing::ScopedDocumentLocations scoped_;
    ScopedPropHandlerTable rows_ {kExtendedTedsTableKey, TedsExStrCommandTable};
};

TEST_F(TedsExText, ReadTextsAreCompactDocuments)
{
    access->members = {member(moduleDescription(55, 1, 3), 0x11), member("", 0x12, teds::kChipDS2406)};
    const auto [result, text] = getText("BoardId1/AI2", "tedsreadex");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(text.rfind("<TEDSData><TEDSType>DS2431</TEDSType>", 0), 0u) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos);

    const auto [chainResult, chain] = getText("BoardId1/AI2", "TedsReadExChain");
    EXPECT_EQ(chainResult, 0);
    pugi::xml_document parsed;
    ASSERT_TRUE(parsed.load_string(chain.c_str()));
    EXPECT_EQ(chain.rfind("<TEDSChain><TEDSData IsModuleTeds=\"true\">", 0), 0u) << chain;
    EXPECT_EQ(parsed.document_element().select_nodes("TEDSData").size(), 2u);

    // A counter channel is not served; the getters leave an empty text.
    const TargetPart board {0, 1, {}, {}};
    const TargetPart counter {3, 0, {}, {}};
    for (const char* name : {"tedsreadex", "tedsreadexchain"}) {
        const auto getter = qn_testing::getterOf<PropGetter4>(TedsExStrCommandTable, name);
        std::string out = "old";
        EXPECT_EQ(getter(board, counter, "", out), ERROR_TEDS_NOT_SUPPORTED);
        EXPECT_EQ(out, "");
    }
    EXPECT_EQ(getText("BoardId0/AI0", "tedsreadex"), std::make_pair(int32_t {ERROR_TEDS_NOT_SUPPORTED}, std::string()));
    std::string untouched = "kept";
    EXPECT_EQ(GetTEDSChainSelector_Str(board, TargetPart {3, 0, {}, {}}, "", untouched), ERROR_TEDS_NOT_SUPPORTED);
    EXPECT_EQ(untouched, "kept");
}

TEST_F(TedsExText, ChainSelectorIsCheckedWhenSet)
{
    EXPECT_EQ(setText("BoardId1/AI1", "tedschainselector", "TEDSData[TEDSType='DS2406']"), 0);
    const std::string tooLong = "TEDSData[SerialNumber='" + std::string(kMaxTedsChainSelector, '0') + "']";
    for (const std::string& bad : {tooLong, std::string("TEDSData["), std::string("1 + 1")})
        EXPECT_EQ(setText("BoardId1/AI1", "tedschainselector", bad), ERR_PARAM_INVALID) << bad;
    EXPECT_EQ(getText("BoardId1/AI1", "tedschainselector"), std::make_pair(int32_t {0}, std::string("TEDSData[TEDSType='DS2406']")));
    EXPECT_EQ(setText("BoardId1/AI1", "tedschainselector", ""), 0);
    EXPECT_EQ(getText("BoardId1/AI1", "tedschainselector"), std::make_pair(int32_t {0}, std::string()));
    EXPECT_EQ(SetTEDSChainSelector_Str(TargetPart {0, 1, {}, {}}, TargetPart {3, 0, {}, {}}, "", "TEDSData"),
              ERROR_TEDS_NOT_SUPPORTED);
}

TEST_F(TedsExText, WriteTakesADescriptionText)
{
    access->members = {member(moduleDescription(55, 1, 3), 0x11)};
    board().setTedsChainSelector(0, "TEDSData[SerialNumber='nothing']"); // never used here
    for (const char* bad : {"not xml", "<TEDSData><SerialNumber>XYZ</SerialNumber></TEDSData>",
                            "<TEDS><TEDSData/><TEDSData/></TEDS>", "<Config><Nothing/></Config>", ""})
        EXPECT_EQ(setText("BoardId1/AI0", "tedswriteex", bad), ERR_PARAM_INVALID) << bad;
    EXPECT_TRUE(access->writes.empty());

    std::shared_ptr<pugi::xml_document> read;
    ASSERT_EQ(GetTEDSReadEx_Xml(1, 0, read), 0);
    std::string text = xpugi::toString(read->document_element(), false);
    const std::vector<std::string> stored = storedChildren(0);
    EXPECT_EQ(setText("BoardId1/AI0", "tedswriteex", "<Wrapped>" + text + "</Wrapped>"), 0);
    ASSERT_EQ(access->writes.size(), 1u);
    EXPECT_EQ(GetTEDSEepromRegion(*access->writes.front()), GetTEDSEepromRegion(*access->members.front()));
    EXPECT_EQ(access->writeOptions, std::vector<int> {2});
    EXPECT_EQ(storedChildren(0), stored);
    EXPECT_EQ(setText("BoardId0/AI0", "tedswriteex", text), ERROR_TEDS_NOT_SUPPORTED);
}

TEST_F(TedsExText, InitFromHexImage)
{
    access->members = {member(moduleDescription(55, 1, 3), 0x11)};
    for (const char* bad : {"", "ABC", "0G", "Module5"})
        EXPECT_EQ(setText("BoardId1/AI0", "tedsinitex", bad), ERR_PARAM_INVALID) << bad;
    EXPECT_TRUE(access->writes.empty());

    EXPECT_EQ(setText("BoardId1/AI0", "tedsinitex", "0a0B"), 0);
    ASSERT_EQ(access->writes.size(), 1u);
    EXPECT_EQ(GetTEDSEepromRegion(*access->writes.front()), (std::vector<uint8_t> {0x0A, 0x0B}));
    EXPECT_EQ(access->writeOptions, std::vector<int> {2});
    EXPECT_FALSE(board().findTedsChannelNode(0)) << "the board's document is not changed";

    access->members = {std::make_shared<teds::TEDSData>()}; // no chip type, no regions
    EXPECT_EQ(setText("BoardId1/AI0", "tedsinitex", "0A0B"), ERROR_TEDS_DATA_INVALID);
    access->members.clear();
    EXPECT_EQ(setText("BoardId1/AI0", "tedsinitex", "0A0B"), ERROR_TEDS_NOT_FOUND);
    access->identifyResult = ERROR_TEDS_SHORT_WIRE;
    EXPECT_EQ(setText("BoardId1/AI0", "tedsinitex", "0A0B"), ERROR_TEDS_SHORT_WIRE);
}

TEST_F(TedsExText, InitFromListingKeyOnTheSelectedMember)
{
    access->members = {member("", 0x21), member("", 0x22)};
    EXPECT_EQ(setText("BoardId1/AI3", "tedsinitex", "Module57"), ERROR_TEDS_MORE_THAN_ONE) << "no selector";
    EXPECT_EQ(setText("BoardId1/AI3", "tedschainselector", "TEDSData[TEDSType='DS2431']"), 0);
    EXPECT_EQ(setText("BoardId1/AI3", "tedsinitex", "Module57"), ERROR_TEDS_MORE_THAN_ONE) << "selector matching both";
    EXPECT_EQ(setText("BoardId1/AI3", "tedschainselector", "TEDSData[SerialNumber='000000000099']"), 0);
    EXPECT_EQ(setText("BoardId1/AI3", "tedsinitex", "Module57"), ERROR_TEDS_NOT_FOUND);
    EXPECT_TRUE(access->writes.empty());

    EXPECT_EQ(setText("BoardId1/AI3", "tedschainselector", "TEDSData[SerialNumber='000000000022']"), 0);
    EXPECT_EQ(setText("BoardId1/AI3", "tedsinitex", "Module57"), 0);
    ASSERT_EQ(access->writes.size(), 1u);
    EXPECT_EQ(access->writes.front()->getSerialNumber(), 0x22u);
    const BasicTeds basic = readBasicTeds(GetTEDSEepromRegion(*access->writes.front()));
    EXPECT_EQ(basic.manufacturer, 83u);
    EXPECT_EQ(basic.serial, 5757u);
    EXPECT_EQ(basic.versionLetter, 'B');
    EXPECT_EQ(storedChildren(3).size(), 1u) << "kept once written";
}


// As many AI channels with TEDS as a group may name: 21 boards of 16, every one with the access.
class TedsExGroup : public TedsExText {
protected:
    static constexpr int kBoards = 21;
    static constexpr int kChannels = 16;

    TedsExGroup()
    {
        deviceTable().count = kBoards;
        BackendFactories factories;
        factories.tedsHWAccess = [this](int) { return access; };
        for (int board = 0; board < kBoards; ++board) {
            table.record(board).m_opened = 1;
            table.record(board).m_acq_prop_used = 1;
            table.record(board).m_channel_counts.ai = kChannels;
            auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
            backends->createAll(board);
            QorinBoardMgr::instance()->getBoard(board)->setBackends(backends);
        }
        uni::log::setLogAppend(false);
        uni::log::setLogLevel(uni::log::LogDeveloperDebug);
        log_test::setUp({}, 0, devLog_, 0);
    }

    void selectOnEveryChannel(const std::string& selector)
    {
        for (int board = 0; board < kBoards; ++board)
            for (int channel = 0; channel < kChannels; ++channel)
                QorinBoardMgr::instance()->getBoard(board)->setTedsChainSelector(channel, selector);
    }

    const std::filesystem::path devLog_ = environment_.dir.path() / "dev.log";
};

// The chain selectors of every channel a group names are evaluated together, on the chains as
// the call found them: one child for all 336 where none is of a linear form, none where all are;
// each channel initialises the member its selector picked.
TEST_F(TedsExGroup, TheSelectorsOfAGroupAreEvaluatedInOneChild)
{
    access->members = {member("", 0x21), member("", 0x22)};
    selectOnEveryChannel("TEDSData[contains(SerialNumber, '22')]");
    EXPECT_EQ(setText("BoardIDAll/AIall", "tedsinitex", "0A0B"), 0);
    EXPECT_EQ(qn_testing::xpathChildEvaluations(devLog_), std::vector<int> {kBoards * kChannels});
    ASSERT_EQ(access->writes.size(), size_t {kBoards * kChannels});
    for (const auto& written : access->writes)
        EXPECT_EQ(written->getSerialNumber(), 0x22u);

    log_test::setUp({}, 0, devLog_, 0);
    access->writes.clear();
    selectOnEveryChannel("TEDSData[not(@IsModuleTeds)][position() = 2]");
    EXPECT_EQ(setText("BoardIDAll/AIall", "tedsinitex", "0A0B"), 0);
    EXPECT_TRUE(qn_testing::xpathChildEvaluations(devLog_).empty());
    ASSERT_EQ(access->writes.size(), size_t {kBoards * kChannels});
    EXPECT_EQ(access->writes.back()->getSerialNumber(), 0x22u);

    // Each channel's result in turn: the first error stays.
    access->writes.clear();
    QorinBoardMgr::instance()->getBoard(3)->setTedsChainSelector(5, "TEDSData[contains(SerialNumber, '2')]");
    EXPECT_EQ(setText("BoardIDAll/AIall", "tedsinitex", "0A0B"), ERROR_TEDS_MORE_THAN_ONE);
    EXPECT_EQ(access->writes.size(), size_t {kBoards * kChannels - 1});
}

} // namespace teds_ex_test::teds_ex_text_handlers_test
