/*
 * Resolves board and channel numbers to objects and EEPROM nodes, and reads numbers from node
 * texts. A lookup that finds nothing answers null, an empty node or false and logs nothing itself,
 * leaving the result code to the caller. The functions that take a board number go through
 * validBoard, so an unknown number ends there.
 */
#include "qorin_api/top_level_api/cal/cal_support.h"

#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/updaters/param_update/calc_oversampling.h"
#include "xml_wrapper/xpugi.h"

#include <boost/lexical_cast.hpp>

#include <cstdlib>

namespace cal::support {

int logged(int result)
{
    // Handing the result back lets callers log and return in one statement.
    QN_CMD_LOG_RESULT(result);
    return result;
}

QorinBoard* validBoard(int board)
{
    QorinBoardMgr* boards = QorinBoardMgr::instance();
    // The number is checked first, so getBoard is asked only for boards the manager holds.
    return boards->isValidBoard(board) ? boards->getBoard(board) : nullptr;
}

tagBOARD_AI_CHANNEL_PROP* aiChannel(int board, int channel)
{
    const QorinBoard* b = validBoard(board);
    QorinDeviceRecord* record = b != nullptr ? b->getDeviceRecord() : nullptr;
    // The channel is checked here because the index below is not.
    if (record == nullptr || channel < 0 || channel >= kAiChannelBlocks)
        return nullptr;
    return &record->m_ai_channels[static_cast<size_t>(channel)];
}

pugi::xml_node baseEepromRoot(const QorinBoard& board)
{
    const auto document = board.getBaseEepromXml();
    return document != nullptr ? document->document_element() : pugi::xml_node();
}

pugi::xml_node calMethodNode(int board, int channel)
{
    const QorinBoard* b = validBoard(board);
    const auto backends = b != nullptr ? b->getBackends() : nullptr;
    const auto access = backends != nullptr ? backends->getCalAccess() : nullptr;
    if (access == nullptr)
        return {};
    // b cannot be null here: without a board there is no access, and the function has already
    // returned.
    const pugi::xml_node root = baseEepromRoot(*b);
    return root ? access->getCalMethodNode(channel, root) : pugi::xml_node();
}

bool sampleRates(int board, double* boardRate, double* adcRate)
{
    const QorinBoard* b = validBoard(board);
    // The device record is checked before the entry is asked for.
    const QorinSampleRateEntry* entry =
        b != nullptr && b->getDeviceRecord() != nullptr ? b->getSampleRateEntry(0) : nullptr;
    if (entry == nullptr)
        return false;
    *boardRate = entry->rate.load();
    int32_t factor = 1;
    // The factor is required by the call but dropped. When the step fails, boardRate has already
    // been written, so both rates count only with true.
    return calcOversamplingRate(static_cast<uint32_t>(board), adcRate, &factor, *boardRate) == 0;
}

bool wholeNumber(const std::string& text, double& value)
{
    // The whole text must convert: "12 V" fails here, while leadingNumber reads 12 from it.
    return boost::conversion::try_lexical_convert(text, value);
}

double leadingNumber(const pugi::xml_node& node)
{
    // Text without a number cannot be told from a real 0.
    return std::strtod(xpugi::getNodeText(node).c_str(), nullptr);
}

double leadingNumber(const pugi::xml_attribute& attribute)
{
    return std::strtod(xpugi::getAttributeText(attribute).c_str(), nullptr);
}

} // namespace cal::support
