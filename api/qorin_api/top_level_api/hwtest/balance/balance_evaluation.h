#pragma once

// What a balance check does with its averages and what it leaves behind: the results of a
// measured step, the progress or result document a client reads, the measured offsets as the
// channels' self-calibration offsets, and the queries of the run.

#include "qorin_api/top_level_api/services/background/avg_data_acq.h"

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>

namespace balance {

// The averages of a finished step into the test cases measured. A case whose averager counted
// no sample ends eTR_HardwareError. Always 0.
int ProcessBalanceResults(AVGDATAACQ* pDataAcq);
bool boardHasOpenTests(int nBoardNo);
void clearBalanceResults(int nBoardNo, int nChannelNo, int eTestType);
void countOpenTestCases(int nBoardNo, std::map<int, int>& out);
// The most open test cases of one channel over every board: the steps still to run.
int maxOpenTestCount();
std::shared_ptr<pugi::xml_document> createBalanceCheckResultDocument(int nBoardNo, int nChannelNo, int eTestType);
// 0, or ERR_INTERNAL_ERROR (sval unchanged) when the document cannot be made.
int getBalanceCheckResults(int BoardNo, int ChannelNo, int eTestType, std::string& sval);
int getAmplifierBalanceCheckResults(int nBoardNo, int nChannelNo, std::string& sval);
int getSensorBalanceCheckResults(int nBoardNo, int nChannelNo, std::string& sval);
// After an amplifier balance check: the passed offsets, or the references, into the board's
// self-calibration data; with one success the image goes to the EEPROM (cmd 1027).
void storeCalibrationData(int nBoardNo);

} // namespace balance
