/*
 * Checks that setting parameter code 1074 writes once for each channel the value selects, and that
 * an error from one of those channels becomes the result of the call.
 */
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/updaters/fpga_linear_scaling/test/linear_scaling_board.h"

#include <gtest/gtest.h>

namespace linear_scaling_command_test {

using fpga_linear_scaling_test::FpgaLinearScaling_Test;
using fpga_linear_scaling_test::Writes;

TEST_F(FpgaLinearScaling_Test, CommandCodeTakesTheValueAsChannel)
{
    EXPECT_EQ(InternalSetParam_i32(0, 1074, 3, true), 0);
    EXPECT_EQ(cal->writes, (Writes {{0, 3}}));
    aiGroupList(0) = {6, 2};
    cal->results = {{2, ERR_SET_VALUE}};
    EXPECT_EQ(InternalSetParam_i32(0, 1074, 100001, true), ERR_SET_VALUE);
    // The record keeps the first call's write; 100001 then adds channels 6 and 2 from
    // aiGroupList(0), in list order.
    EXPECT_EQ(cal->writes, (Writes {{0, 3}, {0, 6}, {0, 2}}));
}

} // namespace linear_scaling_command_test
