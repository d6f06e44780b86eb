#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_mode_name.h"

QorinBoard& PropCall::board() const
{
    if (board_ == nullptr)
        board_ = QorinBoardMgr::instance()->getBoard(boardNo_);
    return *board_;
}

Prop::Board* PropCall::document() const
{
    return board().getProperties();
}

Prop::Property* PropCall::channelModeNode(uint32_t channelType, const char* name) const
{
    const auto type = static_cast<PropChannelType>(channelType);
    return prop_util::getChannelModeProperty(document(), itemNo_, type, GetChannelModeName(&record(), itemNo_, channelType),
                                             name);
}

Prop::Property* PropCall::channelNode(uint32_t channelType, const char* name) const
{
    return prop_util::getChannelProperty(document(), itemNo_, static_cast<PropChannelType>(channelType), name);
}
