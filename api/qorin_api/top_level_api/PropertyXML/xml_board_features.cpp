#include "qorin_api/top_level_api/PropertyXML/xml_board_features.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/PropertyXML/property_handler_map.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi.h"

#include <boost/lexical_cast.hpp>

#include <optional>
#include <string>

namespace board_features_detail {

const PropertyHandlerDesc featureRows[] = {
    {"AI", false, &ProcessBoardFeaturesAI},
    {"CNT", false, &ProcessBoardFeaturesCNT},
    {"BoardCNT", false, &ProcessBoardFeaturesBoardCNT},
    {"CAN", false, &ProcessBoardFeaturesCAN},
    {"Discret", false, &ProcessBoardFeaturesDiscrete},
    {"Discrete", false, &ProcessBoardFeaturesDiscrete},
    {},
};

const PropertyHandlerDesc channelsRows[] = {
    {"Channels", false, &ProcessBoardFeaturesChannels},
    {},
};

const PropertyHandlerDesc discreteRows[] = {
    {"Channels", false, &ProcessBoardFeaturesChannels},
    {"DIO", false, &ProcessBoardFeaturesDIO},
    {"DO", false, &ProcessBoardFeaturesDIO},
    {},
};

PropertyHandlerMap featureSet;
// "AI", "CNT", "BoardCNT" and "CAN" share their one row.
PropertyHandlerMap channelsSet;
PropertyHandlerMap discreteSet;

int dispatchChannels(pugi::xml_node pNode, Prop::Board* pBd, PropChannelType type)
{
    channelsSet.buildOnce(channelsRows);
    int32_t passThrough = type;
    return ProcessNode(pNode, &channelsSet, pBd, 0, &passThrough);
}

// The element's whole text, trimmed, as an int32 (sign and decimal digits only).
std::optional<int32_t> readCount(pugi::xml_node pNode)
{
    const std::string text = xpugi::getDeepText(pNode);
    int32_t count = 0;
    if (!boost::conversion::try_lexical_convert(text, count)) {
        QORIN_LOG_ERROR("Channel count is not a whole number: {} = '{}'", pNode.name(), text);
        return std::nullopt;
    }
    return count;
}

} // namespace board_features_detail

using namespace board_features_detail;

int ProcessBoardFeatures(pugi::xml_node pNode, Prop::Board* pBd, int)
{
    featureSet.buildOnce(featureRows);
    // Each reading of the section counts its discrete channels afresh.
    if (pBd != nullptr)
        if (QorinChannelCounts* counts = deviceChannelCounts(pBd->getBoardNo()))
            counts->dioFeatures = 0;
    return ProcessNode(pNode, &featureSet, pBd, 0, nullptr);
}

int ProcessBoardFeaturesAI(pugi::xml_node pNode, Prop::Board* pBd, int)
{
    return dispatchChannels(pNode, pBd, PropChannelAI);
}

int ProcessBoardFeaturesCNT(pugi::xml_node pNode, Prop::Board* pBd, int)
{
    return dispatchChannels(pNode, pBd, PropChannelCNT);
}

int ProcessBoardFeaturesBoardCNT(pugi::xml_node pNode, Prop::Board* pBd, int)
{
    return dispatchChannels(pNode, pBd, PropChannelBoardCNT);
}

int ProcessBoardFeaturesCAN(pugi::xml_node pNode, Prop::Board* pBd, int)
{
    return dispatchChannels(pNode, pBd, PropChannelCAN);
}

int ProcessBoardFeaturesDiscrete(pugi::xml_node pNode, Prop::Board* pBd, int)
{
    discreteSet.buildOnce(discreteRows);
    int32_t passThrough = PropChannelDIO;
    return ProcessNode(pNode, &discreteSet, pBd, 0, &passThrough);
}

int ProcessBoardFeaturesChannels(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter)
{
    if (pBd == nullptr)
        return -1;
    const int boardNo = pBd->getBoardNo();
    const std::optional<int32_t> count = readCount(pNode);
    if (!count)
        return ERR_INVALID_VALUE;
    int32_t QorinChannelCounts::*field = nullptr;
    switch (nPassThroughParameter) {
    case PropChannelAI: field = &QorinChannelCounts::ai; break;
    case PropChannelCNT: field = &QorinChannelCounts::cnt; break;
    case PropChannelBoardCNT: field = &QorinChannelCounts::boardCnt; break;
    case PropChannelCAN: field = &QorinChannelCounts::can; break;
    default: return 0; // the discrete section's "Channels" stores nothing
    }
    getBoardInfoBlock(boardNo).ChannelCounts.*field = *count;
    if (QorinChannelCounts* counts = deviceChannelCounts(boardNo))
        counts->*field = *count;
    return 0;
}

int ProcessBoardFeaturesDIO(pugi::xml_node pNode, Prop::Board* pBd, int)
{
    if (pBd == nullptr)
        return -1;
    const std::optional<int32_t> count = readCount(pNode);
    if (!count)
        return ERR_INVALID_VALUE;
    if (QorinChannelCounts* counts = deviceChannelCounts(pBd->getBoardNo()))
        counts->dioFeatures = static_cast<int32_t>(static_cast<uint32_t>(counts->dioFeatures) +
                                                   static_cast<uint32_t>(*count)); // wraps, never overflows
    return 0;
}
