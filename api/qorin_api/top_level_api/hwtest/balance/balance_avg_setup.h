#pragma once

// The averaging records of a balance check's boards: which analog-input channels a board uses,
// and one averager and scan position per used channel in the board's AVGDATAACQ.

#include "qorin_api/top_level_api/services/background/avg_data_acq.h"

#include <string>
#include <vector>

namespace balance {

// The channels whose "Used" reads "True" (any case) and their names "AI<n>". Always 0.
int GetUsedChannelList(int nBoardNo, std::vector<int>& vChannelNo, std::vector<std::string>& vChannelName);
// A fresh averager and the scan entries of descriptor 0 per name; 0, or ERR_INTERNAL_ERROR
// (nothing changed) for lists of different lengths or a null record.
int SetupAvgAcqAdminData(int nBoardNo, const std::vector<std::string>& names, const std::vector<int>& vChannels,
                         bool bAPIBoard, AVGDATAACQ* pAvgDataAcq);

} // namespace balance
