#pragma once

// The engine of the analog self-measurements: it runs a list of test steps on the boards' own
// acquisition. A run configures the boards, then prepares one test case after the other (the
// pending steps of one type that measure together, at most one per channel), lets the
// background averaging average a window of each channel's samples and hands the averages to
// the derived executor. Everything runs under the global API mutex: inside the property write
// that started the run, or inside a client's release of scans.

#include "qorin_api/top_level_api/services/background/avg_data_acq.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_setup.h"
#include "qorin_api/top_level_api/services/self_meas/hw_checks_ai_test.h"
#include "qorin_api/top_level_api/services/self_meas/self_test_test_list.h"
#include "qorin_api/units/scalar.h"

#include <cstdint>
#include <vector>

template <class T>
class SelfMeasExecutor {
public:
    using testtype_t = T;
    using hwctestvec_t = SelfTestTestList<T>;
    using hwctestptrvec_t = typename SelfTestTestList<T>::hwctestptrvec_t;

    virtual ~SelfMeasExecutor() = default;

    virtual hwctestvec_t& getTestList() = 0;
    // The reference of every measured gain step of the case, read from the board's reference
    // channel 0 under the case's own settings. Failures mark the step; always 0.
    virtual int RetrieveDynamicTestcaseData(hwctestptrvec_t filteredvec);
    // The acquisition properties every self-measurement runs with. A failure marks the board's
    // steps eTR_SetupError and writes none of the rest; always 0.
    virtual int SetupImplicitAcqProps(hwctestvec_t& testvec, int boardno);

    // A board number or TARGET_BOARD_ALL; a number at or above the board count is no board.
    bool allTestsFinished(int board);
    // The pre-times and measuring times of the unfinished steps, summed.
    Scalar getEstimatedDuration(int board);
    // No board of the expansion acquires.
    bool boardsAcqIdle(int board);

    // Once per run for the boards whose acquisition the run starts; failures end in the
    // steps' states. Always 0.
    int setupAcquisition(hwctestvec_t& testvec, const std::vector<int>& boardvec, bool bResetBoards);
    // Writes the settings in order; 0, the first error not tolerated, or ERR_INTERNAL_ERROR for
    // a setting of unknown kind.
    int ExecuteRules(int boardno, int chnno, const HWChecksAITestSetupRuleList& rulelist,
                     hwupdateneeded_tag& hwupdateneeded);
    // Prepares the case the blueprint opens and marks its steps eTR_Running.
    int setupnextMeasTest(hwctestvec_t& testvec, int boardno, testtype_t checkblueprint, AVGDATAACQ& DataAcq);
    // The block size and sample rate of the boards acquiring for the client, which the run
    // does not configure. Always 0.
    int setupAvgAdminAppBoards(hwctestvec_t& testlist, const std::vector<int>& appboards_vec);
    // Hands each averaged channel's value to its running step, which judges it, and on as the
    // zero of the first pending measured gain step of that channel and range. A channel that
    // averaged no sample is no reading: its step ends eTR_HardwareError. Always 0.
    int storeMeasuredValues(AVGDATAACQ& pDataAcq);

protected:
    SelfMeasExecutor() = default;
    SelfMeasExecutor(const SelfMeasExecutor&) = delete;
    SelfMeasExecutor& operator=(const SelfMeasExecutor&) = delete;

private:
    int SetupExpliciteAcqProps(hwctestvec_t& testvec, int boardno);
    int CalcBlockSizeBlockCount(hwctestvec_t& testvec, int boardno, uint32_t scanSize, int* pblocksize,
                                int* pblockcount);
    void setupHWforTestcases(hwctestptrvec_t& tcvec);
    int UpdateHWSettings(int boardno, int chnno, const hwupdateneeded_tag& hwupdateneeded);
    int SetupAvgAcqAdminData(hwctestvec_t& testvec, bool bAPIBoard, hwctestptrvec_t& tstvec,
                             AVGDATAACQ& pAvgDataAcq);
};

extern template class SelfMeasExecutor<HWChecksAITestTest>;
