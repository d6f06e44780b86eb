#pragma once

// The three-wire internal line-resistance measurement ("ThreeWireInternalLineResistance"): per
// channel of a board's description two line resistances ("LineResistance0", "LineResistance1")
// at the channel's own range and excitation. A run moves each measured channel's previous
// "ThreeWireLineRes" element out of the self-calibration document first; a channel whose two
// steps passed gets both values in Ohm with the excitation in mA, any other gets its previous
// element back. The document goes to the board's EEPROM once at the board's end, and one result
// document per measured channel is kept. A board acquiring for the client takes part with the
// channels it uses, and the run then goes on in the background. Only under the global API mutex.

#include "qorin_api/top_level_api/services/board_config/saved_configs.h"
#include "qorin_api/top_level_api/hwtest/ai_self_tests.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_run.h"
#include "qorin_api/top_level_api/services/self_meas/three_wire_test_list.h"

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace three_wire {

// The unit of the excitation the self-calibration data and the documents keep.
inline constexpr int32_t kMilliampere = 0x00021003;

// The callbacks of a board's background task; they reach the executor through the self-test
// object. The processing function answers ERR_HW_TEST without it, else 0.
int HWTestAIProcessingFunc(void* ctx, int nSamplesProcessed, void* pDataAcq,
                           BackgroundTaskRecord::FreeSamplesHandler fAcquisition,
                           BackgroundTaskRecord::CompletionCallback fError, void* errCtx);
// Ends the whole run after a board's background acquisition failed.
void AbnormalBackgroundTermination(void* errCtx, int nBoardNo, int error);

class ThreeWireOffsetMeasurement final : public SelfMeasRun<HWChecksAITestTest>, public IfAiSelfTestExecutor {
public:
    using BoardChannel = std::pair<int32_t, int32_t>;

    ThreeWireOffsetMeasurementTestList& getTestList() override { return testList; }
    // Each step's range, and a line-resistance step's excitation, as its channel has them now;
    // a failed read or a text that is no value ends the step eTR_SetupError. Always 0.
    int RetrieveDynamicTestcaseData(hwctestptrvec_t filteredvec) override;

    int32_t perform(int32_t nBoardNo, int32_t nChannelNo) override { return performMeasurement(nBoardNo, nChannelNo); }
    int32_t result(int32_t nBoardNo, int32_t nChannelNo, const std::string& target, std::string& sval) override
    {
        return GetThreeWireOffsetResult(nBoardNo, nChannelNo, target, sval);
    }

    // A board number or TARGET_BOARD_ALL; an AI channel, TARGET_INDEX_ALL or TARGET_INDEX_GROUP.
    // 0 (the run is over or goes on in the background), or ERR_BOARD_ALREADY_STARTED while a
    // step or a board of the executor's run is unfinished.
    int performMeasurement(int nBoardNo, int nChannelNo);
    // The steps of the pairs from their boards' descriptions, each description read once.
    // Always 0.
    int prepareTestMap(ThreeWireOffsetMeasurementTestList& list, const std::vector<BoardChannel>& pairs);
    // The boards' temperature texts; a board whose read fails loses its entry. 0 or the last
    // failure.
    int measure(int nBoardNo);
    // ERR_HW_TEST while a computed step of the board is pending (none is ever computed), else 0.
    int performCalcTests(int nBoardNo);
    // The channels' line resistances and documents, then the board's EEPROM image unless a
    // channel failed with an error: the folded result.
    int storeResult(int nBoardNo);
    // Both line resistances of the channel when both passed, else its previous element back.
    int updatee2prom_selfcal(int nBoardNo, int chnno, const hwctestptrvec_t& steps);
    // Appends "ID<k>" with the step's excitation in mA and its line resistance in Ohm to the
    // channel's "ThreeWireLineRes": 0, or ERR_INTERNAL_ERROR without the element or without an
    // excitation current.
    int writeLineResistanceEntry(int k, const HWChecksAITestTest& step);
    // The board's temperature texts as measured, "False" without one.
    std::string baseBoardTempOf(int board) const;
    std::string conPanelTempOf(int board) const;

    // Moves the "ThreeWireLineRes" element of each channel of the board's steps into a new
    // "Backup" document, below "AI<c>"; empty without a self-calibration document.
    std::shared_ptr<pugi::xml_document> backupThreeWireLineRes(int board, const hwctestptrvec_t& steps);
    // Keeps a copy of the node (none for an empty node) as the board's backup.
    void storeSelfCalBackup(int board, const pugi::xml_node& node);
    // The root of the board's backup; empty without one.
    pugi::xml_node selfCalBackupRoot(int board);

    // While a step or a board of the request is unfinished its estimated remaining time, else per
    // board its identity, overall result and the requested channels' documents. Always 0.
    int GetThreeWireOffsetResult(int nBoardNo, int nChannelNo, const std::string& selector, std::string& out);

    std::map<int32_t, std::string> mapBaseTemp;
    std::map<int32_t, std::string> mapConTemp;
    std::map<int32_t, std::shared_ptr<pugi::xml_document>> mapSelfCalBackup;
    ThreeWireOffsetMeasurementTestList testList;
    _mBoardConfig configStore;

protected:
    void handOverMeasuredValues(AVGDATAACQ& record) override { storeMeasuredValues(record); }
    int calcTests(int board) override { return performCalcTests(board); }
    // The board's steps are done: its line resistances, documents and EEPROM image.
    void storeBoardResults(int board, int32_t error) override;
    // Its unfinished steps end with the error, its documents are stored and every channel gets
    // its saved element back; no image is written.
    void storeAbortedBoardResults(int board, int32_t error) override;
    void restoreBoardConfig(int board, bool hadTests) override;
    // A board takes part while a step of it is unfinished; one whose backup failed does not.
    bool takesPart(int board) override { return !allTestsFinished(board); }
    FinishingFunction processingFunction() const override { return &HWTestAIProcessingFunc; }
    CompletionCallback abnormalFunction() const override { return &AbnormalBackgroundTermination; }
    void* callbackContext() override { return nullptr; }

private:
    // The (board, channel) pairs the run measures: the saved boards' requested channels, of a
    // board acquiring for the client only those it uses.
    std::vector<BoardChannel> measuredPairs(int nBoardNo, int nChannelNo);
    // The channels' documents of the board, built from their steps.
    void storeDocuments(int board);
};

// "SelfCal/AI<c>".
std::string selfCalChannelPath(int32_t channel);
// The channel's "ThreeWireLineRes" element, appended to "SelfCal/AI<c>" when missing; empty
// without the document or the channel's element.
pugi::xml_node getThreeWireLineResNode(int32_t board, int32_t channel);
// Puts the channel's saved element back from the backup and removes it there: 0, also when
// nothing is saved; ERR_INTERNAL_ERROR without the document or the channel's element, or for a
// saved entry that is not exactly one element.
int restoreThreeWireLineRes(int32_t board, int32_t channel, pugi::xml_node backupRoot);
// Exactly two steps, both line resistances that passed; the unfinished end eTR_SetupError.
bool bothLineResistancePassed(const std::vector<HWChecksAITestTest*>& steps);
// The channel's "Check" document (the board number is not used); without exactly two
// line-resistance steps it holds no ranges. Empty when a value cannot be written.
std::shared_ptr<pugi::xml_document> buildThreeWireCheck(int32_t board, int32_t channel,
                                                        const std::vector<HWChecksAITestTest*>& steps,
                                                        const std::string& baseTemp, const std::string& conTemp);
// A current in mA as the documents write it: up to nine significant digits of the single
// precision value ("0.100000001" for 0.1).
std::string milliampereText(float value);
// The administrative data of the self-calibration, the board number unchecked.
int SetSelfCalAdminData(int nBoardNo, const std::string& sBaseTemp, const std::string& sConTemp,
                        const std::string& sDate, const std::string& sTime);

} // namespace three_wire
