#include "qorin_api/top_level_api/update_a_ref/aref_updaters.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/top_level_api/boards/board_plugins.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_a_ref/cal_pwm_points.h"
#include "qorin_api/units/scalar.h"
#include "xml_wrapper/xpugi.h"

#include <strings.h>

#include <algorithm>
#include <cmath>

namespace param_update_a_ref {
namespace {

struct KeyClass {
    const char* key;
    const char* className;
};

constexpr KeyClass kARefUpdaters[] = {
    {"ARefUpdate_DACC", "QorinDAcc"},
    {"ARefUpdate_DSTG", "QorinDStg"},
    {"ARefUpdate_51XX", "Qorin51xx"},
    {"ARefUpdate_7324_DLV", "Qorin7324Family"},
    {"ARefUpdate_73xx_MULTI", "QorinHSMulti"},
    {"ARefUpdate_73xx_POWER", "Qorin73xxPowerFamily"},
    {"ARefUpdate_TIRVO", "UpdateARef_TIRVO"},
    {"ARefUpdate_None", "ARefNone"},
};

constexpr unsigned kLastBoard = 128;
constexpr uint32_t kBar1 = 1;
constexpr uint32_t kCalPwmRegister = 0x140;
constexpr uint32_t kPwmMask = 0xFFFFF;
constexpr int32_t kVolt = 0x10000;
} // namespace

BaseEepromNode baseEepromNode(int board_no, std::string_view path)
{
    BaseEepromNode found {QorinBoardMgr::instance()->getBoard(board_no)->getBaseEepromXml(), {}};
    if (found.document != nullptr)
        found.node = xpugi::selectChildPath(found.document->document_element(), path);
    return found;
}

int getIntRefCalPoints(int board_no, CalPointMap& points)
{
    const BaseEepromNode method = baseEepromNode(board_no, "CalMethod/IntRef");
    const BaseEepromNode baseCal = baseEepromNode(board_no, "BaseCal/IntRef");
    if (!method.node || !baseCal.node)
        return ERR_INTERNAL_ERROR;
    return readCalPoints(method.node, baseCal.node, points);
}

int ARefNone::updateHardware(int board_no, int channel_no)
{
    QORIN_TRACE_SCOPE(4, " int board_no = {}, int channel_no = {},", board_no, channel_no);
    QORIN_LOG_DEBUG("Call");
    return channel_no != 0 ? static_cast<int>(ERR_AREF_CHANNEL_NOT_VALID) : 0;
}

int Qorin51xx::updateHardware(int board_no, int channel_no)
{
    QORIN_TRACE_SCOPE(4, " int board_no = {}, int channel_no = {},", board_no, channel_no);
    QORIN_LOG_DEBUG("Call");
    if (channel_no != 0)
        return ERR_AREF_CHANNEL_NOT_VALID;
    const QorinDeviceRecord* record = QorinBoardMgr::instance()->getBoard(board_no)->getDeviceRecord();
    if (record == nullptr)
        return ERR_INTERNAL_ERROR;
    const Scalar volts = Scalar {record->m_aref_channel.value, record->m_aref_channel.unit}.convertTo(kVolt);
    if (!volts.isValid())
        return ERR_INTERNAL_ERROR;
    CalPointMap points;
    if (const int read = getIntRefCalPoints(board_no, points); read > 0) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(read));
        return read;
    }
    const std::optional<uint32_t> word = interpolateCalPwmClamped(points, volts.value, kPwmMask);
    if (!word) {
        QORIN_LOG_DEBUG("Unable to interpolate CalPWM");
        return ERR_INTERNAL_ERROR;
    }
    return setCalPwm(board_no, static_cast<int>(*word));
}

int Qorin51xx::setCalPwm(int board_no, int value)
{
    const uint32_t old = BoardRegisterRead(board_no, kBar1, kCalPwmRegister);
    const uint32_t word = (static_cast<uint32_t>(value) & kPwmMask) | (old & ~kPwmMask);
    return BoardRegisterWrite(board_no, kBar1, kCalPwmRegister, word) ? 0 : static_cast<int>(ERR_SET_VALUE);
}

std::string arefUpdaterClassFor(const std::string& key)
{
    for (const KeyClass& row : kARefUpdaters)
        if (::strcasecmp(key.c_str(), row.key) == 0)
            return row.className;
    return {};
}

} // namespace param_update_a_ref

using namespace param_update_a_ref;

std::shared_ptr<IfUpdateARef> createARefUpdater(unsigned board)
{
    if (board > kLastBoard)
        return nullptr;
    const int boardNo = static_cast<int>(board);
    const std::string className = arefUpdaterClassFor(acq_clk::updaterSelection(boardNo, "ARefUpdateType"));
    if (className.empty())
        return nullptr;
    if (className == "ARefNone")
        return std::make_shared<ARefNone>();
    if (className == "Qorin51xx")
        return std::make_shared<Qorin51xx>();
    return board_plugins::makeStrategy(&board_plugins::BoardFamily::arefUpdaters, className, boardNo);
}
