/*
 * Connects IfCheckServices to the library and holds the pointer through which the checks reach it.
 * A check calls checkServices() and gets either the built-in LibraryCheckServices or whatever
 * setCheckServices() installed last. Apart from transceiverInfo, the built-in methods are thin
 * forwards that hand arguments and results straight on.
 */
#include "qorin_api/top_level_api/hwtest/src/check_services.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/can_records.h"
#include "qorin_api/top_level_api/chips/bus_api/api_main_can.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/units/configurable_sleep.h"

namespace hwtest {
namespace {

class LibraryCheckServices final : public IfCheckServices {
public:
    int getInt(int board, int command, int* value) override { return InternalGetParam_i32(board, command, value); }
    // The last argument is fixed to true; callers of the interface have no way to vary it.
    int setInt(int board, int command, int value) override { return InternalSetParam_i32(board, command, value, true); }
    int getPointer(int board, int command, void** value) override { return InternalGetParam_Ptr(board, command, value); }
    int setText(const std::string& target, const std::string& item, const std::string& value) override
    {
        return InternalSetParamStruct_str(target, item, value);
    }
    int getText(const std::string& target, const std::string& item, std::string& value) override
    {
        return InternalGetParamStruct_str(target, item, value);
    }

    int openCAN(int board) override { return InternalOpenCAN(board); }
    int closeCAN(int board) override { return InternalCloseCAN(board); }
    int startCAN(int board, int channel) override { return InternalStartCAN(board, channel); }
    int stopCAN(int board, int channel) override { return InternalStopCAN(board, channel); }
    int writeCAN(int board, BOARD_CAN_FRAME* frames, int count, int* sent) override
    {
        return InternalWriteCAN(board, frames, count, sent);
    }
    int readCAN(int board, BOARD_CAN_FRAME* frames, int maxCount, int* count) override
    {
        return InternalReadCAN(board, frames, maxCount, count);
    }
    std::string transceiverInfo(int board, int channel) override
    {
        QorinBoard* record = QorinBoardMgr::instance()->getBoard(board);
        std::string text;
        // An unknown board and a failed query both end in an empty text, and anything filled in
        // before the failure is dropped, so the caller cannot tell the two apart.
        if (record == nullptr || record->getCANBackend()->getTransceiverInfo(channel, &text) != 0)
            return {};
        return text;
    }

    int selectI2CChannel(int board, uint32_t word) override { return I2C_SetChnClkSource(board, word); }
    int getPCA9535InputPort(int board, int device, uint32_t word, uint16_t* data) override
    {
        return GetPCA9535InputPort(board, device, word, data);
    }
    int setPCA9535OutputPort(int board, int device, uint32_t word, int data) override
    {
        return SetPCA9535OutputPort(board, device, word, data);
    }
    int i2cWriteStartNoStop(int board, int data) override { return KaloI2C_WriteStartNoStop(board, data); }
    int i2cWriteNoStartStop(int board, int data) override { return KaloI2C_WriteNoStartStop(board, data); }

    void sleepMs(uint32_t milliseconds) override { configurableSleep(milliseconds); }
    // The steady clock keeps the difference between two readings free of changes to the system
    // time.
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
};

LibraryCheckServices libraryServices;
// Never null: it starts at the built-in object, and setCheckServices turns nullptr into that same
// object, so checkServices() can dereference it without a test.
IfCheckServices* installed = &libraryServices;

} // namespace

IfCheckServices& checkServices()
{
    return *installed;
}

// The installed object is not owned and must live until it is replaced. Passing the returned
// pointer back restores the earlier services, so installations can nest. No lock guards the
// pointer: swap it only while no check is running on another thread.
IfCheckServices* setCheckServices(IfCheckServices* services)
{
    IfCheckServices* previous = installed;
    installed = services != nullptr ? services : &libraryServices;
    return previous;
}

} // namespace hwtest
