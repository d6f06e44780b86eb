#pragma once

// One step of a balance check on a board: the next test case of every channel that has one,
// tied to the channel's averaging storage, its settings written and carried to the hardware.

#include "qorin_api/top_level_api/services/background/avg_data_acq.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_test_map.h"

#include <string>
#include <vector>

namespace balance {

// The names of the channels set up for the next step; empty when the board has nothing left
// to measure (then nothing is written). ERR_PARAM_INVALID for a null record, else 0.
int setupNextTestCase(AVGDATAACQ* pAvgAcqData, std::vector<std::string>& vec_chnname);
// The channel settings of one test case; a failing write is logged and the next one follows.
void setupChanelOffsetTest(BalanceTestCase* TestCase);

// A float as the lexical conversion writes it: "%.*g" at precision 9 of the value as a double.
std::string lexicalFloatText(float value);

} // namespace balance
