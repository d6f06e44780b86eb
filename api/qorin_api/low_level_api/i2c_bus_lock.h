#pragma once

#include <mutex>

// The lock of a board's I2C bus. A raw byte export holds it for its byte, every multi-byte
// transfer of the library for the whole transfer, so that a client's byte never lands inside
// a transfer of the library. Recursive: a transfer may be built on the byte exports.
// Lock order: the global API mutex, then a bus lock.
// Board numbers 0..128; std::out_of_range otherwise.
std::recursive_mutex& i2cBusLock(int boardNo);
