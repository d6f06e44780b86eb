#include "qorin_api/top_level_api/teds_hw/teds_hw_access_factory.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <strings.h>

namespace teds {

namespace {

struct Families {
    std::mutex mutex;
    std::map<std::string_view, TEDSHWAccessMaker> makers; // keys from kTEDSFamilies
    std::set<std::string> reported;
};

Families& families()
{
    static Families instance;
    return instance;
}

// The table's own spelling of a value, empty when it names no family.
std::string_view familyName(std::string_view text)
{
    const auto* found = std::find_if(std::begin(kTEDSFamilies), std::end(kTEDSFamilies), [&](std::string_view name) {
        return name.size() == text.size() && ::strncasecmp(name.data(), text.data(), name.size()) == 0;
    });
    return found != std::end(kTEDSFamilies) ? *found : std::string_view {};
}

} // namespace

TEDSHWAccessMaker setTEDSHWAccessFamily(std::string_view tedsType, TEDSHWAccessMaker maker)
{
    const std::string_view name = familyName(tedsType);
    if (name.empty())
        throw std::invalid_argument("no TEDS family " + std::string(tedsType));
    Families& all = families();
    const std::lock_guard lock(all.mutex);
    TEDSHWAccessMaker previous = std::move(all.makers[name]);
    if (maker)
        all.makers[name] = std::move(maker);
    else
        all.makers.erase(name);
    return previous;
}

std::shared_ptr<IfTEDSHWAccess> makeTEDSHWAccess(int boardno)
{
    // A board made outside the manager has no property document to name its family.
    if (!QorinBoardMgr::hasInstance())
        return nullptr;
    const pugi::xml_node type = QorinBoardMgr::instance()->getBoard(boardno)->getBaseBoardSetup().child("TedsType");
    const std::string text = type.text().get();
    if (text.empty() || ::strcasecmp(text.c_str(), "None") == 0)
        return nullptr;
    Families& all = families();
    const std::lock_guard lock(all.mutex);
    const auto maker = all.makers.find(familyName(text));
    if (maker != all.makers.end())
        return maker->second();
    if (all.reported.insert(text).second)
        QORIN_LOG_WARNING("No TEDS access for TedsType {}", text);
    return nullptr;
}

} // namespace teds
