#pragma once

// The check properties whose value names what to run: the offset tests ("sensoroffset",
// "amplifieroffset": a duration with a time unit, or the cancel word) and the AI hardware
// checks ("hardwarecheck", "hardwarecheckrange": a self-test type name). Board and channel
// reach the engine as the target gave them, group numbers included. The rows of
// ai_descriptors.cpp request them through the frame's stores.

#include "qorin_api/top_level_api/hwtest/balance_checks.h"

#include <cstdint>
#include <string>

// The cancel word cancels every offset test, for all boards only (ERR_NOT_SUPPORTED_FUNCTION
// otherwise); a duration starts the test of the kind. ERR_INVALID_VALUE for another text,
// ERR_INTERNAL_ERROR without the balance checks.
int32_t RequestOffsetTest(BalanceCheckKind kind, int32_t nBoardNo, int32_t nChannelNo, const std::string& value);

enum class AiHardwareCheck : uint8_t { Plain, Range };

// ERR_PARAM_INVALID for a type name the check does not take, ERR_INTERNAL_ERROR without the
// self-test object; otherwise the object's answer.
int32_t RequestAiHardwareCheck(AiHardwareCheck check, int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
