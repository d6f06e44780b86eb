/*
 * Switches a board's status polling through one bit of a control register, and tells for a value
 * register's offset whether the board's settings use it. The two board classes share the switching
 * and differ in their control register and in how offsets map to channels. createPollingBackend
 * picks the class from the board's setup. The device record is looked up at each query, so changed
 * settings count without a new backend.
 */
#include "qorin_api/top_level_api/chips/polling/polling_backends.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi.h"

#include <strings.h>

#include <string>

namespace polling {
namespace {

constexpr int kLastBoard = 128;
constexpr uint32_t kBar = 1;
constexpr uint32_t kPollingBit = 2;

// The board's record, null for a board bound to none; the manager's absence throws.
const QorinDeviceRecord* recordOf(int board)
{
    return QorinBoardMgr::instance()->getBoard(board)->getDeviceRecord();
}

void* handleOf(int board)
{
    return QorinBoardMgr::instance()->getBoard(board)->getDeviceHandle();
}

// A counter owns two neighbouring registers: the one at first follows used, the other
// subCounterUsed. The caller must pass one of these two offsets, since anything but first is taken
// as the second.
bool usedPair(const QorinCounterChannelBlock& counter, uint32_t offset, uint32_t first)
{
    return offset == first ? counter.used != 0 : counter.subCounterUsed != 0;
}

} // namespace

int PollingBackendAvalon::setPollingEnabled(bool on)
{
    if (board_ > kLastBoard)
        return ERR_INVALID_BOARD_NO;
    void* handle = handleOf(board_);
    uint32_t value = 0;
    // Read before write keeps the other control bits: 0x5 becomes 0x7 when switched on and 0x5
    // again when switched off. After a failed read nothing is written.
    if (DevRegisterRead(handle, kBar, control_, &value) != ApiSuccess)
        return ERR_GET_VALUE;
    value = on ? value | kPollingBit : value & ~kPollingBit;
    return DevRegisterWrite(handle, kBar, control_, value) == ApiSuccess ? ERR_NONE : ERR_SET_VALUE;
}

bool PollingBackendAvalon::isPollingEnabled()
{
    if (board_ > kLastBoard)
        return false;
    uint32_t value = 0;
    // A failed read counts as switched off.
    return DevRegisterRead(handleOf(board_), kBar, control_, &value) == ApiSuccess && (value & kPollingBit) != 0;
}

bool PollingBackendCC::isValueRegisterUsed(uint32_t offset)
{
    // The limit is tested first, so a number above 128 is not looked up; like a board without a
    // record, it has no used registers.
    const QorinDeviceRecord* device = board() <= kLastBoard ? recordOf(board()) : nullptr;
    if (device == nullptr)
        return false;
    const QorinDeviceRecord& record = *device;
    // Two registers for each of counters 0 to 3. For 0xE0C the distance is 12, so the index is 1
    // and first is 0xE08, and counter 1's subCounterUsed decides.
    if (offset >= 0xE00 && offset < 0xE20 && offset % 4 == 0) {
        const uint32_t first = 0xE00 + (offset - 0xE00) / 8 * 8;
        return usedPair(record.m_counter_channels[(offset - 0xE00) / 8], offset, first);
    }
    if (offset == 0xE20 || offset == 0xE24)
        return usedPair(record.m_board_counters[0], offset, 0xE20);
    if (offset == 0xE28)
        return record.m_di_bus[0].enabled != 0;
    return false;
}

bool PollingBackendMulti::isValueRegisterUsed(uint32_t offset)
{
    const QorinDeviceRecord* device = board() <= kLastBoard ? recordOf(board()) : nullptr;
    if (device == nullptr)
        return false;
    const QorinDeviceRecord& record = *device;
    // One register for each AI channel. The division rounds down, so 0xE02 still belongs to
    // channel 0 and 0xE1C is channel 7.
    if (offset >= 0xE00 && offset < 0xE20)
        return record.m_ai_channels[(offset - 0xE00) / 4].Used != 0;
    if (offset == 0xE20 || offset == 0xE24)
        return usedPair(record.m_counter_channels[0], offset, 0xE20);
    if (offset == 0xE28 || offset == 0xE2C)
        return usedPair(record.m_counter_channels[1], offset, 0xE28);
    if (offset == 0xE30 || offset == 0xE34)
        return usedPair(record.m_board_counters[0], offset, 0xE30);
    return false;
}

} // namespace polling

std::shared_ptr<polling::IfPollingBackend> createPollingBackend(int board)
{
    if (board > polling::kLastBoard)
        return nullptr;
    const pugi::xml_node key =
        boardAccess().getBaseBoardSetup(board).child("Updater").child("PollingType");
    // A missing child gives an empty node whose own children are empty too, so this one test also
    // covers a setup without "Updater".
    if (!key)
        return nullptr;
    const std::string text = xpugi::getNodeText(key);
    if (::strcasecmp(text.c_str(), "Polling_73xx_MULTI") == 0)
        return std::make_shared<polling::PollingBackendMulti>(board);
    if (::strcasecmp(text.c_str(), "Polling_CC2") == 0)
        return std::make_shared<polling::PollingBackendCC>(board);
    return nullptr;
}
