#pragma once

// The offset-compensation measurement: every AI channel whose mode offers "OffsetCompensation"
// and whose board describes the measurement averages its input at the range it is set to, and
// the residual offset is judged against the step's limit. One result document per channel in
// the board's offset-compensation table; nothing is written to the EEPROM. A measured offset
// is also the expected value of the first waiting gain step of the channel at that range. Only
// under the global API mutex.

#include "qorin_api/top_level_api/services/board_config/saved_configs.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_run.h"
#include "qorin_api/top_level_api/services/self_meas/hw_checks_ai_test.h"
#include "qorin_api/top_level_api/services/self_meas/self_test_test_list.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The steps read from a board's "OffsetCompensationMeasurement" description (version 2).
class OffsetCompensationMeasurementTestList final : public SelfTestTestList<HWChecksAITestTest> {
public:
    OffsetCompensationMeasurementTestList() = default;
    OffsetCompensationMeasurementTestList(const OffsetCompensationMeasurementTestList&) = default;
    OffsetCompensationMeasurementTestList& operator=(const OffsetCompensationMeasurementTestList&) = default;
    ~OffsetCompensationMeasurementTestList() = default;

    // 0 read, 1 another version (nothing read), 2 rejected (the list as it was). ranges unused.
    int readTests(int32_t boardNo, int32_t channel, const pugi::xml_node& description, int32_t version,
                  const std::vector<Scalar>& ranges) override;
    // 0 for the element "OffsetCompensationMeasurement" whose trimmed "Version" is version.
    int checkHeader(const pugi::xml_node& description, int32_t version) override;
    // Every element child of a checkpoint is a step; one that does not read is left out. 0.
    int readCheckpoints(int32_t boardNo, int32_t channel, int32_t version, const pugi::xpath_node_set& checkpoints,
                        const std::vector<Scalar>& ranges) override;
    int readBoardSettings(int32_t boardNo, int32_t channel, const pugi::xpath_node_set& settings);
};

class OffsetCompensationMeasurement final : public SelfMeasRun<HWChecksAITestTest> {
public:
    using ChannelPairs = std::vector<std::pair<int, int>>;

    OffsetCompensationMeasurementTestList& getTestList() override { return testList; }
    // The channel's present range is the step's range.
    int RetrieveDynamicTestcaseData(hwctestptrvec_t filteredvec) override;
    // Slave, internal clock and trigger; the sample rate stays the board's.
    int SetupImplicitAcqProps(hwctestvec_t& testvec, int boardno) override;

    // A board number or TARGET_BOARD_ALL; an AI channel, TARGET_INDEX_ALL or TARGET_INDEX_GROUP.
    // 0, or ERR_BOARD_ALREADY_STARTED while a step of any board is unfinished.
    int performMeasurement(int nBoardNo, int nChannelNo);
    // Empties the list and reads the steps of the pairs whose board describes the measurement
    // and whose channel offers it. 0.
    int prepareTestMap(OffsetCompensationMeasurementTestList& list, const ChannelPairs& pairs);
    int performCalcTests(int board);
    int storeResult(int nBoardNo, int32_t error = -1);

    static int HWTestAIProcessingFunc(void* ctx, int nSamplesProcessed, void* pDataAcq, FreeSamplesHandler fAcquisition,
                                      CompletionCallback fError, void* errCtx);
    static void AbnormalBackgroundTermination(void* errCtx, int nBoardNo, int error);

    OffsetCompensationMeasurementTestList testList;
    _mBoardConfig configStore;

protected:
    void handOverMeasuredValues(AVGDATAACQ& record) override;
    int calcTests(int board) override { return performCalcTests(board); }
    void storeBoardResults(int board, int32_t error) override { storeResult(board, error); }
    void restoreBoardConfig(int board, bool hadTests) override;
    FinishingFunction processingFunction() const override { return &HWTestAIProcessingFunc; }
    CompletionCallback abnormalFunction() const override { return &AbnormalBackgroundTermination; }
    void* callbackContext() override { return nullptr; }
};

// The channel's document; steps still unfinished end in eTR_SetupError with `error`. Empty
// when no document can be built.
std::shared_ptr<pugi::xml_document> buildCheckResult(int board, int channel,
                                                     const std::vector<HWChecksAITestTest*>& steps, int32_t error = -1);

// The answer of the property "OffsetCompensationMeasurement": while a step of the requested
// boards is unfinished only the estimated remaining time, else every requested channel's
// document. An empty selector asks for every channel of the board. 0.
int GetOffsetCompensationResult(OffsetCompensationMeasurement& executor, int nBoardNo, int nChannelNo,
                                const std::string& selector, std::string& out);
