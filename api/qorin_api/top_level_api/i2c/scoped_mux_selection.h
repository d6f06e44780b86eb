#pragma once

#include "qorin_api/top_level_api/i2c/i2c_mux_path.h"

#include <cstdint>

// The path's multiplexer channel, selected while the object lives. The end deselects in every
// case, after a failed selection too.
class ScopedI2CMuxSelection {
public:
    ScopedI2CMuxSelection(int board, const I2CMuxPath& path);
    ~ScopedI2CMuxSelection();
    ScopedI2CMuxSelection(const ScopedI2CMuxSelection&) = delete;
    ScopedI2CMuxSelection& operator=(const ScopedI2CMuxSelection&) = delete;

    // The select answered 0 or a warning.
    bool selected() const { return result_ <= 0; }
    int32_t result() const { return result_; }

private:
    int board_;
    I2CMuxPath path_;
    int32_t result_;
};
