#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Enumeration, board table entries and device nodes of the second device family.

// "KALO_BASE_MODEL" read as hexadecimal (optional "0x"); 0 when unset or not a number.
uint32_t TirvoGetBaseModel();
// Entries of the class directory whose names begin with "tirvo": 512, or 513 with *count 0
// when the directory cannot be read.
uint32_t TirvoCountDevices(int* count);
// 1 for a non-zero "KALO_BASE_MODEL", whatever the directory holds; else the directory count.
int TirvoGetDeviceCount();
// Prepares device records 0 to count - 1: device number i in slot i + 2, optional open.
bool TirvoInitBoardTable(int count);

// The class directory is looked up under this root (tests point it at a temporary
// directory); empty for the system's own.
void setTirvoSysfsRoot(std::string root);

// "/dev/tirvo%d" opened read-write: the descriptor, or -1.
int64_t TirvoOpenDevice(int deviceNo);
void TirvoCloseDevice(int64_t handle);
bool TirvoIsValidHandle(int64_t handle);
// The text of the current errno; the answer points at it (the caller's buffer or a static
// text).
const char* TirvoErrorText(char* buffer, size_t size);
