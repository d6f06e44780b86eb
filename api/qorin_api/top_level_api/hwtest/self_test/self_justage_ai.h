#pragma once

// The self-adjustment of the analog inputs ("selfjustage"): per range of a board's
// "GainSelfJustage" description each channel's gain error against the board's reference output,
// the offset of the range's short as its zero; the 100 V and 50 V errors of the 5138 LV computed
// from measured ranges. At a board's end the corrected gains and the administrative data go into
// its self-calibration document, which is written to the board's EEPROM once, and one result
// document per channel is kept. A run starts only while no board of it acquires and ends inside
// the starting call. Only under the global API mutex.

#include "qorin_api/top_level_api/services/board_config/saved_configs.h"
#include "qorin_api/top_level_api/hwtest/ai_self_tests.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_run.h"
#include "qorin_api/top_level_api/services/self_meas/self_justage_ai_test_list.h"
#include "qorin_api/units/scalar.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace self_justage {

// The callbacks of a board's background task; they reach the executor through the self-test
// object ("Singleton not instantiated" without it). The processing function always answers 0.
int HWTestAIProcessingFunc(void* ctx, int nSamplesProcessed, void* pDataAcq,
                           BackgroundTaskRecord::FreeSamplesHandler fAcquisition,
                           BackgroundTaskRecord::CompletionCallback fError, void* errCtx);
// Ends the whole run after a board's background acquisition failed.
void AbnormalBackgroundTermination(void* errCtx, int nBoardNo, int error);

class SelfJustageAI final : public SelfMeasRun<HWChecksAITestTest>, public IfAiSelfTestExecutor {
public:
    SelfJustageAITestList& getTestList() override { return testList; }
    int SetupImplicitAcqProps(hwctestvec_t& testvec, int boardno) override;

    int32_t perform(int32_t nBoardNo, int32_t nChannelNo) override { return performSelfJustageAI(nBoardNo, nChannelNo); }
    int32_t result(int32_t nBoardNo, int32_t nChannelNo, const std::string& target, std::string& sval) override
    {
        return GetSelfJustageResult(nBoardNo, nChannelNo, target, sval);
    }

    // A board number or TARGET_BOARD_ALL; an AI channel, TARGET_INDEX_ALL or TARGET_INDEX_GROUP.
    // 0 once the run is over (failed steps tell in their states), ERR_BOARD_ALREADY_STARTED while a
    // step of the executor is unfinished or a board of the request acquires, or the error of
    // saving the configurations.
    int performSelfJustageAI(int nBoardNo, int nChannelNo);
    // The steps of every board of the request whose configuration was saved. Always 0.
    int prepareTestMap(SelfJustageAITestList& list, int nBoardNo, int nChannelNo);
    // The computed gain steps of the board, each from its channel's measured ones (5138 LV only);
    // the code of the last.
    int performcalctests(int boardno);
    // The board's new gains and documents, then its EEPROM image unless a channel's update
    // failed with an error: the folded result.
    int storeResult(int nBoardNo);
    // Each gain step of the channel not adjusted yet gets its old and new gain, and its range's
    // gain element the new one when it passed, else 1.000000; then the administrative data.
    int updatee2prom_selfcal(int nBoardNo, int chnno, const hwctestptrvec_t& steps);
    // Steps still unfinished end eTR_SetupError first. Empty when no document can be built.
    std::shared_ptr<pugi::xml_document> buildSelfJustageCheck(int nBoardNo, int nChannelNo,
                                                              const hwctestptrvec_t& steps);
    // While a step of the request is unfinished its estimated remaining time, else per board its
    // identity, overall result and the channels' documents. Always 0.
    int GetSelfJustageResult(int nBoardNo, int nChannelNo, const std::string& subPath, std::string& xmlOut);

    SelfJustageAITestList testList;
    _mBoardConfig configStore;

protected:
    void handOverMeasuredValues(AVGDATAACQ& record) override { storeMeasuredValues(record); }
    int calcTests(int board) override { return performcalctests(board); }
    // The board's steps are done: its gains, documents and EEPROM image.
    void storeBoardResults(int board, int32_t error) override;
    // Its unfinished steps end with the error and its documents are stored; nothing is adjusted.
    void storeAbortedBoardResults(int board, int32_t error) override;
    void restoreBoardConfig(int board, bool hadTests) override;
    FinishingFunction processingFunction() const override { return &HWTestAIProcessingFunc; }
    CompletionCallback abnormalFunction() const override { return &AbnormalBackgroundTermination; }
    void* callbackContext() override { return nullptr; }
};

// The gain error of a pending computed gain step at 100 V (10 V - 0.2 V + 2 V) or 50 V (10 V -
// 0.2 V + 1 V) from the measured gain steps of its channel, judged: 0, or ERR_INTERNAL_ERROR
// for another range or a missing measured range.
int calcGainErrorForRange(HWChecksAITestTest& ptst, const std::vector<HWChecksAITestTest*>& meas_results);
// A copy of the first gain step at the range: 0, or ERR_INTERNAL_ERROR without one.
int findGainTestForRange(HWChecksAITestTest& out, const std::vector<HWChecksAITestTest*>& steps,
                         const Scalar& range);
// The "Gain" element of the range in the channel's self-calibration data, its number that of
// the range in the calibration method: 0, or ERR_INTERNAL_ERROR.
int findSelfCalGainNode(pugi::xml_node& node, int nBoardNo, int nChannelNo, const Scalar& range);
// A gain as the self-calibration data and the result documents write it: "%.6f".
std::string gainText(double gain);
// The text property of the board ("BoardId<n>"), the fallback when it cannot be read.
std::string boardText(int board, const char* item, const char* fallback);
// The administrative data of the self-calibration, the board number unchecked.
int SetSelfCalAdminData(int nBoardNo, const std::string& sBaseTemp, const std::string& sConTemp,
                        const std::string& sDate, const std::string& sTime);

} // namespace self_justage
