/*
 * Opens and closes devices and carries register, reset, version and I2C calls to the backend that
 * deviceBackendFor() picks for the handle. Most calls open a trace scope and return the backend's
 * status. The byte forms of the register calls are built on the word forms and so share their
 * tracing. The I2C calls first translate their start and stop flags into one of the forms a
 * backend knows, and do so only when the backend has an I2C master.
 */
#include "qorin_api/low_level_api/device_functions.h"

#include "qorin_api/log/api_trace.h"

#include <cstring>

namespace {

// Start and stop together in one write have no form and give an empty result, which
// DevWriteByteI2C() turns into ApiInvalidValue. Stop alone gives noStartStop, and neither flag
// gives noStartNoStop.
std::optional<I2cWriteForm> i2cWriteForm(bool bStart, bool bStop)
{
    if (bStart && bStop)
        return std::nullopt;
    if (bStart)
        return I2cWriteForm::startNoStop;
    return bStop ? I2cWriteForm::noStartStop : I2cWriteForm::noStartNoStop;
}

// The driver name as its trace shows it: quoted, or *NA* for none.
struct TracedDriverName {
    const char* text;
};

} // namespace

template <>
struct fmt::formatter<TracedDriverName> {
    // Takes no format options, so only a plain {} works for this type.
    constexpr auto parse(format_parse_context& ctx) { return ctx.begin(); }
    auto format(const TracedDriverName& name, format_context& ctx) const
    {
        // A null char pointer must not reach fmt as text, because fmt throws on it.
        if (name.text == nullptr)
            return fmt::format_to(ctx.out(), "*NA* (0x{})", fmt::ptr(name.text));
        return fmt::format_to(ctx.out(), "'{}' (0x{})", name.text, fmt::ptr(name.text));
    }
};

uint32_t DevDeviceOpen(int device_no, const char* pDriverName, void** hDevice)
{
    QORIN_TRACE_SCOPE(2, " int device_no = {}, const char* pDriverName = {},", device_no, TracedDriverName {pDriverName});
    // Has to come before the backend is chosen, since that reads *hDevice.
    if (hDevice == nullptr)
        return ApiNullParam;
    char errorText[kOpenErrorTextSize] = {};
    // The value already in *hDevice selects the backend, so the caller must set it before the
    // call. The driver name is used for the trace alone.
    const uint32_t status = deviceBackendFor(*hDevice).deviceOpen(device_no, hDevice, errorText);
    // The text is logged for this one status only, and only if the backend wrote something.
    if (status == ApiInvalidDeviceInfo && errorText[0] != '\0')
        QORIN_LOG_KERNEL("open device:  char* the_msg = '{}' (0x{}),", errorText, fmt::ptr(errorText));
    return status;
}

uint32_t DevDeviceClose(void* hDevice)
{
    QORIN_TRACE_SCOPE(2, " void* hDevice = 0x{},", fmt::ptr(hDevice));
    return deviceBackendFor(hDevice).deviceClose(hDevice);
}

uint32_t DevRegisterRead(void* hDevice, uint32_t barIndex, uint32_t offset, uint32_t* data)
{
    QORIN_TRACE_SCOPE(2, " void* hDevice = 0x{}, uint32 barIndex = {}, uint32 offset = 0x{:08X},", fmt::ptr(hDevice),
                      barIndex, offset);
    const uint32_t status = deviceBackendFor(hDevice).registerRead(hDevice, barIndex, offset, data);
    if (data != nullptr)
        QORIN_LOG_KERNEL("       DevRegisterRead() =  uint32 *data = 0x{:08X},", *data);
    return status;
}

uint32_t DevRegisterWrite(void* hDevice, uint32_t barIndex, uint32_t offset, uint32_t data)
{
    QORIN_TRACE_SCOPE(2, " void* hDevice = 0x{}, uint32 barIndex = {}, uint32 offset = 0x{:08X}, uint32 data = 0x{:08X},",
                      fmt::ptr(hDevice), barIndex, offset, data);
    return deviceBackendFor(hDevice).registerWrite(hDevice, barIndex, offset, data);
}

uint32_t DevRegisterWriteByte(void* hDevice, uint32_t barIndex, uint32_t offset, uint32_t value)
{
    // The upper bits are dropped and a whole register write follows: 0x1234 goes out as
    // 0x00000034.
    return DevRegisterWrite(hDevice, barIndex, offset, value & 0xFF);
}

uint32_t DevRegisterReadByte(void* hDevice, uint32_t barIndex, uint32_t offset, uint8_t* data)
{
    // Reads the whole word and keeps its low byte: 0x12345678 gives 0x78. On failure *data stays
    // as it was.
    uint32_t word = 0;
    const uint32_t status = DevRegisterRead(hDevice, barIndex, offset, &word);
    if (status == ApiSuccess && data != nullptr)
        *data = static_cast<uint8_t>(word);
    return status;
}

uint32_t DevPciBoardReset(void* hDevice)
{
    QORIN_TRACE_SCOPE(2, " void* hDevice = 0x{},", fmt::ptr(hDevice));
    return deviceBackendFor(hDevice).pciBoardReset(hDevice);
}

uint32_t DevGetDriverVersion(void* hDevice, std::string& text)
{
    QORIN_TRACE_SCOPE(2, " void* hDevice = 0x{},", fmt::ptr(hDevice));
    // The zero fill gives an empty text if the backend writes nothing, and strnlen keeps the copy
    // inside the buffer even if all 128 bytes are filled without a terminator. The text is
    // replaced whatever the status.
    char buffer[128] = {};
    const uint32_t status = deviceBackendFor(hDevice).getDriverVersion(hDevice, buffer, sizeof buffer);
    text.assign(buffer, strnlen(buffer, sizeof buffer));
    return status;
}

uint32_t DevSelectI2C(void* hDevice, int nChannel)
{
    QORIN_TRACE_SCOPE(2, " void* hDevice = 0x{}, int nChannel = {},", fmt::ptr(hDevice), nChannel);
    return deviceBackendFor(hDevice).selectI2C(hDevice, nChannel);
}

uint32_t DevWriteByteI2C(void* hDevice, uint8_t data, bool bStart, bool bStop)
{
    QORIN_TRACE_SCOPE(2, " void* hDevice = 0x{}, bool bStart = {}, bool bStop = {},", fmt::ptr(hDevice), bStart, bStop);
    IfDeviceBackend& backend = deviceBackendFor(hDevice);
    // Without an I2C master a write counts as done. This comes before the flag check, so even
    // start with stop succeeds there.
    if (!backend.hasI2cMaster())
        return ApiSuccess;
    const std::optional<I2cWriteForm> form = i2cWriteForm(bStart, bStop);
    if (!form) {
        QORIN_LOG_ERROR("Invalid combination of bStart and bStop");
        return ApiInvalidValue;
    }
    return backend.writeByteI2C(hDevice, data, *form);
}

uint32_t DevReadByteI2C(void* hDevice, uint8_t* data, bool bStart, bool bStop)
{
    QORIN_TRACE_SCOPE(2, " void* hDevice = 0x{}, bool bStart = {}, bool bStop = {},", fmt::ptr(hDevice), bStart, bStop);
    IfDeviceBackend& backend = deviceBackendFor(hDevice);
    uint8_t byte = 0;
    uint32_t status = ApiSuccess;
    // Without a master the read succeeds and delivers 0. With one, a start flag is refused,
    // because reads have forms only for stop and no stop.
    if (backend.hasI2cMaster()) {
        if (bStart) {
            QORIN_LOG_ERROR("Invalid combination of bStart and bStop");
            return ApiInvalidValue;
        }
        status = backend.readByteI2C(hDevice, &byte, bStop ? I2cReadForm::noStartStop : I2cReadForm::noStartNoStop);
    }
    if (status == ApiSuccess && data != nullptr)
        *data = byte;
    return status;
}

int DevGetDeviceFd(int handle)
{
    // There is no device handle here to choose by, so the current backend mode selects the
    // backend.
    return deviceBackend(DevGetBackendMode()).deviceFd(handle);
}
