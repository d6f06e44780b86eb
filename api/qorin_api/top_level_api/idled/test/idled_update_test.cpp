/*
 * Exercises the LED service against a registered test board and a plug-in table that holds one
 * family, checking which updater a call picks and that its result comes back. The fixture installs
 * the table before each test and puts the former one back afterwards. The family's factory keeps
 * each recorder it makes in made, so a test can count the calls that reached the family and read
 * the colours they carried.
 */
#include "qorin_api/top_level_api/idled/idled_update.h"

#include "qorin_api/testing/register_board.h"
#include "qorin_api/low_level_api/board_plugins/board_plugins.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace idled_update_test {

// Keeps the colours it was given; counts how many were made.
class RecordingLed : public idled_board::IfIDLEDUpdate {
public:
    int UpdateIDLed(int, uint32_t ledcol) override
    {
        colours.push_back(ledcol);
        // Colour 9 is the fake's failure trigger; other colours succeed.
        return static_cast<int>(ledcol) == 9 ? 100502 : 0;
    }
    std::vector<uint32_t> colours;
};

class IdLedService : public ::testing::Test {
protected:
    IdLedService()
    {
        auto table = std::make_shared<board_plugins::BoardPluginTable>();
        board_plugins::BoardFamily family {.name = "test"};
        // The lambda captures the fixture, so the table must not stay installed once the fixture
        // is gone.
        family.idLedUpdaters.push_back({"IdLed_7324_DLV", [this](int) {
                                            made.push_back(std::make_shared<RecordingLed>());
                                            return made.back();
                                        }});
        table->add(family);
        previous_ = board_plugins::setBoardPlugins(table);
    }
    // This body runs before the members are destroyed, so the factory that writes to made is
    // replaced while made still exists.
    ~IdLedService() override { board_plugins::setBoardPlugins(previous_); }

    qn_testing::RegisterBoard<> fx;
    std::vector<std::shared_ptr<RecordingLed>> made;

private:
    std::shared_ptr<const board_plugins::BoardPluginTable> previous_;
};

TEST_F(IdLedService, KeyInAnyCaseSelectsTheFamilyUpdaterAnewEachCall)
{
    // The blanks and the lower case differ from the registered name on purpose.
    fx.selectKey("IdLedType", " idled_7324_dlv ");
    EXPECT_EQ(UpdateIDLed(0, 1), 0);
    EXPECT_EQ(UpdateIDLed(0, 0), 0);
    ASSERT_EQ(made.size(), 2U) << "one updater per call";
    EXPECT_EQ(made[0]->colours, std::vector<uint32_t> {1});
    EXPECT_EQ(made[1]->colours, std::vector<uint32_t> {0});
    EXPECT_EQ(UpdateIDLed(0, 9), 100502) << "the updater's error is answered";
}

TEST_F(IdLedService, BoardsWithoutAnLedAnswerTheWarning)
{
    // No IdLedType; a key the table does not name; a family class no family registers.
    for (const char* key : {"", "IdLed_Other", "IdLed_DI39"}) {
        if (*key != '\0')
            fx.selectKey("IdLedType", key);
        // Starting with a recorder makes the cast below prove that the call replaced the pointer.
        std::shared_ptr<idled_board::IfIDLEDUpdate> updater = std::make_shared<RecordingLed>();
        EXPECT_EQ(createIDLEDUpdate(0, updater), 0);
        EXPECT_NE(dynamic_cast<idled_board::NullIDLEDUpdate*>(updater.get()), nullptr) << key;
        EXPECT_EQ(UpdateIDLed(0, 1), WARNING_IDLEDBOARD_NOT_SUPPORTED) << key;
        EXPECT_EQ(UpdateIDLed(0, 0), WARNING_IDLEDBOARD_NOT_SUPPORTED) << key;
    }
    EXPECT_TRUE(made.empty());
}

// A plain TEST has no fixture, so no RegisterBoard sets anything up.
TEST(IdLedServiceWithoutManager, Throws)
{
    EXPECT_THROW(UpdateIDLed(0, 1), std::runtime_error);
}

} // namespace idled_update_test
