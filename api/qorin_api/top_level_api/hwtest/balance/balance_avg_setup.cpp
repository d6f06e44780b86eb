/*
 * Finds the channels of a board that are in use and prepares the records that collect their
 * averages. The two lists from GetUsedChannelList are parallel, and SetupAvgAcqAdminData relies on
 * that: it pairs name and number by index, then uses the name as key for both the storage and the
 * scan position. The scan descriptor must already reflect the active channels when the second step
 * runs, since the positions are looked up in it.
 */
#include "qorin_api/top_level_api/hwtest/balance/balance_avg_setup.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_test_map.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace balance {

int GetUsedChannelList(int nBoardNo, std::vector<int>& vChannelNo, std::vector<std::string>& vChannelName)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    // Cleared first, so that results of an earlier call do not mix in. Both lists then grow
    // together, channel 3 adding 3 and "AI3" at the same index.
    vChannelNo.clear();
    vChannelName.clear();
    std::vector<int32_t> channels;
    GetAIChannelIndexList(&channels, nBoardNo, TARGET_INDEX_ALL);
    for (const int32_t c : channels) {
        const std::string target = channelTarget(nBoardNo, c);
        std::string used;
        if (const int result = InternalGetParamStruct_str(target, channelpropai::aiused, used); result != 0) {
            logNonZero(qorinTraceScope, result);
            QORIN_LOG_DEBUG("Unable to get Used-State  std::stringstream ssTarget = '{}',", target);
            // A channel whose state cannot be read is left out and the others are still collected.
            continue;
        }
        if (boost::iequals(used, "True")) {
            vChannelNo.push_back(c);
            vChannelName.push_back("AI" + std::to_string(c));
        }
    }
    return 0;
}

int SetupAvgAcqAdminData(int nBoardNo, const std::vector<std::string>& names, const std::vector<int>& vChannels,
                         bool bAPIBoard, AVGDATAACQ* pAvgDataAcq)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, AVGDATAACQ pAvgDataAcq = {},,", nBoardNo,
                      static_cast<const void*>(pAvgDataAcq));
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    if (names.size() != vChannels.size() || pAvgDataAcq == nullptr)
        return ERR_INTERNAL_ERROR;
    pAvgDataAcq->bAPIBoard = bAPIBoard;
    // Only the scan positions are emptied. Entries in mapStorage under names not listed this time
    // stay as they were.
    pAvgDataAcq->mapChannels.clear();
    for (size_t i = 0; i < names.size(); ++i) {
        AvgStorageData& storage = pAvgDataAcq->mapStorage[names[i]];
        storage.nBoardNo = nBoardNo;
        storage.nChannelNo = vChannels[i];
        storage.averager = std::make_shared<Int64RawSampleAverager>();
        storage.bOverload = false;
        // With no test case attached, ProcessBalanceResults passes over this record.
        storage.pTestCase = nullptr;
        pAvgDataAcq->mapChannels[names[i]] = AvgChannelAcq {};
    }
    const uint32_t size = board->getScanDescriptorSize(0);
    // Rounds the scan size up to a multiple of 4 bytes: 10 becomes 12, while 8 stays 8.
    const auto stride = static_cast<int>(size % 4 == 0 ? size : size + 4 - size % 4);
    for (auto& [name, channel] : pAvgDataAcq->mapChannels) {
        // The channel number starts at the first digit of the name, so "AI12" yields 12. The
        // lambda takes an unsigned char because std::isdigit is undefined for negative values. A
        // name without a digit throws, by which time the storage records have already been reset.
        const auto digit = std::find_if(name.begin(), name.end(), [](unsigned char ch) { return std::isdigit(ch); });
        if (digit == name.end())
            throw std::out_of_range("no channel number in " + name);
        int number = 0;
        if (std::sscanf(&*digit, "%d", &number) != 1)
            continue;
        const std::vector<ScanDescriptorData>& entries = board->findScanDescriptorEntry(0, name);
        // Missing or invalid entries only cause a logged warning; the channel is assigned whatever
        // was found.
        if (entries.empty() ||
            std::any_of(entries.begin(), entries.end(), [](const ScanDescriptorData& e) { return !e.isValid(); }))
            logNonZero(qorinTraceScope, WARNING_CHANNEL_NOT_AVAILABLE);
        channel.assign(number, stride, entries);
    }
    return 0;
}

} // namespace balance
