#pragma once

// The AI mode checks: each channel judged in the configuration it measures with, on the
// boards' own acquisition. `ModeChecksAI` runs every check of a board's "ModeCheck"
// description; `CompletionVoltageMeasurement` and `LineResistanceMeasurement` run their own
// descriptions and keep their own result tables. A run adapts the description to each
// channel's excitation and range, gives each test the channel's present filter, excitation and
// bridge settings, hands offsets on to gain tests and completion-voltage currents on to
// line-resistance tests, and stores one result document per AI channel. Only under the global
// API mutex.

#include "qorin_api/low_level_api/board/board_records.h"
#include "qorin_api/top_level_api/services/board_config/saved_configs.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_run.h"
#include "qorin_api/top_level_api/services/self_meas/mode_checks_ai_test_list.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QorinBoard;

class ModeChecksAI : public SelfMeasRun<ModeChecksAITestTest> {
public:
    ModeChecksAI() : ModeChecksAI("ModeCheck") {}
    ~ModeChecksAI() override = default;

    ModeChecksAITestList& getTestList() override { return testList; }
    int RetrieveDynamicTestcaseData(hwctestptrvec_t filteredvec) override;
    virtual const char* getTestDescriptionPath() const { return "Variable/ModeCheck[@Target='AI']"; }
    virtual ChannelSlotTable& getResultTable(QorinBoard& board) const;
    // The root element of the answer document.
    const std::string& answerName() const { return testList.descriptionName; }

    // A board number or TARGET_BOARD_ALL; an AI channel, TARGET_INDEX_ALL or TARGET_INDEX_GROUP.
    // 0 when the run has ended or went to the background; ERR_DAQ_ALREADY_STARTED while any
    // board has a background task; the error of saving the configurations.
    int performModeChecks(int nBoardNo, int nChannelNo);
    // The answer document for the boards and channels; 0.
    int getResult(int BoardNo, int ChannelNo, std::string& sval);

    // The callbacks of a board's background task; the first argument and the user data are the
    // executor. ERR_HW_TEST without one.
    static int ModeChecksProcessingFunc(void* executor, int nSamplesProcessed, void* pDataAcq,
                                        FreeSamplesHandler fAcquisition, CompletionCallback abnormal, void* userData);
    static void AbnormalBackgroundTermination(void* executor, int nBoardNo, int error);

    bool isModeCheckBusy() const;
    int getBoardTemperatures(int nBoardNo);
    std::string getBaseTemp(int board) const;
    std::string getConTemp(int board) const;
    int prepareTestMap(ModeChecksAITestList& list, int board, int channel);
    int getExcitationMode(int board, int channel);
    int getAdjustedRange(int board, int channel);
    int addTestRulesInherent(ModeChecksAITestList& list, int nBoardNo, int nChannelNo);
    // The limits of the board's tests are to be doubled: base and calibration temperature
    // tempDeltaLimit or more apart.
    bool checkAiTestLimitUpdate(int board);
    int ProcessingUpdateResults(AVGDATAACQ& pDataAcq);
    int performcalctests(int boardno);
    int storeModeCheckResults(int board, int32_t error = -1);
    // The offset measured at a checkpoint is the zero of the pending gain tests there.
    void handOverZero(const ModeChecksAITestTest& test);
    // The completion voltage over the bridge resistance drives the channel's line-resistance
    // tests.
    void handOverCurrent(const ModeChecksAITestTest& test);

    ModeChecksAITestList testList;
    _mBoardConfig configStore;
    std::map<std::string, std::string> temperatures;
    std::map<std::string, std::string> excitationTexts;
    std::map<std::string, std::string> adjustedRanges;
    std::map<std::string, std::string> excludedUnits;
    float tempDeltaLimit = 10.0F;

protected:
    explicit ModeChecksAI(const char* descriptionName) : testList(descriptionName) {}

    void handOverMeasuredValues(AVGDATAACQ& record) override { ProcessingUpdateResults(record); }
    int calcTests(int board) override { return performcalctests(board); }
    void storeBoardResults(int board, int32_t error) override { storeModeCheckResults(board, error); }
    void restoreBoardConfig(int board, bool hadTests) override;
    FinishingFunction processingFunction() const override { return &ModeChecksProcessingFunc; }
    CompletionCallback abnormalFunction() const override { return &AbnormalBackgroundTermination; }
    void* callbackContext() override { return this; }
};

class CompletionVoltageMeasurement final : public ModeChecksAI {
public:
    CompletionVoltageMeasurement() : ModeChecksAI("CompletionVoltageMeasurement") {}
    const char* getTestDescriptionPath() const override
    {
        return "Variable/CompletionVoltageMeasurement[@Target='AI']";
    }
    ChannelSlotTable& getResultTable(QorinBoard& board) const override;
};

class LineResistanceMeasurement final : public ModeChecksAI {
public:
    LineResistanceMeasurement() : ModeChecksAI("LineResistanceMeasurement") {}
    const char* getTestDescriptionPath() const override { return "Variable/LineResistanceMeasurement[@Target='AI']"; }
    ChannelSlotTable& getResultTable(QorinBoard& board) const override;
};

// The answers of the properties "modecheck", "CompletionVoltageMeasurement" and
// "LineResistanceMeasurement" from the self-test object's executors; 0, or ERR_INTERNAL_ERROR
// when no answer document can be made. "Singleton not instantiated" without the object.
int32_t GetModeCheckResult(int BoardNo, int ChannelNo, std::string& sval);
int32_t GetCompletionVoltageMeasurementResult(int BoardNo, int ChannelNo, std::string& sval);
int32_t GetLineResistaneMeasurementResult(int BoardNo, int ChannelNo, std::string& sval);

extern template class SelfMeasExecutor<ModeChecksAITestTest>;
