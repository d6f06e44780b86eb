#pragma once

#include "qorin_api/model/scandescriptor/if_scan_descriptor.h"

#include <array>
#include <cstddef>
#include <memory>

// The layouts a board's data buffers can have; Family: the one the archetype's row of the
// board-family registry makes.
enum class ScanLayoutKind { None, Avalon, AnalogOut0, AnalogOut1, Family, CanFd, Cyclone3 };

// The descriptors of one board type: slot 0 its main stream, slot 1 its second stream.
struct ScanDescriptorRow {
    int boardType;
    ScanLayoutKind slot0;
    int parameter0; // the Avalon layout's parameter
    ScanLayoutKind slot1;
};

// One row per board type that has a descriptor; every other type has none.
extern const std::array<ScanDescriptorRow, 21> kScanDescriptorTable;

// The descriptors of a board's two data buffers, chosen by its board type (`QorinBoardType`)
// from the table; empty pointers where the board has none, or where its family's layout has no
// row.
std::array<std::shared_ptr<IfScanDescriptor>, 2> createScanDescriptors(int boardType);
