#include "qorin_api/top_level_api/services/cmd_functions/board_state_commands.h"

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/parameters/acq/acq_state.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_hooks.h"
#include "qorin_api/top_level_api/services/firmware/firmware_update.h"
#include "xml_wrapper/xpugi_document.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kApiStateUnknown = 0xFFFF;
constexpr int kMinPollTimeMs = 10;
constexpr int kMaxPollTimeMs = 1000;
constexpr int kMaxBusFaultChannels = 32;
constexpr int kFreqOutExtTrig0Code = 54;
constexpr int kFreqOutExtTrig0Entry = 209;
constexpr int kFreqOutExtTrig1Entry = 210;

} // namespace

int CmdGetAcqState(int nBoardNo, int* pVal)
{
    if (pVal == nullptr)
        return ERR_PARAM_INVALID;
    const int state = GetAcqState(nBoardNo);
    *pVal = state == 0 || state == 1 || state == 3 ? state : kApiStateUnknown;
    return 0;
}

int CmdSetFwWriteProtect(int nBoardNo, int nVal)
{
    if (static_cast<unsigned>(nVal) > 1)
        return ERR_PARAM_INVALID;
    return SetFirmwareWriteProtect(nBoardNo, nVal);
}

int CmdGetFwWriteProtect(int nBoardNo, int* pVal)
{
    uint8_t isProtected = 0;
    const int result = GetFirmwareWriteProtect(nBoardNo, &isProtected);
    if (pVal != nullptr)
        *pVal = isProtected;
    return result;
}

int CmdSetAsyncPollingTime(int nBoardNo, int nVal)
{
    if (nVal < kMinPollTimeMs || nVal > kMaxPollTimeMs)
        return ERR_INVALID_VALUE;
    return qorin::cmd::boardOf(nBoardNo)->getCANBackendIf()->setPollTime(nVal);
}

int CmdIsBusFaultAll(int nBoardNo, int* pVal)
{
    if (pVal == nullptr)
        return ERR_PARAM_INVALID;
    const auto backend = qorin::cmd::boardOf(nBoardNo)->getCANBackendIf();
    if (!backend->isOpen())
        return ERR_CAN_NOT_OPEN;
    if (!backend->supportsBusFaultState())
        return ERR_FUNCTION_NOT_VALID_FOR_BOARD;
    const QorinDeviceRecord* record = qorin::cmd::recordOf(nBoardNo);
    const int channels = std::min(record != nullptr ? record->m_channel_counts.canfd : 0, kMaxBusFaultChannels);
    uint32_t mask = 0;
    for (int channel = 0; channel < channels; ++channel)
        if (backend->isBusFault(channel))
            mask |= 1U << channel;
    *pVal = static_cast<int>(mask);
    return 0;
}

int CmdWritePeripheralEeprom(int nBoardNo, int nVal)
{
    QorinBoard* board = qorin::cmd::boardOf(nBoardNo);
    if (!board->hasPeripheralDevices())
        return 0;
    const std::vector<PeripheralDevice> devices = board->getPeripheralDevices();
    if (nVal < 0 || static_cast<size_t>(nVal) >= devices.size())
        return 0;
    const auto backends = board->getBackends();
    const auto box = backends != nullptr ? backends->getKM43DAccess() : nullptr;
    if (box == nullptr || !box->isPresent())
        return 0;
    // A device without a document has nothing to write; an empty text would wipe the box.
    const XmlDocumentPtr document = devices[static_cast<size_t>(nVal)].getEEPromDoc();
    if (document == nullptr)
        return 0;
    return box->setDeviceXML(xpugi::toString(*document, false)) ? 0 : ERROR_EEPROM_WRITE_FAILED;
}

int CmdUpdateParamFreqOutExtTrig(int nBoardNo, int nCommandId)
{
    const int entry = nCommandId == kFreqOutExtTrig0Code ? kFreqOutExtTrig0Entry : kFreqOutExtTrig1Entry;
    return qorin::acqRegisterUpdate().updateRegisterEntry(nBoardNo, entry);
}
