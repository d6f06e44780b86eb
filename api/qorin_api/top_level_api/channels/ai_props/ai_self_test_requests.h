#pragma once

// Writing a self-test property of an AI channel requests that check from the analog self-test
// object; the value text is not read. The board and channel numbers reach the executor as the
// target gave them, group numbers included. ERR_INTERNAL_ERROR while the self-test object does
// not exist; otherwise the executor's answer.

#include "qorin_api/top_level_api/hwtest/ai_self_tests.h"

#include <cstdint>

int32_t RequestAiSelfTest(AiSelfTest test, int32_t nBoardNo, int32_t nChannelNo);
