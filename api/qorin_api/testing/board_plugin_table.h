#pragma once

#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qn_testing {

// Installs a board-family table of the given rows while it exists, then puts back the previous
// one. Tests register their own test family's row here, as the composition root does for the
// library's families.
class ScopedBoardPlugins {
public:
    explicit ScopedBoardPlugins(std::vector<board_plugins::BoardFamily> families)
    {
        auto table = std::make_shared<board_plugins::BoardPluginTable>();
        for (board_plugins::BoardFamily& family : families)
            table->add(std::move(family));
        previous_ = board_plugins::setBoardPlugins(std::move(table));
    }
    // A whole table, as the composition root builds the library's.
    explicit ScopedBoardPlugins(std::shared_ptr<const board_plugins::BoardPluginTable> table)
        : previous_(board_plugins::setBoardPlugins(std::move(table)))
    {
    }
    ~ScopedBoardPlugins() { board_plugins::setBoardPlugins(std::move(previous_)); }
    ScopedBoardPlugins(const ScopedBoardPlugins&) = delete;
    ScopedBoardPlugins& operator=(const ScopedBoardPlugins&) = delete;

private:
    std::shared_ptr<const board_plugins::BoardPluginTable> previous_;
};

// A choice of the key value that notes "<key> <board>" in `asked` and makes a Made from the
// board number (or default-constructs it when it takes none).
template <class Strategy, class Made>
board_plugins::Choice<Strategy> recordingChoice(const std::string& key, std::vector<std::string>& asked)
{
    return {key, [key, &asked](int board) -> std::shared_ptr<Strategy> {
                asked.push_back(key + " " + std::to_string(board));
                if constexpr (std::is_constructible_v<Made, int>)
                    return std::make_shared<Made>(board);
                else
                    return std::make_shared<Made>();
            }};
}

} // namespace qn_testing
