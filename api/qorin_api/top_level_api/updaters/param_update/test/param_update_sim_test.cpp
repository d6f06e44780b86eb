/*
 * Runs the acquisition register updater on a simulated board and checks the outcome by reading
 * registers back. The fixture starts the board manager, adds the simulated board and gives it a
 * property document naming its archetype. The test then fills the stored settings, updates chosen
 * signal groups and compares the register words.
 */
#include "qorin_api/top_level_api/updaters/param_update/param_update_acq.h"

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/sim/test/sim_test_fixture.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <memory>

namespace param_update_sim_test {

// The acquisition register updater against a simulated board: its registers and I2C master.
class ParamUpdateAcqOnSimulator_Test : public sim_test::SimDevTest {
protected:
    ParamUpdateAcqOnSimulator_Test()
    {
        QorinBoardMgr::CreateInstance(); // first: it resets the records
        setUpSimulatedBoards({TAT_8652_V});
        auto doc = std::make_shared<pugi::xml_document>();
        doc->append_child("Properties").append_child("Key2Name").append_child("KEY").append_child("InternalId")
            .append_child("Archetype").text().set("TAT_8652_V");
        board().setPropertyDoc(doc);
        board().setupFromPropertyDoc();
        // Zeroes all routes so that the register words expected later depend only on the routes a
        // test sets.
        for (SigRouteEntry& route : table.record(0).m_acq.SigRoute)
            route.Source = 0;
    }
    ~ParamUpdateAcqOnSimulator_Test() override { QorinBoardMgr::DestroyInstance(); }
    QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }

    qn_testing::FakeSleepContext sleeps;
};

TEST_F(ParamUpdateAcqOnSimulator_Test, RoutesReachTheBoardsRegisters)
{
    AcqStoredSettings& acq = table.record(0).m_acq;
    acq.SigRoute[kSigRouteTrig + 2].Source = 241; // High
    acq.SigRoute[kSigRouteTrig + 3].Source = 255; // Disable
    acq.SigRoute[kSigRouteAcqStart] = {48, 1, 0};
    EXPECT_EQ(ParamUpdateAcq(0).updateRegisters(static_cast<sigroute_group_id>(SIGROUTE_GROUP_MUX | SIGROUTE_GROUP_ACQ)), 0);
    EXPECT_EQ(read(0, 1, 0x30), 0x806CA0A0U);
    // The mask limits the comparison to bits 8 to 14; the rest of this register is not checked.
    EXPECT_EQ(read(0, 1, 0x78) & 0x7F00U, 0x3800U);
    EXPECT_EQ(read(0, 1, 0x50), 0x4000000U) << "the trigger multiplexer went out on the common channel";

    // The value 0x1234567 reads back as 0x234567, so bit 24 does not reach the register, while the
    // 5 arrives whole at 0x2C.
    acq.IntSig[1] = {255, 0, 0, 0x1234567, 5, 0, 1};
    EXPECT_EQ(ParamUpdateAcq(0).updateRegisters(sigroute::kIntSig1), 0);
    EXPECT_EQ(read(0, 1, 0x24), 0x00234567U);
    EXPECT_EQ(read(0, 1, 0x2C), 5U);
}

} // namespace param_update_sim_test
