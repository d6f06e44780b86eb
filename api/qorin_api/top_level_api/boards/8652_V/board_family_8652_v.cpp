#include "qorin_api/top_level_api/boards/8652_V/board_family_8652_v.h"

#include "qorin_api/top_level_api/boards/8652_V/paramupdateai_8652_v.h"

#include <memory>

namespace boards_8652_v {

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family;
    family.name = "8652_V";
    family.channelUpdaters = {
        {"AiUpdate_8652_V", [](int board) { return std::make_shared<paramupdateai::ChannelUpdateAI_8652_V>(board); }},
    };
    return family;
}

} // namespace boards_8652_v
