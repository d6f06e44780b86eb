#include "qorin_api/top_level_api/scandescriptor/channel_scan_description.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/parameters/param_text/make_target_string.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/model/scandescriptor/scan_description_xml.h"
#include "qorin_api/top_level_api/scandescriptor/scan_descriptor_base.h"

#include <strings.h>

#include <vector>

namespace channel_scan_description {

constexpr uint32_t kAvalon24BitSample = 24;

int32_t channelCount(int32_t channelType, const QorinChannelCounts& counts)
{
    switch (channelType) {
    case kScanAiType:
        return counts.ai;
    case kScanCntType:
        return counts.cnt;
    case kScanDiscretType:
        return counts.dio;
    case kScanBoardCntType:
        return counts.boardCnt;
    default:
        return 0;
    }
}

// Every channel for TARGET_INDEX_ALL, else the channel itself while the board has it.
std::vector<int32_t> selectedChannels(int32_t channelType, int32_t board, int32_t item)
{
    const QorinChannelCounts* counts = deviceChannelCounts(board);
    const int32_t count = counts != nullptr ? channelCount(channelType, *counts) : 0;
    std::vector<int32_t> channels;
    if (item == TARGET_INDEX_ALL) {
        for (int32_t c = 0; c < count; ++c)
            channels.push_back(c);
    } else if (item >= 0 && item < count) {
        channels.push_back(item);
    }
    return channels;
}

bool isAvalon(int32_t board)
{
    return ::strcasecmp(boardAccess().getBaseBoardSetup(board).child("FpgaType").text().get(), "Avalon") == 0;
}

} // namespace channel_scan_description

using namespace channel_scan_description;

int32_t channelScanDescription(int32_t channelType, const TargetPart& board, const TargetPart& item, std::string& sval,
                               int version)
{
    if (board.nNo == TARGET_BOARD_ALL || item.nNo == TARGET_INDEX_GROUP)
        return ERR_TARGET_UNKNOWN;
    if (board.nNo < 0 || board.nNo >= kDeviceTableSize)
        return ERR_BOARD_NOT_FOUND;
    const std::shared_ptr<IfScanDescriptor> descriptor = boardAccess().getScanDescriptor(board.nNo, 0);
    const bool refuses24Bit = version == 1 && channelType == kScanAiType && isAvalon(board.nNo);
    std::string channels;
    for (const int32_t c : selectedChannels(channelType, board.nNo, item.nNo)) {
        const std::string name = MakeTargetStringChannel(static_cast<uint32_t>(channelType), c);
        if (descriptor == nullptr || !descriptor->contains(name))
            continue;
        const std::vector<ScanDescriptorData>& entries = descriptor->at(name);
        if (version == 3) {
            channels += ScanDescriptorDataListToXML(entries);
            continue;
        }
        if (entries.size() > 1)
            return ERR_INTERNAL_ERROR;
        if (refuses24Bit && entries.front().getSize() == kAvalon24BitSample) {
            sval.clear();
            return ERROR_RESOLUTIONAI_NOT_IMPLEMENTED;
        }
        if (entries.front().isValid())
            channels += ScanDescriptorData::toXMLString(entries.front(), version);
    }
    if (channels.empty()) {
        sval.clear();
        return 0;
    }
    return ScanDescriptorBase::getScanDescriptionXML(board.nNo, channels, sval, std::to_string(version));
}
