#include "qorin_api/top_level_api/parameters/sync/sync_tree.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/parameters/sync_props/sync_name_table.h"

namespace {

const Prop::Property* childIn(const PropertyMap& children, const std::string& name)
{
    const auto found = children.find(name);
    return found != children.end() ? &found->second : nullptr;
}

Prop::Property& syncInModeNode(Prop::Property& syncIn, uint32_t mode)
{
    return syncIn.childAt(syncInNameFromCode(mode, sync_in_category::Mode));
}

} // namespace

Prop::Property* findAcqPropNode(int nBoardNo)
{
    try {
        const std::shared_ptr<Prop::Board> board = PropCall(nBoardNo).board().getPropertiesShared();
        Prop::Property* settings = prop_util::getAcqProperty(board.get(), "SyncSettings");
        if (settings == nullptr)
            return nullptr;
        const auto syncIn = settings->getChildren().find("SyncIn");
        return syncIn != settings->getChildren().end() ? &syncIn->second : nullptr;
    } catch (...) {
        return nullptr;
    }
}

const PropertyMap& acqPropertyAttributes(int nBoardNo, uint32_t mode)
{
    static const PropertyMap empty;
    Prop::Property* syncIn = findAcqPropNode(nBoardNo);
    return syncIn == nullptr ? empty : syncInModeNode(*syncIn, mode).getChildren();
}

Prop::Property* acqPropertyAttribute(int nBoardNo, uint32_t mode, const char* name)
{
    Prop::Property* syncIn = findAcqPropNode(nBoardNo);
    if (syncIn == nullptr || name == nullptr)
        return nullptr;
    PropertyMap& children = syncInModeNode(*syncIn, mode).getChildren();
    const auto found = children.find(name);
    return found != children.end() ? &found->second : nullptr;
}

const Prop::Property* findChildProperty(const Prop::Property* start, const std::string& a)
{
    return start == nullptr ? nullptr : childIn(start->getChildren(), a);
}

const Prop::Property* findChildProperty2(const Prop::Property* start, const std::string& a, const std::string& b)
{
    return findChildProperty(findChildProperty(start, a), b);
}

const Prop::Property* findChildProperty3(const Prop::Property* start, const std::string& a, const std::string& b,
                                         const std::string& c)
{
    return findChildProperty(findChildProperty2(start, a, b), c);
}

const Prop::Property* findSyncOutConnectorNode(const PropertyMap& syncInMode, const std::string& connector)
{
    return findChildProperty(childIn(syncInMode, "SyncOut"), connector);
}

const Prop::Property* findSyncOutModeNode(const PropertyMap& syncInMode, const std::string& connector,
                                          const std::string& mode)
{
    return findChildProperty2(childIn(syncInMode, "SyncOut"), connector, mode);
}

const Prop::Property* findSyncOutModeProperty(const PropertyMap& syncInMode, const std::string& connector,
                                              const std::string& mode, const std::string& name)
{
    return findChildProperty3(childIn(syncInMode, "SyncOut"), connector, mode, name);
}
