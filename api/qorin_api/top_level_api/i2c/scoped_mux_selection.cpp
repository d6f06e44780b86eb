/*
 * Ties a multiplexer selection to a scope: the constructor selects and keeps the result, the
 * destructor deselects on every way out.
 */
#include "qorin_api/top_level_api/i2c/scoped_mux_selection.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"

#include <exception>

ScopedI2CMuxSelection::ScopedI2CMuxSelection(int board, const I2CMuxPath& path)
    : board_(board), path_(path),
      result_(selectChannel(board, path.muxAddress, path.i2cclk, static_cast<int>(path.muxChannel)))
{
}

ScopedI2CMuxSelection::~ScopedI2CMuxSelection()
{
    // An exception leaving a destructor would end the program, so it is logged here.
    try {
        deselectChannels(board_, path_.muxAddress, path_.i2cclk);
    } catch (const std::exception& e) {
        // Only reachable when the board manager went away inside the scope.
        QORIN_LOG_ERROR("deselect of {} failed: {}", toString(path_), e.what());
    }
}
