#pragma once

// Reading a check property returns the result document of its check as the engine wrote it;
// the code is the engine's. Board and channel as the target gave them, group numbers included.
// The rows of ai_descriptors.cpp read them through the frame's shows.

#include "qorin_api/top_level_api/channels/ai_props/ai_check_requests.h"
#include "qorin_api/top_level_api/hwtest/ai_self_tests.h"

#include <cstdint>
#include <string>

// ERR_INTERNAL_ERROR, sval unchanged, without the balance checks.
int32_t AiBalanceCheckResult(BalanceCheckKind kind, int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
// The hardware-check report; `target` is the name of the check's target (the channel level's).
int32_t AiHardwareCheckResult(AiHardwareCheck check, int32_t nBoardNo, int32_t nChannelNo, const std::string& target,
                              std::string& sval);
// The self-test's result; throws "Singleton not instantiated" without the self-test object.
int32_t AiSelfTestResult(AiSelfTest test, int32_t nBoardNo, int32_t nChannelNo, const std::string& target,
                         std::string& sval);
