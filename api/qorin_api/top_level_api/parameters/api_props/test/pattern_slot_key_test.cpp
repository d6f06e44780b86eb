#include "qorin_api/top_level_api/parameters/api_props/api_config_props.h"

#include "api_props_fixture.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>

namespace pattern_slot_key_test {

// Two simulated boards; the second holds a pattern table of 20 samples (a slot of 80 bytes).
class PatternSlotKey : public ApiProps {
protected:
    PatternSlotKey()
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 2;
        boards_.record(1).m_function_generators["LookupCsv2"].values.assign(20, 7);
        simulated_ = simulationActive.exchange(true);
    }
    ~PatternSlotKey() override
    {
        simulationActive = simulated_;
        QorinBoardMgr::DestroyInstance();
    }

    static int setSlot(const char* bytes)
    {
        return InternalSetParamStruct_str("driver/api/config/qorin_47xx_ao", "fgen_lut_length", bytes);
    }
    static std::string slot() { return QorinConfig::instance().getString("qorin_47xx_ao/fgen_lut_length"); }

    bool simulated_ = false;
};

// A slot shrunk under a table a simulated board holds is refused with the key as it was; a slot
// that still holds it, or grows, is taken.
TEST_F(PatternSlotKey, ASlotShrinksOnlyToOneThatHoldsTheTables)
{
    const struct {
        const char* bytes;
        int32_t result;
        const char* slot;
    } steps[] = {
        {"76", ERR_PARAM_INVALID, "65536"}, {"80", 0, "80"},     {"76", ERR_PARAM_INVALID, "80"},
        {"80", 0, "80"},                    {"1024", 0, "1024"}, {"65536", 0, "65536"},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(setSlot(step.bytes), step.result) << step.bytes;
        EXPECT_EQ(slot(), step.slot) << step.bytes;
    }
    EXPECT_EQ(InternalSetParamStruct_str("driver/api/config/qorin_47xx_ao", "fgen_phase_width", "40"), 0)
        << "the phase width lays out no slot";

    // A table longer than the slot waits for it to grow and plays in no smaller one: it keeps the
    // slot from shrinking no more than a slot it would fit; the tables the slot holds do.
    boards_.record(1).m_function_generators["LookupCsv2"].values.assign(20000, 7);
    boards_.record(0).m_function_generators["LookupCsv0"].values.assign(100, 7);
    EXPECT_EQ(setSlot("65536"), 0);
    EXPECT_EQ(setSlot("32768"), 0) << "under the waiting table alone";
    EXPECT_EQ(setSlot("396"), ERR_PARAM_INVALID) << "under the table of 100";
    EXPECT_EQ(setSlot("400"), 0);
    EXPECT_EQ(setSlot("80000"), 0) << "grown to the waiting table";
    EXPECT_EQ(setSlot("79996"), ERR_PARAM_INVALID) << "held now";
    EXPECT_EQ(slot(), "80000");

    // No key lays out the slots of boards on hardware.
    simulationActive = false;
    EXPECT_EQ(setSlot("64"), 0);
}

} // namespace pattern_slot_key_test
