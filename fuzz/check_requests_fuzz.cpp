// The values of the AI check requests: an offset test takes a duration with a time unit (which,
// written back in milliseconds, requests the same duration again) or the cancel word in any
// letter case, which cancels only for all boards; a hardware check takes one of its self-test
// type names in any letter case. A refused value reaches no engine.
//
// Input: byte 0 picks the request and the board, the rest is the value.

#include "fuzz_target.h"

#include "qorin_api/testing/fake_ai_self_test.h"
#include "qorin_api/testing/prop_table_rows.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_descriptors.h"
#include "qorin_api/top_level_api/hwtest/balance_checks.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <strings.h>

#include <cctype>
#include <string>
#include <vector>

namespace fuzz_check_requests {

// Stands in for the balance-check engine and notes what reaches it. Constructing one installs it
// and keeps the pointer that setBalanceChecks returns; the destructor hands that pointer back, so
// nested instances must end in reverse order. Copying is deleted because a copy's destructor would
// hand the pointer back a second time.
class RecordingBalanceChecks : public IfBalanceChecks {
public:
    RecordingBalanceChecks() : previous_(setBalanceChecks(this)) {}
    ~RecordingBalanceChecks() override { setBalanceChecks(previous_); }
    RecordingBalanceChecks(const RecordingBalanceChecks&) = delete;
    RecordingBalanceChecks& operator=(const RecordingBalanceChecks&) = delete;

    // Answers success at once, so a nonzero result in a test comes from the request's own handling
    // of the value.
    int32_t performBalanceCheck(int32_t, int32_t, int32_t durationMs, BalanceCheckKind kind) override
    {
        durations.push_back(durationMs);
        kinds.push_back(kind);
        return 0;
    }
    int32_t getBalanceCheckResults(int32_t, int32_t, BalanceCheckKind, std::string&) override { return 0; }
    int32_t cancelBalanceChecks() override
    {
        ++cancels;
        return 0;
    }

    std::vector<int32_t> durations;
    std::vector<BalanceCheckKind> kinds;
    int cancels = 0;

private:
    // Declared last so that the recording members are already constructed when the constructor
    // registers this object.
    IfBalanceChecks* previous_;
};

using Request = PropSetter1;

// The setter of the AI row that serves the property.
Request rowSetter(const char* property)
{
    return qn_testing::setterOf<Request>(AiPropHandlerTable, property);
}

struct Offset {
    int32_t result;
    std::vector<int32_t> durations;
    int cancels;
};

// Each call uses a fresh recorder, so the durations and cancels returned belong to this one
// request. They are copied out before the recorder goes away.
Offset offsetTest(Request request, BalanceCheckKind kind, int32_t board, const std::string& value)
{
    RecordingBalanceChecks checks;
    const int32_t result = request(board, 0, value);
    for (const BalanceCheckKind asked : checks.kinds)
        FUZZ_CHECK(asked == kind);
    return {result, checks.durations, checks.cancels};
}

void checkOffset(Request request, BalanceCheckKind kind, int32_t board, const std::string& value)
{
    const Offset outcome = offsetTest(request, kind, board, value);
    // Six characters are compared, so a value that merely begins with the word, such as
    // "Cancelled", is held to the cancel rules too.
    if (strncasecmp(value.c_str(), "cancel", 6) == 0) {
        FUZZ_CHECK(outcome.durations.empty());
        FUZZ_CHECK(board == TARGET_BOARD_ALL ? outcome.cancels == 1 && outcome.result == 0
                                             : outcome.cancels == 0 && outcome.result == ERR_NOT_SUPPORTED_FUNCTION);
        return;
    }
    FUZZ_CHECK(outcome.cancels == 0);
    // No recorded duration means the value was refused, and the result code must say so.
    if (outcome.durations.empty()) {
        FUZZ_CHECK(outcome.result == ERR_INVALID_VALUE);
        return;
    }
    FUZZ_CHECK(outcome.result == 0 && outcome.durations.size() == 1);
    const int32_t duration = outcome.durations.front();
    // A duration recorded as 2000 is sent again as "2000 ms" and must record 2000 once more.
    const Offset again = offsetTest(request, kind, board, std::to_string(duration) + " ms");
    FUZZ_CHECK(again.result == 0 && again.durations == outcome.durations);
}

void checkHardware(Request request, bool range, int32_t board, const std::string& value)
{
    qn_testing::ScopedAiSelfTest selfTest;
    const int32_t result = request(board, 0, value);
    // A reference into selfTest, which therefore has to outlive the comparison at the end.
    const std::vector<qn_testing::AiCheckCall>& calls = range ? selfTest.rangeChecks : selfTest.checks;
    if (result == ERR_PARAM_INVALID) {
        FUZZ_CHECK(calls.empty());
    } else {
        FUZZ_CHECK(result == 0 && calls.size() == 1);
        // The range check knows types 1 to 2, the plain check 1 to 4.
        FUZZ_CHECK(calls.front().board == board && calls.front().argument >= 1 &&
                   calls.front().argument <= (range ? 2 : 4));
    }
    qn_testing::ScopedAiSelfTest swapped;
    // Holds for refused values as well: the same code comes back and both call lists are empty.
    FUZZ_CHECK(request(board, 0, fuzz::caseSwapped(value)) == result);
    const std::vector<qn_testing::AiCheckCall>& again = range ? swapped.rangeChecks : swapped.checks;
    FUZZ_CHECK(again == calls);
}

} // namespace fuzz_check_requests

QN_FUZZ_TARGET(check_requests)
{
    using namespace fuzz_check_requests;
    if (size < 1)
        return 0;
    const std::string_view rest = fuzz::textOf(data + 1, size - 1);
    // Without a zero byte, find gives npos and the whole rest is kept; an empty value is still
    // sent.
    const std::string value(rest.substr(0, rest.find('\0')));
    // Bit 2 picks the board and bits 0 and 1 the request: byte 6 sends "hardwarecheck" to all
    // boards.
    const int32_t board = (data[0] & 4) != 0 ? TARGET_BOARD_ALL : 3;
    switch (data[0] & 3) {
    case 0:
        checkOffset(rowSetter("sensoroffset"), BalanceCheckKind::SensorOffset, board, value);
        break;
    case 1:
        checkOffset(rowSetter("amplifieroffset"), BalanceCheckKind::AmplifierOffset, board, value);
        break;
    case 2:
        checkHardware(rowSetter("hardwarecheck"), false, board, value);
        break;
    default:
        checkHardware(rowSetter("hardwarecheckrange"), true, board, value);
        break;
    }
    return 0;
}
