#include "qorin_api/top_level_api/cal/cal_access_factory.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/top_level_api/boards/board_plugins.h"
#include "qorin_api/top_level_api/cal/cal_access_base.h"
#include "xml_wrapper/xpugi.h"

#include <strings.h>

namespace cal {
namespace cal_access_factory_detail {

struct KeyClass {
    const char* key;
    const char* className;
};

constexpr KeyClass kCalAccesses[] = {
    {"Cal_73XX_POWER", "CalAccess_73xxPower"},
    {"Cal_73XX_MULTI", "CalAccess_HighSpeedMulti"},
    {"Cal_86XX_LV_ACC", "CalAccess_86xx_LV_ACC"},
    {"Cal_47XX_AO", "CalAccess_47xxAO"},
    {"CalAccessBase", "CalAccessBase"},
};

constexpr const char* kBaseClass = "CalAccessBase";

} // namespace cal_access_factory_detail

using namespace cal_access_factory_detail;

std::string calAccessClassFor(const std::string& key)
{
    for (const KeyClass& row : kCalAccesses)
        if (::strcasecmp(key.c_str(), row.key) == 0)
            return row.className;
    return kBaseClass;
}

} // namespace cal

std::shared_ptr<cal::IfCalAccess> createCalAccess(int board)
{
    const pugi::xml_node key = boardAccess().getBaseBoardSetup(board).child("CalAccessType");
    const std::string className = cal::calAccessClassFor(xpugi::getNodeText(key));
    if (className != cal::cal_access_factory_detail::kBaseClass)
        if (auto variant = board_plugins::makeStrategy(&board_plugins::BoardFamily::calAccesses, className, board))
            return variant;
    return std::make_shared<cal::CalAccessBase>();
}
