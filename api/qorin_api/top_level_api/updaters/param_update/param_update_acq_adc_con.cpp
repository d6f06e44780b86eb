#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/updaters/param_update/param_update_acq.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"
#include "qorin_api/units/unit_table.h"

#include <algorithm>
#include <cmath>

namespace adc_control_detail {

constexpr uint32_t kAdcBar = 1;
constexpr uint32_t kAdcControl = 0x7C;
constexpr uint32_t kStartCounter = 0x80;
constexpr uint32_t kStartDelay = 0x84;
constexpr uint32_t kExtInputFilters = 0x40B4;
constexpr uint32_t kSourceExtClk = 48;
constexpr uint32_t kSourceExtTrg = 49;
constexpr float kNotUsedFloat = static_cast<float>(kParamNotUsed);
constexpr uint32_t kBit20 = 1U << 20;

QorinBoard* adcBoardOf(int32_t nBoardNo)
{
    return QorinBoardMgr::instance()->getBoard(nBoardNo);
}

bool isExternalAcqClock(const QorinDeviceRecord& record)
{
    const uint32_t source = record.m_acq.SigRoute[kSigRouteAcqClk].Source;
    return source == kSourceExtClk || source == kSourceExtTrg;
}

int getAdcConMS(uint32_t* word, const BOARD_ACQUISITION_PROP& prop)
{
    QORIN_TRACE_SCOPE(4, "");
    switch (prop.OperationMode) {
    case 1:
    case 3: *word |= 1U << 12; return ERR_NONE;
    case 0: *word &= ~(1U << 12); return ERR_NONE;
    default: QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR); return ERR_INTERNAL_ERROR;
    }
}

void getAdcConSyncMode(uint32_t* word, const BOARD_ACQUISITION_PROP& prop)
{
    if (prop.StartCondition == 1)
        *word |= 1U << 6;
    else if (prop.StartCondition == 2)
        *word |= 1U << 7;
}

// The board-type part of bit 20; boards of the 73XX power family keep it clear.
int applyOutputModeBits(uint32_t* word, int32_t nBoardNo, const QorinBoard& board, const QorinDeviceRecord& record)
{
    switch (board.getBoardType()) {
    case TAT_7324_DLV:
        if (record.m_channel_counts.ai == 32)
            *word |= kBit20;
        return ERR_NONE;
    case TAT_73XX_MULTI:
    case TAT_PELTRA:
    case TAT_73XX_ACC: return getAdcConMode4_8Channels(word, nBoardNo);
    case TAT_73XX_POWER:
    case TAT_47XX_AO:
    case TAT_73XX_SUB:
    case TAT_86XX_LV_ACC: return ERR_NONE;
    default:
        if (record.m_sample_rates[0].resolution == 16)
            *word |= kBit20;
        return ERR_NONE;
    }
}

// Steps of the StartDelay property's resolution, rounded up; 0 for a delay without a unit.
int startDelaySteps(QorinBoard& board, const Scalar& delay, uint32_t* steps)
{
    *steps = 0;
    if (!delay.isValid())
        return ERR_NONE;
    Prop::Property* property = prop_util::getAcqProperty(board.getProperties(), acqprop::StartDelay);
    if (property == nullptr)
        return ERR_INTERNAL_ERROR;
    const ValueVariant* unit = prop_util::getAttribute(property, "Unit");
    const ValueVariant* resolution = prop_util::getAttribute(property, "Resolution");
    if (unit == nullptr || resolution == nullptr)
        return ERR_INTERNAL_ERROR;
    const Scalar converted = delay.convertTo(unitCodeFromName(unit->toString()));
    const float quotient = std::ceil(converted.value / resolution->getF());
    // The field holds 16 bits; a delay it cannot hold (or no number at all) is not wrapped
    // into a short one.
    if (!(quotient >= 0.0F))
        return ERR_INTERNAL_ERROR;
    *steps = static_cast<uint32_t>(std::min(quotient, 65535.0F));
    return ERR_NONE;
}

int setStartDelay(int32_t boardno, QorinBoard& board, const Scalar& delay)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", boardno);
    uint32_t steps = 0;
    int result = startDelaySteps(board, delay, &steps);
    uint32_t read = 0;
    if (result == ERR_NONE && board.registerRead(kAdcBar, kStartDelay, &read) != ERR_NONE)
        result = ERR_INTERNAL_ERROR;
    if (result == ERR_NONE && board.registerWrite(kAdcBar, kStartDelay, (steps << 16) | (read & 0xFFFFU)) != ERR_NONE)
        result = ERR_INTERNAL_ERROR;
    QN_CMD_LOG_RESULT(result);
    return result;
}

bool filterCode(float setting, uint32_t* code)
{
    for (const ExtInputFilterCode& entry : ExtInputFilterCodeMap()) {
        if (entry.setting == setting) {
            *code = entry.code;
            return true;
        }
    }
    return false;
}

} // namespace adc_control_detail

using namespace adc_control_detail;

const std::vector<ExtInputFilterCode>& ExtInputFilterCodeMap()
{
    static const std::vector<ExtInputFilterCode> map = {
        {static_cast<float>(0x7FFFF200), 0}, {0.1F, 1}, {0.2F, 2}, {0.5F, 3},
        {1.0F, 4},  {5.0F, 5}, {10.0F, 6}, {100.0F, 7},
    };
    return map;
}

int getAdcConMode4_8Channels(uint32_t* word, int32_t board)
{
    QORIN_TRACE_SCOPE(4, "");
    const QorinDeviceRecord* record = adcBoardOf(board)->getDeviceRecord();
    const int32_t channels = record != nullptr ? record->m_channel_counts.ai : 0;
    if (channels == 4)
        *word &= ~kBit20;
    else if (channels == 8)
        *word |= kBit20;
    else
        return ERR_INTERNAL_ERROR;
    return ERR_NONE;
}

int ParamUpdateAcqAdcCon(int32_t nBoardNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    QORIN_LOG_FUNC_CALL();
    QorinBoard* board = adcBoardOf(nBoardNo);
    const QorinDeviceRecord* record = board->getDeviceRecord();
    if (record == nullptr)
        return ERR_INTERNAL_ERROR;
    const BOARD_ACQUISITION_PROP& prop = record->m_acq.AcqProp;
    const bool external = isExternalAcqClock(*record);
    uint32_t word = 1;
    int result = getAdcConMS(&word, prop);
    QN_CMD_LOG_RESULT(result);
    getAdcConSyncMode(&word, prop);
    if (external)
        word |= 1U << 16;
    if (external || (prop.OperationMode == 0 && prop.ExtClk != 0))
        word |= 1U << 17;
    if (external && board->getBoardType() == TAT_7324_DLV)
        word |= 1U << 11;
    if (record->m_channel_counts.ai != 0) {
        const int typed = applyOutputModeBits(&word, nBoardNo, *board, *record);
        QN_CMD_LOG_RESULT(typed);
        result = combineResult(result, typed);
    }
    if (prop.StartDelay.value != kNotUsedFloat && !external) {
        if (const int delay = setStartDelay(nBoardNo, *board, prop.StartDelay); delay != ERR_NONE) {
            QN_CMD_LOG_RESULT(delay);
            return delay;
        }
    }
    QORIN_LOG_DEBUG(" uint32 dwRegVal = 0x{:08X},", word);
    const auto backends = board->getBackends();
    const auto clockPath = backends != nullptr ? backends->getAcqClkPath() : nullptr;
    if (clockPath == nullptr) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    const uint32_t owned = clockPath->getAdcConModeMask();
    uint32_t read = 0;
    // The clock path's bits must survive: without the word as it is, nothing is written.
    if (board->registerRead(kAdcBar, kAdcControl, &read) != ERR_NONE ||
        board->registerWrite(kAdcBar, kAdcControl, (owned & read) | (word & ~owned)) != ERR_NONE) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    return result;
}

int ParamUpdateAcqStartCount(int32_t nBoardNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    QORIN_LOG_FUNC_CALL();
    if (static_cast<uint32_t>(nBoardNo) > 128)
        return ERR_BOARD_NOT_FOUND;
    QorinBoard* board = adcBoardOf(nBoardNo);
    const QorinDeviceRecord* record = board->getDeviceRecord();
    if (record == nullptr)
        return ERR_INTERNAL_ERROR;
    uint32_t count = record->m_acq.AcqProp.StartCounter;
    if (const uint32_t skipper = record->m_sample_rates[0].factor; skipper != 0)
        count *= skipper;
    if (board->registerWrite(kAdcBar, kStartCounter, count != 0 ? count - 1 : 0) != ERR_NONE) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    return ERR_NONE;
}

int updateExtInputFilters(int32_t board)
{
    QORIN_TRACE_SCOPE(4, " int board = {},", board);
    QorinBoard* qorinBoard = adcBoardOf(board);
    const QorinDeviceRecord* record = qorinBoard->getDeviceRecord();
    if (record == nullptr)
        return ERR_INTERNAL_ERROR;
    const BOARD_ACQUISITION_PROP& prop = record->m_acq.AcqProp;
    if (prop.FilterExtClk == kNotUsedFloat || prop.FilterExtTrg == kNotUsedFloat)
        return ERR_NONE;
    uint32_t clockCode = 0;
    uint32_t triggerCode = 0;
    if (!filterCode(prop.FilterExtClk, &clockCode) || !filterCode(prop.FilterExtTrg, &triggerCode)) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    uint32_t value = 0;
    int result = qorinBoard->registerRead(kAdcBar, kExtInputFilters, &value);
    if (result == ERR_NONE)
        result = qorinBoard->registerWrite(kAdcBar, kExtInputFilters, (value & ~0xFFU) | (triggerCode << 4) | clockCode);
    QN_CMD_LOG_RESULT(result);
    return result;
}
