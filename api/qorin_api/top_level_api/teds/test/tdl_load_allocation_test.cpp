#include "qorin_api/top_level_api/teds/tdl_template_set.h"
#include "qorin_api/top_level_api/teds/test/template_count.h"

#include "testing/allocation_failure.h"

#include <gtest/gtest.h>

namespace tdl_load_allocation_test {

// Running out of memory fails the load of that text alone: nothing of it is added, and the
// set keeps what it held.
TEST(TdlLoadTextOutOfMemory, AddsNothingOfTheText)
{
    teds::tdl::TemplateSet set;
    ASSERT_EQ(set.loadText("TEMPLATE 83, 8, 1,\nENDTEMPLATE\nVALIDATION_KEYCODE 0"), 1u);
    const std::string text = "TEMPLATE 83, 8, 2,\nENDTEMPLATE\nTEMPLATE 84, 8, 3,\n%Long, \"" +
                             std::string(4000, 'x') + "\", , 8, UNINT, ,\nENDTEMPLATE\nVALIDATION_KEYCODE 0";
    {
        qn_testing::AllocationFailure failure(4000);
        EXPECT_EQ(set.loadText(text), 0u);
        EXPECT_TRUE(failure.happened());
    }
    EXPECT_EQ(teds_test::templateCount(set), 1u);
    EXPECT_EQ(set.groups().size(), 1u);
    EXPECT_EQ(set.find(83, 2), nullptr);
    EXPECT_EQ(set.loadText(text), 2u) << "with memory the same text loads";
}

} // namespace tdl_load_allocation_test
