#include "qorin_api/low_level_api/board/board_modules.h"

#include "qorin_api/low_level_api/board_access/installed_service.h"

namespace board_modules_detail {

// A local static: the library installs the table while its own statics are constructed.
InstalledTable<BoardModules>& installed()
{
    static InstalledTable<BoardModules> table;
    return table;
}

} // namespace board_modules_detail

BoardModules setBoardModules(BoardModules modules)
{
    return board_modules_detail::installed().install(std::move(modules));
}

BoardModules boardModules()
{
    return board_modules_detail::installed().get();
}
