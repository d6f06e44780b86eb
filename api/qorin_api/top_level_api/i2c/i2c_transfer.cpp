/*
 * Supplies the parts of the attempt loop that need no template: the bus lock, the log lines and
 * the composite steps. Log lines go through the caller's trace scope, so they carry the driver's
 * location rather than this one.
 */
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/i2c_bus_lock.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace i2c_transfer {
namespace {

// A line of the calling driver: its trace text in front, its source location.
void writeLine(uni::log::TraceScopeBase& scope, int statementLevel, uni::log::RecordLevel recordLevel,
               std::string_view text)
{
    if (uni::log::passesGate(statementLevel))
        uni::log::devLogger()->write(recordLevel, scope.where(), scope.decorate(text));
}

} // namespace

BusHold::BusHold(int board)
{
    // Otherwise lock_ owns nothing and its destructor releases nothing.
    if (isDeviceTableIndex(board))
        lock_ = std::unique_lock(i2cBusLock(board));
}

void logResultCode(uni::log::TraceScopeBase& scope, int32_t code)
{
    if (code < 0)
        writeLine(scope, 6, uni::log::RecordLevel::warn, LookupErrorConstantText(code));
    else if (code > 0)
        writeLine(scope, 7, uni::log::RecordLevel::err, LookupErrorConstantText(code));
}

void logRetrySuccess(uni::log::TraceScopeBase& scope, const char* okText, int count)
{
    // Tested here as well as in writeLine, so the text is not built when the level is off.
    if (uni::log::passesGate(4))
        writeLine(scope, 4, uni::log::RecordLevel::debug, okText + std::to_string(count));
}

Steps& Steps::frame(std::initializer_list<uint32_t> bytes, bool endWithStop)
{
    // Needs at least one byte, as an empty list would wrap to a huge index. A single byte is sent
    // as a start and gets no stop.
    const size_t last = bytes.size() - 1;
    size_t i = 0;
    for (const uint32_t value : bytes) {
        // {0x90, 0x40, 0x60, 0x80} becomes start 0x90, bytes 0x40 and 0x60, stop 0x80.
        if (i == 0)
            start(value);
        else if (i == last && endWithStop)
            stop(value);
        else
            byte(value);
        ++i;
    }
    return *this;
}

Steps& Steps::readByte(uint8_t* out, bool withStop)
{
    return run([&] {
        // The byte functions fill an int; it is narrowed and handed on only after a success.
        int value = 0;
        const int result = withStop ? KaloI2C_ReadNoStartStop(board_, &value) : KaloI2C_ReadNoStartNoStop(board_, &value);
        if (result == 0 && out != nullptr)
            *out = static_cast<uint8_t>(value);
        return result;
    });
}

} // namespace i2c_transfer
