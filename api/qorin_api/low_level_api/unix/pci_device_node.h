#pragma once

#include <cstddef>
#include <cstdint>

// The board driver's device nodes "/dev/qorin%d". Handles are file descriptors, -1 invalid.

// Opens the node read-write; copies its path into pathOut first when pathOutLen is at least
// 32 (zero-padded). Returns the descriptor or -1.
int64_t PciOpenDevice(int32_t deviceNo, char* pathOut, size_t pathOutLen);
int64_t PciOpenDeviceNode(int32_t deviceNo);
void PciCloseDevice(int64_t handle);
bool PciIsValidHandle(int64_t handle);
// The text of the current errno, in the caller's buffer or a static one.
const char* PciErrorText(char* buffer, size_t size);
// Page-aligned host memory for driver transfers; null on failure.
void* PciAllocPageAligned(size_t size);
void PciFreePageAligned(void* memory);
