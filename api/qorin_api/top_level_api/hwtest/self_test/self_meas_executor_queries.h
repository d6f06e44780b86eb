/*
 * Answers questions about the tests of one or more boards and fills in what those tests need
 * before they run. The finished check and the duration share one rule: a test whose state is below
 * eTR_Success is still open. The two set-up functions return 0 even when a step failed; the
 * failure is kept as eTR_SetupError on the tests, so a caller has to look at the states and not at
 * the return value.
 */
#pragma once

// The executor's queries over its test list and its two overridable defaults. Included only by
// self_meas_executor.cpp, which instantiates the template.

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/top_level_api/PropertyXML/aref_property_names.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_boards.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_executor.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/units/scalar_text.h"

#include <array>
#include <string>
#include <vector>

namespace self_meas {

struct ImplicitAcqProp {
    const char* szItem;
    const char* value;
};
// The order counts: SetupImplicitAcqProps writes from top to bottom and stops at the first
// failure. If OperationMode fails, SampleRate is already written, while ExtClk and ExtTrigger are
// not.
inline constexpr std::array<ImplicitAcqProp, 4> kImplicitAcqProps {{
    {acqprop::SampleRate, "100000"},
    {acqprop::OperationMode, "Slave"},
    {acqprop::ExtClk, "False"},
    {acqprop::ExtTrigger, "False"},
}};

} // namespace self_meas

// A board without tests counts as finished, because only an open test of that board clears the
// flag.
template <class T>
bool SelfMeasExecutor<T>::allTestsFinished(int board)
{
    bool finished = true;
    for (const int32_t b : self_meas::boardsOf(board))
        for (const T& test : getTestList().tests)
            if (test.boardNo == b && test.state < eTR_Success)
                finished = false;
    return finished;
}

// Boards are added up, not treated as running side by side: two boards with 300 ms of open tests
// each give 600 ms. The figure shrinks as tests end and is 0 ms when none is open.
template <class T>
Scalar SelfMeasExecutor<T>::getEstimatedDuration(int board)
{
    Scalar total {0.0F, self_meas::kMilliseconds};
    for (const int32_t b : self_meas::boardsOf(board)) {
        Scalar boardSum {0.0F, self_meas::kMilliseconds};
        for (const T& test : getTestList().tests)
            if (test.boardNo == b && test.state < eTR_Success)
                boardSum = boardSum + test.preTime + test.measTime;
        total = total + boardSum;
    }
    return total;
}

template <class T>
bool SelfMeasExecutor<T>::boardsAcqIdle(int board)
{
    bool idle = true;
    for (const int32_t b : self_meas::boardsOf(board)) {
        int state = 0;
        const int result = InternalGetParam_i32(b, self_meas::kCmdAcqState, &state);
        // A board whose state cannot be read counts as busy. A negative result is no failure here;
        // then the state decides.
        if (result > 0 || state != 0)
            idle = false;
    }
    return idle;
}

template <class T>
int SelfMeasExecutor<T>::SetupImplicitAcqProps(hwctestvec_t& testvec, int boardno)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::RecordItem {" hwctestvec_t testvec = {...},"},
                      ::uni::log::intItem(" int boardno = %d,", boardno));
    const std::string target = self_meas::boardTarget(boardno, "/AcqProp");
    for (const self_meas::ImplicitAcqProp& prop : self_meas::kImplicitAcqProps) {
        const int result = InternalSetParamStruct_str(target, prop.szItem, prop.value);
        logNonZero(qorinTraceScope, result);
        // A negative result is logged and the loop goes on; only a positive one fails the board
        // and leaves the remaining properties unwritten.
        if (result > 0) {
            QORIN_LOG_ITEM(4, ::uni::log::RecordLevel::debug, "Failed to setup AcquisitionProp: ",
                           (::uni::log::CStringItem {" const char* sMap[i].szItem = '%s' (0x%p),",
                                                     " const char* sMap[i].szItem = %s (0x%p),", prop.szItem}));
            testvec.setBoardState(boardno, eTR_SetupError);
            break;
        }
    }
    return 0;
}

template <class T>
int SelfMeasExecutor<T>::RetrieveDynamicTestcaseData(hwctestptrvec_t filteredvec)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::RecordItem {" HWChecksAITestList::hwctestptrvec_t filteredvec = {...},"});
    for (T* test : filteredvec) {
        if (!test->isGainTest() || test->isCalculation())
            continue;
        std::string text;
        const int result = InternalGetParamStruct_str(self_meas::boardTarget(test->boardNo, "/Aref0"), channelproparef::arefvalue, text);
        // Stricter than SetupImplicitAcqProps: a negative result fails the test too. Only this
        // test is marked, and the loop goes on with the next one.
        if (result != 0) {
            logNonZero(qorinTraceScope, result);
            test->setState(eTR_SetupError, -1);
            continue;
        }
        const Scalar reference = parseScalar(text.c_str(), nullptr);
        if (reference.isValid())
            test->setReference(reference);
        else
            test->setState(eTR_SetupError, -1);
    }
    return 0;
}
