/*
 * Brings a board up when it is opened: the port expander and the board's own sequence once per
 * board object, then the steps repeated on each open. After the board number has been checked, a
 * failed step does not stop the ones after it; their codes are merged into one result. Hardware
 * access goes through the table from initSteps(), and the order matters, since I2C channel 10 has
 * to be selected before a chip on it is addressed.
 */
#include "qorin_api/top_level_api/init/board_init.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/init/init_folds.h"
#include "qorin_api/top_level_api/init/init_steps.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <pugixml.hpp>
#include <strings.h>

#include <sstream>

using board_init::combined;

namespace {

constexpr int kBoardPortExpander = 4;
// The 8-bit form of the I2C address: 0x49 shifted left by one, with the read/write bit 0.
constexpr int kLM73Address = 0x92;

// The boards whose channel 10 carries no port expander.
bool withoutBoardPortExpander(QorinBoardType type)
{
    // A board type that is not listed here gets its expander programmed, so a new board without
    // one must be added.
    return type == TAT_CTRL || type == TAT_CTRL_V2 || type == TAT_CTRL_V2A || type == TAT_PELTRA ||
           type == TAT_86XX_LV_ACC;
}

} // namespace

namespace BoardInit {

int32_t initBoardHighLevel(int nBoardNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    QORIN_LOG_FUNC_CALL();
    QorinBoard* board = qorin::cmd::boardOf(nBoardNo);
    // Only a positive code ends the open here; the board pointer is not used before this check.
    if (const int32_t available = CheckBoardNoAvailable(nBoardNo); available > 0) {
        QN_CMD_LOG_RESULT(available);
        return available;
    }
    board_init::IfInitSteps& steps = board_init::initSteps();
    int32_t result = combined(qorinTraceScope, 0, board->runInitOnce([board] {
        // Apart, not as two arguments of one call: the sequence runs on the port expander the
        // generic step sets up, and a compiler may evaluate arguments in either order.
        const int32_t generic = initGenericQorinLowLevel(board->getBoardNo());
        // The sequence runs even if the generic step failed, and both codes enter the result.
        return combineResult(generic, board->runInitSequence());
    }));
    const QorinChannelCounts& counts = board->getDeviceRecord()->m_channel_counts;
    // The CAN count is passed on even when it is 0, while the UART backend is selected only if
    // there are UART channels.
    result = combined(qorinTraceScope, result, steps.setCanChannelCount(nBoardNo, counts.can));
    if (counts.uart != 0)
        result = combined(qorinTraceScope, result, steps.selectUartBackend(nBoardNo));
    // Contributes no code to the result and runs even after failed steps.
    board->createAcqBuffers();
    return combined(qorinTraceScope, result, initBoardRamPartition(nBoardNo));
}

} // namespace BoardInit

int32_t initGenericQorinLowLevel(int nBoardNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    QORIN_LOG_FUNC_CALL();
    if (withoutBoardPortExpander(qorin::cmd::boardOf(nBoardNo)->getBoardType()))
        return 0;
    board_init::IfInitSteps& steps = board_init::initSteps();
    // The expander sits behind channel 10, so the selection comes first. The last step then sets
    // its eight pins with 0xFF.
    int32_t result = combined(qorinTraceScope, 0, steps.selectI2CChannel(nBoardNo, board_init::kBoardChannel10));
    result = combined(qorinTraceScope, result, steps.initPCA9554(nBoardNo, kBoardPortExpander, board_init::kBoardChannel10, 0x00, 0x00));
    return combined(qorinTraceScope, result, steps.setPCA9554(nBoardNo, kBoardPortExpander, board_init::kBoardChannel10, 1, 0xFF));
}

int32_t initDisableLM73AlertPin(int boardno)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {},", boardno);
    QORIN_LOG_FUNC_CALL();
    board_init::IfInitSteps& steps = board_init::initSteps();
    const int32_t result = combined(qorinTraceScope, 0, steps.selectI2CChannel(boardno, board_init::kBoardChannel10));
    // Attempted even if the channel selection failed; the merged result still reports that.
    return combined(qorinTraceScope, result, steps.writeReg8(boardno, kLM73Address, 1, 0x50));
}

int32_t initBoardRamPartition(int nBoardNo)
{
    const pugi::xml_document* doc = qorin::cmd::boardOf(nBoardNo)->getPropertyDoc();
    if (doc == nullptr)
        return 0;
    // Without a match this is a null node with no children, so the loop does not run and the
    // result is 0.
    const pugi::xml_node partition =
        doc->select_node("//AcquisitionProperties/AcqProp/BoardRamPartition").node();
    int32_t result = 0;
    for (const pugi::xml_node fifo : partition.children()) {
        // pugixml returns null objects for what is missing, so an absent BufferAddress shows up
        // below as a missing Start and End.
        const pugi::xml_attribute fpga = fifo.attribute("FPGAIndex");
        const pugi::xml_node address = fifo.child("BufferAddress");
        const pugi::xml_attribute startText = address.attribute("Start");
        const pugi::xml_attribute endText = address.attribute("End");
        // An incomplete entry is skipped without an error. The element name is compared ignoring
        // case, the attribute names are not.
        if (strcasecmp(fifo.name(), "BoardRamFifo") != 0 || !fpga || !startText || !endText)
            continue;
        uint32_t start = 0;
        uint32_t end = 0;
        const bool startRead = parseHexU32(startText.value(), &start, 0);
        const bool endRead = parseHexU32(endText.value(), &end, 0);
        if (!startRead || !endRead)
            continue;
        // A refused region is reported as ERR_INVALID_IOCTL whatever code the step gave, and the
        // remaining regions are still programmed.
        if (board_init::initSteps().setRamPartition(nBoardNo, static_cast<int>(fpga.as_uint()), start, end) != ApiSuccess)
            result = combineResult(result, ERR_INVALID_IOCTL);
    }
    return result;
}

bool parseHexU32(const char* text, uint32_t* out, uint32_t fallback)
{
    // A failed extraction may overwrite value, so the choice of fallback rests on the stream
    // state. "0x1F rest" gives 31; "100000000" needs 33 bits and gives the fallback. out is
    // written in both cases and must not be null.
    uint32_t value = 0;
    bool read = false;
    if (text != nullptr) {
        std::istringstream stream(text);
        stream >> std::hex >> value;
        read = !stream.fail();
    }
    *out = read ? value : fallback;
    return read;
}
