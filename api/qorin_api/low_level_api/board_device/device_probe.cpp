#include "qorin_api/low_level_api/board_device/device_probe.h"

#include "qorin_api/low_level_api/board_access/board_services.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_device/closed_handle.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"

namespace {

// Boards of these types carry their segment in BAR 1 0x40, a slot only for the first two.
constexpr int32_t kSegmentBoardInSlot0 = static_cast<int32_t>(0x8200000C);
constexpr int32_t kSegmentBoardInSlot0B = static_cast<int32_t>(0x8200000D);
// This type carries its slot in BAR 1 0x14.
constexpr int32_t kSlotRegisterBoard = 0x02000012;

void placeSegmentBoard(QorinDeviceRecord& record)
{
    uint32_t word = 0;
    if (DevRegisterRead(record.DrvHandle, 1, 0x40, &word) != ApiSuccess)
        return;
    const bool inSlot0 = record.m_board_type == kSegmentBoardInSlot0 || record.m_board_type == kSegmentBoardInSlot0B;
    record.m_slot_no = inSlot0 ? 0 : -1;
    record.m_segment_no = static_cast<int32_t>((word >> 28) & 0x3) + 1;
}

void placeBoard(int board, QorinDeviceRecord& record)
{
    if ((static_cast<uint32_t>(record.m_board_type) & 0x80000000U) != 0) {
        placeSegmentBoard(record);
    } else if (record.m_board_type == kSlotRegisterBoard) {
        const uint32_t slotWord = BoardRegisterRead(board, 1, 0x14);
        record.m_segment_no = -1;
        record.m_slot_no = (slotWord & 0xE0) == 0 ? static_cast<int32_t>(slotWord & 0x1F) : -1;
    } else {
        uint32_t slot = 0;
        if (DevGetSlotNumber(board, &slot)) {
            record.m_segment_no = -1;
            record.m_slot_no = static_cast<int32_t>(slot);
        }
    }
}

void closeProbed(QorinDeviceRecord& record)
{
    DevDeviceClose(record.DrvHandle);
    record.DrvHandle = closedDeviceHandle();
}

} // namespace

bool DevProbeBoards()
{
    QorinDeviceTable& table = deviceTable();
    const int devices = std::min(table.count, kDeviceTableSize);
    int found = 0;
    for (int device = 0; device < devices; ++device) {
        QorinDeviceRecord& record = table.records[static_cast<size_t>(found)];
        if (DevDeviceOpen(device, "", &record.DrvHandle) != ApiSuccess)
            continue;
        if (DevPciBoardReset(record.DrvHandle) != ApiSuccess) {
            closeProbed(record);
            continue;
        }
        record.m_device_no = static_cast<uint32_t>(device);
        record.m_opened = 1;
        boardServices().TypeInfoFromFPGA(found);
        placeBoard(found, record);
        record.m_opened = 0;
        closeProbed(record);
        ++found;
    }
    table.count = found;
    return true;
}
