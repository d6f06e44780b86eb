#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_factory.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

#include <mutex>
#include <set>
#include <string>
#include <strings.h>

namespace teds {

namespace {

// The values a warning was written for already.
struct Reported {
    std::mutex mutex;
    std::set<std::string> values;
};

Reported& reported()
{
    static Reported instance;
    return instance;
}

} // namespace

std::shared_ptr<IfTEDSHWAccess> makeTEDSHWAccess(int boardno)
{
    // A board made outside the manager has no property document to name its family.
    if (!QorinBoardMgr::hasInstance())
        return nullptr;
    const pugi::xml_node type = PropCall(boardno).board().getBaseBoardSetup().child("TedsType");
    const std::string text = type.text().get();
    if (text.empty() || ::strcasecmp(text.c_str(), "None") == 0)
        return nullptr;
    if (auto access = board_plugins::makeStrategy(&board_plugins::BoardFamily::tedsAccesses, text, boardno))
        return access;
    Reported& once = reported();
    const std::lock_guard lock(once.mutex);
    if (once.values.insert(text).second)
        QORIN_LOG_WARNING("No TEDS access for TedsType {}", text);
    return nullptr;
}

} // namespace teds
