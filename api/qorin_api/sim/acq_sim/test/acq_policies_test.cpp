#include "qorin_api/sim/acq_sim/acq_policies.h"

#include <gtest/gtest.h>

namespace acq_policies_test {

TEST(AcqPolicies, KeysIgnoreCaseValuesDoNot)
{
    acq_sim::AcqPolicies policies;
    EXPECT_EQ(policies.getPolicy("SET_SAMPLE_FREE_POLICY"), "FREE_SAMPLES_AUTO");

    EXPECT_TRUE(policies.isPolicyKey("set_sample_free_policy"));
    policies.setPolicy("set_sample_free_policy", "FREE_SAMPLES_MANUALLY");
    EXPECT_EQ(policies.getPolicy("Set_Sample_Free_Policy"), "FREE_SAMPLES_MANUALLY");
    EXPECT_EQ(policies.value(acq_sim::AcqPolicies::SampleFree), 1u);

    policies.setPolicy("SET_SAMPLE_FREE_POLICY", "free_samples_auto");
    EXPECT_EQ(policies.getPolicy("SET_SAMPLE_FREE_POLICY"), "FREE_SAMPLES_MANUALLY");

    for (const char* key : {"", "SET_SAMPLE_FREE_POLICY ", "SET_SAMPLE_FREE", "FREE_SAMPLES_AUTO"}) {
        EXPECT_FALSE(policies.isPolicyKey(key)) << key;
        EXPECT_EQ(policies.getPolicy(key), "") << key;
    }
}

TEST(AcqPolicies, EveryValueNameOfEveryKey)
{
    struct Case {
        const char* key;
        acq_sim::AcqPolicies::Policy policy;
        const char* value;
        uint32_t number;
    };
    const Case cases[] = {
        {"SET_SAMPLE_FREE_POLICY", acq_sim::AcqPolicies::SampleFree, "FREE_SAMPLES_MANUALLY", 1},
        {"SET_SAMPLE_FREE_POLICY", acq_sim::AcqPolicies::SampleFree, "FREE_SAMPLES_AUTO", 0},
        {"SET_OVERFLOW_ERROR_POLICY", acq_sim::AcqPolicies::OverflowError, "OVERFLOW_ERROR_IGNORE", 1},
        {"SET_OVERFLOW_ERROR_POLICY", acq_sim::AcqPolicies::OverflowError, "OVERFLOW_ERROR_CHECK", 0},
        {"SET_SAMPLE_GENERATION_BUFFER_POLICY", acq_sim::AcqPolicies::GenerationBuffer, "GENERATE_WITH_TURN_AROUND",
         1},
        {"SET_SAMPLE_GENERATION_BUFFER_POLICY", acq_sim::AcqPolicies::GenerationBuffer, "GENERATE_UNTIL_BUFFER_END",
         0},
        {"SET_SAMPLE_GENERATION_METHOD", acq_sim::AcqPolicies::GenerationMethod, "SAMPLE_GEN_DURING_ACQ", 2},
        {"SET_SAMPLE_GENERATION_METHOD", acq_sim::AcqPolicies::GenerationMethod, "SAMPLE_GEN_PREINIT", 1},
        {"SET_SAMPLE_GENERATION_METHOD", acq_sim::AcqPolicies::GenerationMethod, "SAMPLE_GEN_AUTO", 0},
    };
    acq_sim::AcqPolicies policies;
    for (const Case& c : cases) {
        policies.setPolicy(c.key, c.value);
        EXPECT_EQ(policies.value(c.policy), c.number) << c.value;
        EXPECT_EQ(policies.getPolicy(c.key), c.value);
    }
    policies.setPolicy("SET_SAMPLE_GENERATION_METHOD", "FREE_SAMPLES_MANUALLY");
    EXPECT_EQ(policies.getPolicy("SET_SAMPLE_GENERATION_METHOD"), "SAMPLE_GEN_AUTO");
}

} // namespace acq_policies_test
