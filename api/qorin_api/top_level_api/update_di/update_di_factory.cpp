#include "qorin_api/top_level_api/update_di/update_di_factory.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/boards/board_plugins.h"
#include "qorin_api/top_level_api/update_di/update_di_cyclone3.h"
#include "xml_wrapper/xpugi.h"

#include <strings.h>

#include <string>

namespace {

struct DiChoice {
    const char* value;
    const char* className; // in the board-family registry; null: UpdateDI_Cyclone3
};

// In this order.
constexpr DiChoice kDiChoices[] = {
    {"DiUpdate_7324_DLV", "UpdateDI_7324_dV"},
    {"DiUpdate_47xx_AO", "UpdateDI_47xx_ao"},
    {"DiUpdate_Base", nullptr},
    {"DiUpdate_TIRVO", "UpdateDI_TIRVO"},
    {"DiUpdate_73xx_ACC", "UpdateDI_73xx_ACC"},
    {"DiUpdate_CANFD", "UpdateDI_CANFD"},
    {"DiUpdate_86xx_LV_ACC", "UpdateDI_86xx_LV_ACC"},
};

} // namespace

std::shared_ptr<paramupdatedi::IfUpdateDI> createUpdateDI(int board)
{
    const pugi::xml_node key =
        boardAccess().getBaseBoardSetup(board).child("Updater").child("DiUpdateType");
    if (!key)
        return nullptr;
    const std::string text = xpugi::getNodeText(key);
    for (const DiChoice& choice : kDiChoices) {
        if (::strcasecmp(text.c_str(), choice.value) != 0)
            continue;
        if (choice.className == nullptr)
            return std::make_shared<paramupdatedi::UpdateDI_Cyclone3>();
        return board_plugins::makeStrategy(&board_plugins::BoardFamily::diUpdaters, choice.className, board);
    }
    return nullptr;
}
