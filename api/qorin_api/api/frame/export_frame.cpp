#include "qorin_api/api/frame/export_frame.h"

#include "qorin_api/api/frame/lock_gate.h"

#include <cstring>
#include <stdexcept>

namespace qorin::frame {

// Each asks whether the line is due before it takes the start time, which a call that
// started unlogged reads only then.
int ResultLine::write(int result, int value) const
{
    if (uni::log::isCommandResultLogged(result))
        uni::log::LogCommandResult(result, startMs(), label_, boardNo_, commandId_, value, nullptr, nullptr, nullptr);
    return result;
}

int ResultLine::writeText(int result, const char* target, const char* item, const char* valueText) const
{
    if (uni::log::isCommandResultLogged(result))
        uni::log::LogCommandResult(result, startMs(), label_, boardNo_, 0, 0, target, item, valueText);
    return result;
}

int ResultLine::writeBufferText(int result, const char* target, const char* item, const char* buffer,
                                uint32_t size) const
{
    if (!uni::log::isCommandResultLogged(result))
        return result;
    return writeText(result, target, item, bufferText(buffer, size).c_str());
}

std::string textArgument(const char* text)
{
    if (text == nullptr)
        throw std::invalid_argument("null text argument");
    return text;
}

std::string bufferText(const char* buffer, uint32_t size)
{
    if (buffer == nullptr)
        return {};
    return std::string(buffer, ::strnlen(buffer, size));
}

GatedApiLock::GatedApiLock(int boardNo, int commandId)
    : use_(commandLocking(commandId) == CommandLocking::unlocked ? WhileChanging::refuse : WhileChanging::wait),
      held_(use_.admitted() && apiCommandNeedsLock(boardNo, commandId))
{
    if (!held_)
        return;
    apiMutex().lock();
    clientDocumentsMayChange();
}

GatedApiLock::~GatedApiLock()
{
    if (!held_)
        return;
    clientDocumentsMayChange();
    apiMutex().unlock();
}

} // namespace qorin::frame
