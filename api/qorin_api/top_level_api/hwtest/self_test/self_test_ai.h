#pragma once

// The AI hardware checks: every test that a board's check description lists for the chosen test
// type ("hardwarecheck"), or only those at each channel's present hardware range
// ("hardwarecheckrange"), run on the boards' own acquisition. A run saves the configurations of
// its boards, reads their temperatures, builds the test list, runs the test cases and stores one
// result document per AI channel, and gives every board it configured its configuration back
// once. It runs to its end inside the starting call, or, when a board of it acquires for the
// client, in the background, driven by the client's releases of scans. Only under the global
// API mutex.

#include "qorin_api/low_level_api/board/board_extras.h"
#include "qorin_api/top_level_api/services/board_config/saved_configs.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_run.h"
#include "qorin_api/top_level_api/services/self_meas/hw_checks_ai_test_list.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SelfTestAI final : public SelfMeasRun<HWChecksAITestTest> {
public:
    HWChecksAITestList& getTestList() override { return testList; }
    int SetupImplicitAcqProps(hwctestvec_t& testvec, int boardno) override;

    // A board number or TARGET_BOARD_ALL; an AI channel, TARGET_INDEX_ALL or TARGET_INDEX_GROUP.
    // 0 when the check ran to its end or went to the background; ERR_BOARD_ALREADY_STARTED while
    // a check of any board is unfinished; the error of saving the configurations.
    int performHWCheckAI(int nBoardNo, int nChannelNo, int testType);
    int performHWCheckRangeAI(int nBoardNo, int nChannelNo, int testType);

    // The callbacks of a board's background task; they reach the executor through the self-test
    // object ("Singleton not instantiated" without it). nSamplesProcessed is -1 on the set-up
    // call, 1 when a test case has been averaged.
    static int HWTestAIProcessingFunc(void* first, int nSamplesProcessed, void* pDataAcq, FreeSamplesHandler fAcquisition,
                                      CompletionCallback abnormal, void* userData);
    static int HWTestAIRangeProcessingFunc(void* first, int nSamplesProcessed, void* pDataAcq,
                                           FreeSamplesHandler fAcquisition, CompletionCallback abnormal, void* pDataProc);
    // Ends the whole run after a board's background acquisition failed.
    static void AbnormalBackgroundTermination(void* userData, int nBoardNo, int error);

    // The steps of a check.
    int prepareTestMap(HWChecksAITestList& list, int board, int channel, int testType);
    int prepareTestMapForRange(HWChecksAITestList& list, int board, int channel, int testType);
    // The limits are to be doubled: base and calibration temperature 10.0 or more apart, or
    // either no number.
    bool checkAiTestLimitUpdate(int board);
    int getBoardTemperatures(int board);
    int updateTemperatureFromSensor(int board_id, const std::string& temperature_name);
    void storeTemperature(int board, const std::string& name, const std::string& text);
    std::string getBaseTemp(int board) const;
    std::string getConTemp(int board) const;
    std::string getCalTemp(int board) const;
    int performcalctests(int boardno);
    int storeHWCheckResults(int board, int32_t error);
    // Unfinished range tests end with `error`: 0 at a board's completion.
    int storeHWCheckRangeResults(int board, int32_t error = 0);

    HWChecksAITestList testList;
    _mBoardConfig configStore;
    std::map<std::string, std::string> temperatures;

protected:
    void handOverMeasuredValues(AVGDATAACQ& record) override { this->storeMeasuredValues(record); }
    int calcTests(int board) override { return performcalctests(board); }
    // The documents of the run's kind; -1 is the completion's code (0 for the range check).
    void storeBoardResults(int board, int32_t error) override;
    void restoreBoardConfig(int board, bool hadTests) override;
    FinishingFunction processingFunction() const override;
    CompletionCallback abnormalFunction() const override { return &AbnormalBackgroundTermination; }
    void* callbackContext() override { return nullptr; }

private:
    enum class RunKind { HardwareCheck, RangeCheck };

    // Logs through the entry's trace scope.
    template <class Scope>
    int performCheck(Scope& qorinTraceScope, RunKind kind, int nBoardNo, int nChannelNo, int testType);

    RunKind runKind_ = RunKind::HardwareCheck;
};
