#include "qorin_api/top_level_api/can/socket_can_impl_mock.h"

namespace can {

bool SocketCANImplMock::open()
{
    state_->open = true;
    return true;
}

bool SocketCANImplMock::close()
{
    if (state_->open) {
        state_->open = false;
        state_->started = false;
    }
    return true;
}

bool SocketCANImplMock::isChannelStarted(int32_t channel)
{
    const auto found = state_->channels.find(channel);
    return found != state_->channels.end() && found->second;
}

bool SocketCANImplMock::startChannel(int32_t channel)
{
    if (isChannelStarted(channel))
        return true;
    state_->channels[channel] = true;
    state_->started = true;
    return true;
}

bool SocketCANImplMock::stopChannel(int32_t channel)
{
    if (isChannelStarted(channel))
        state_->channels.erase(channel);
    return true;
}

} // namespace can
