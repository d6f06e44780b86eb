#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

#include "qorin_api/low_level_api/board_access/installed_service.h"

namespace board_plugins {
namespace {

// A local static: the library installs its table while its own statics are constructed.
InstalledTable<std::shared_ptr<const BoardPluginTable>>& installed()
{
    static InstalledTable<std::shared_ptr<const BoardPluginTable>> table;
    return table;
}

const std::shared_ptr<const BoardPluginTable>& emptyTable()
{
    static const auto empty = std::make_shared<const BoardPluginTable>();
    return empty;
}

} // namespace

std::shared_ptr<const BoardPluginTable> installedBoardPlugins()
{
    auto table = installed().get();
    return table != nullptr ? table : emptyTable();
}

std::shared_ptr<const BoardPluginTable> setBoardPlugins(std::shared_ptr<const BoardPluginTable> table)
{
    return installed().install(std::move(table));
}

} // namespace board_plugins
