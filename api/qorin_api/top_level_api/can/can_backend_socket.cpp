#include "qorin_api/top_level_api/can/can_backend_socket.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/device_table.h"

#include <optional>

namespace can {

namespace proxy = can_socket_utils_proxy;

namespace {

constexpr uint64_t kNanosecondsPerSecond = 1000000000;

// The kernel's limits in the form the bit-timing search takes: TSeg1 is the phase segment
// range, with no propagation segment of its own.
qorin_can_fd::BitTimingLimits searchLimits(const proxy::SocketCanBitTimingConst& limits)
{
    return {limits.tseg1_min, limits.tseg1_max, limits.tseg2_min, limits.tseg2_max, 0, 0,
            limits.sjw_max,   limits.brp_min,   limits.brp_max,   limits.brp_inc};
}

const QorinCanFdChannelProps* channelProps(const QorinDeviceRecord* record, int channel)
{
    if (record == nullptr || channel < 0 || static_cast<size_t>(channel) >= record->m_canfd_channels.size())
        return nullptr;
    return &record->m_canfd_channels[static_cast<size_t>(channel)];
}

} // namespace

CANBackendSocket::CANBackendSocket(int board, std::shared_ptr<IfSocketCANImpl> access, RecordLink record)
    : board_(board), access_(std::move(access)), record_(std::move(record))
{
    const proxy::SocketUtilProxy proxy = link();
    const std::string name = proxy::interfaceName(0);
    proxy::SocketCanBitTimingConst nominal {};
    proxy::SocketCanBitTimingConst data {};
    proxy::getBitTimingConst(proxy, name, &nominal);
    proxy::getDataBitTimingConst(proxy, name, &data);
    proxy::getClock(proxy, name, &clock_);
    limits_ = {searchLimits(nominal), searchLimits(data)};
}

proxy::SocketUtilProxy CANBackendSocket::link() const
{
    return proxy::SocketUtilProxy::forBoard(board_);
}

bool CANBackendSocket::isChannelUsed(int channel)
{
    const QorinCanFdChannelProps* props = channelProps(record_(), channel);
    return props != nullptr && props->used != 0;
}

bool CANBackendSocket::isLoopbackEnabled(int channel)
{
    const QorinCanFdChannelProps* props = channelProps(record_(), channel);
    return props != nullptr && props->loopback == 1;
}

std::shared_ptr<CanBitTimingEntry> CANBackendSocket::getAchievableBaudRate(uint32_t rate, int phase, int)
{
    const std::optional<uint32_t> reached = qorin_can_fd::findAchievableBitRate(limits_, clock_, rate, phase);
    if (!reached)
        return nullptr;
    return std::make_shared<CanBitTimingEntry>(CanBitTimingEntry {*reached});
}

std::vector<CANBitTimingRecord> CANBackendSocket::getBitTimingCandidates(int phase, uint32_t rate, int, float from,
                                                                         float to, float step)
{
    return candidateMemo_.candidates(limits_, clock_, phase, rate, from, to, step);
}

// The time quantum in whole nanoseconds stands for the prescaler: the kernel takes either a
// bit rate or a quantum and derives the prescaler from the quantum itself.
proxy::SocketCanBitTiming CANBackendSocket::kernelTiming(uint32_t tseg1, uint32_t tseg2, uint32_t sjw,
                                                         uint32_t prescaler) const
{
    proxy::SocketCanBitTiming timing {};
    if (clock_ != 0)
        timing.tq = static_cast<uint32_t>((prescaler * kNanosecondsPerSecond + clock_ / 2) / clock_);
    timing.prop_seg = tseg1 / 2;
    timing.phase_seg1 = tseg1 - tseg1 / 2;
    timing.phase_seg2 = tseg2;
    timing.sjw = sjw;
    timing.brp = prescaler;
    return timing;
}

int CANBackendSocket::setChannelProperty(int channel, const tagBOARD_CAN_FD_PARAM& param)
{
    QORIN_TRACE_SCOPE(3, " int chn = {}, tagBOARD_CAN_FD_PARAM prop = {{...}},", channel);
    const proxy::SocketUtilProxy proxy = link();
    const std::string name = proxy::interfaceName(channel);
    proxy::setLinkState(proxy, name, proxy::kLinkDown);
    const proxy::SocketCanBitTiming nominal =
        kernelTiming(param.nominalTSeg1, param.nominalTSeg2, param.nominalSjw, param.nominalPrescaler);
    const proxy::SocketCanBitTiming data =
        kernelTiming(param.dataTSeg1, param.dataTSeg2, param.dataSjw, param.dataPrescaler);
    if (proxy::setBitTimings(proxy, name, nominal, data) < 0 || proxy::setLoopback(proxy, name, param.loopback != 0) < 0 ||
        proxy::setListenOnly(proxy, name, param.listenOnly != 0) < 0 ||
        proxy::setOneShot(proxy, name, param.writeFrameRetransmit == 0) < 0) {
        QORIN_LOG_ERROR("Configuring {} failed; the link stays down", name);
        return ERR_INTERNAL_ERROR;
    }
    if (isChannelStarted(channel))
        proxy::setLinkState(proxy, name, proxy::kLinkUp);
    return 0;
}

int CANBackendSocket::writeFramesEx(const BOARD_CAN_FD_FRAME* frames, int count, int* sent)
{
    if (!isStarted())
        return ERR_CAN_NOT_STARTED;
    int result = 0;
    int written = 0;
    for (; written < count; ++written) {
        result = access_->writeFrame(&frames[written]);
        if (result != 0)
            break;
    }
    *sent = written;
    return result;
}

std::map<int, std::vector<CANBitTimingRecord>>* CANBackendSocket::lists(int phase)
{
    if (phase == 0)
        return &nominalLists_;
    return phase == 1 ? &dataLists_ : nullptr;
}

int CANBackendSocket::getBitTimingList(int phase, int channel, std::vector<CANBitTimingRecord>* list)
{
    auto* table = lists(phase);
    if (table == nullptr)
        return ERR_INTERNAL_ERROR;
    *list = (*table)[channel];
    return 0;
}

int CANBackendSocket::setBitTimingList(int phase, int channel, const std::vector<CANBitTimingRecord>& list)
{
    auto* table = lists(phase);
    if (table == nullptr)
        return ERR_INTERNAL_ERROR;
    (*table)[channel] = list;
    return 0;
}

} // namespace can
