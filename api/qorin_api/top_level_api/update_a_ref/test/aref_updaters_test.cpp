#include "qorin_api/top_level_api/update_a_ref/aref_updaters.h"

#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/testing/register_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace aref_updaters_test {

// A reference updater of a family, standing in for the plug-ins' classes.
class FamilyARef : public param_update_a_ref::IfUpdateARef {
public:
    int updateHardware(int, int) override { return 0; }
    int setCalPwm(int, int) override { return 0; }
};

class ARefUpdaters_Test : public ::testing::Test {
protected:
    qn_testing::RegisterBoard<> fx;
};

TEST_F(ARefUpdaters_Test, FactoryReadsTheKeyInAnyCaseAndTrimmed)
{
    EXPECT_EQ(createARefUpdater(0), nullptr) << "no key";
    for (const char* key : {"ARefUpdate_None", "  arefupdate_NONE \n"}) {
        fx.selectUpdater("ARefUpdateType", key);
        EXPECT_NE(dynamic_cast<param_update_a_ref::ARefNone*>(createARefUpdater(0).get()), nullptr) << key;
    }
    for (const char* key : {"ARefUpdate_Unknown", "", "ARefUpdate_None x"}) {
        fx.selectUpdater("ARefUpdateType", key);
        EXPECT_EQ(createARefUpdater(0), nullptr) << key;
    }
    fx.selectUpdater("ARefUpdateType", "ARefUpdate_None");
    EXPECT_EQ(createARefUpdater(129), nullptr);
    EXPECT_EQ(createARefUpdater(static_cast<unsigned>(-1)), nullptr);
}

TEST_F(ARefUpdaters_Test, FamilyClassesComeFromTheRegistry)
{
    std::vector<std::string> asked;
    qn_testing::ScopedBoardPlugins plugins {
        {{.name = "test family",
          .arefUpdaters = {qn_testing::recordingChoice<param_update_a_ref::IfUpdateARef, FamilyARef>("ARefUpdate_DSTG",
                                                                                                    asked)}}}};
    fx.selectUpdater("ARefUpdateType", "arefupdate_dstg");
    EXPECT_NE(dynamic_cast<FamilyARef*>(createARefUpdater(0).get()), nullptr);
    EXPECT_EQ(asked, std::vector<std::string> {"ARefUpdate_DSTG 0"});
    fx.selectUpdater("ARefUpdateType", "ARefUpdate_DACC");
    EXPECT_EQ(createARefUpdater(0), nullptr) << "a value no row answers";
}

TEST_F(ARefUpdaters_Test, NoneAnswersForChannelZeroOnlyAndTouchesNothing)
{
    param_update_a_ref::ARefNone none;
    EXPECT_EQ(none.updateHardware(0, 0), 0);
    EXPECT_EQ(none.updateHardware(0, 1), ERR_AREF_CHANNEL_NOT_VALID);
    EXPECT_EQ(none.setCalPwm(0, 0x12345), 0);
    EXPECT_TRUE(fx.registers.writes().empty());
    EXPECT_TRUE(fx.registers.reads().empty());
}

} // namespace aref_updaters_test
