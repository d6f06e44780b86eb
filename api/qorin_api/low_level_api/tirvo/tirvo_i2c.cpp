#include "qorin_api/low_level_api/tirvo/tirvo_i2c.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

static_assert(I2C_SLAVE == 0x0703);

namespace {

class I2cDevCalls : public IfI2cDevSystem {
public:
    int open(const char* path, int flags) override { return ::open(path, flags); }
    int close(int fd) override { return ::close(fd); }
    int selectSlave(int fd, unsigned long address) override { return ::ioctl(fd, I2C_SLAVE, address); }
    ssize_t read(int fd, void* bytes, size_t count) override { return ::read(fd, bytes, count); }
    ssize_t write(int fd, const void* bytes, size_t count) override { return ::write(fd, bytes, count); }
};

I2cDevCalls i2cDevCalls;
std::atomic<IfI2cDevSystem*> installedI2cDev {&i2cDevCalls};

IfI2cDevSystem& i2cDev()
{
    return *installedI2cDev.load(std::memory_order_acquire);
}

constexpr int kMaxAttempts = 11;

bool selectSlave(uint32_t dev_addr, int file)
{
    return i2cDev().selectSlave(file, dev_addr & 0xFF) >= 0;
}

// The system's text of the current errno, for the failure lines.
struct ErrnoText {
    int error = errno;
};

} // namespace

template <>
struct fmt::formatter<ErrnoText> {
    constexpr auto parse(format_parse_context& ctx) { return ctx.begin(); }
    auto format(const ErrnoText& e, format_context& ctx) const
    {
        char text[256] = {};
        return fmt::format_to(ctx.out(), " uint32 (*__errno_location ()) = {}, errno = {}, {}", e.error, e.error,
                              strerror_r(e.error, text, sizeof text));
    }
};

#define QN_I2C_FAILURE(message, ...) QORIN_LOG_ERROR(message "{}" __VA_OPT__(, ) __VA_ARGS__, ErrnoText {})
#define QN_I2C_GIVE_UP() QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_SET_VALUE))

IfI2cDevSystem* setI2cDevSystem(IfI2cDevSystem* system)
{
    return installedI2cDev.exchange(system != nullptr ? system : &i2cDevCalls);
}

int TirvoI2cOpen(const char* path)
{
    return i2cDev().open(path, O_RDWR);
}

int TirvoI2cClose(int file)
{
    return i2cDev().close(file);
}

int write_byte(uint32_t dev_addr, int file, uint32_t command, int* attempts)
{
    QORIN_TRACE_SCOPE(2, " uint32 dev_addr = 0x{:02X}, int file = {}, uint32 command = 0x{:02X},", dev_addr, file,
                      command);
    const auto byte = static_cast<uint8_t>(command);
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        if (!selectSlave(dev_addr, file)) {
            QN_I2C_FAILURE(" write_byte ioctl error ");
            continue;
        }
        const ssize_t written = i2cDev().write(file, &byte, 1);
        if (written == 1) {
            *attempts = attempt;
            return 0;
        }
        QN_I2C_FAILURE(" write_byte write error  int written = {},", written);
    }
    *attempts = kMaxAttempts;
    QN_I2C_GIVE_UP();
    return ERR_SET_VALUE;
}

int write_command_byte(uint32_t dev_addr, int file, uint32_t command, uint32_t byte_value, int* attempts)
{
    QORIN_TRACE_SCOPE(2,
                      " uint32 dev_addr = 0x{:02X}, int file = {}, uint32 command = 0x{:02X},"
                      " uint32 byte_value = 0x{:02X},",
                      dev_addr, file, command, byte_value);
    int attempt = 1;
    while (!selectSlave(dev_addr, file)) {
        QN_I2C_FAILURE(" write_command_byte ioctl error ");
        if (++attempt > kMaxAttempts) {
            *attempts = kMaxAttempts;
            QN_I2C_GIVE_UP();
            return ERR_SET_VALUE;
        }
    }
    const uint8_t bytes[2] = {static_cast<uint8_t>(command), static_cast<uint8_t>(byte_value)};
    const ssize_t written = i2cDev().write(file, bytes, sizeof bytes);
    *attempts = attempt;
    if (written < 2) {
        QN_I2C_FAILURE(" write_command_byte write error  int written = {},", written);
        return ERR_SET_VALUE;
    }
    return 0;
}

int read_byte_data(uint32_t dev_addr, int file, uint8_t* out)
{
    QORIN_TRACE_SCOPE(2, " uint32 dev_addr = 0x{:02X}, int file = {},", dev_addr, file);
    if (!selectSlave(dev_addr, file)) {
        QN_I2C_FAILURE(" read_byte_data ioctl error ");
        QN_I2C_GIVE_UP();
        return ERR_SET_VALUE;
    }
    const ssize_t bytes_read = i2cDev().read(file, out, 1);
    if (bytes_read != 1) {
        QN_I2C_FAILURE(" read_byte_data read error  int bytes_read = {},", bytes_read);
        QN_I2C_GIVE_UP();
        return ERR_SET_VALUE;
    }
    return 0;
}

int read_word_data(uint32_t dev_addr, int file, uint32_t command, uint16_t* out)
{
    QORIN_TRACE_SCOPE(2, " uint32 dev_addr = 0x{:02X}, int file = {}, uint32 command = 0x{:02X},", dev_addr, file,
                      command);
    if (!selectSlave(dev_addr, file)) {
        QN_I2C_FAILURE(" read_word_data ioctl error ");
        QN_I2C_GIVE_UP();
        return ERR_SET_VALUE;
    }
    const auto byte = static_cast<uint8_t>(command);
    const ssize_t written = i2cDev().write(file, &byte, 1);
    if (written != 1) {
        QN_I2C_FAILURE(" read_word_data write error  int written = {},", written);
        QN_I2C_GIVE_UP();
        return ERR_SET_VALUE;
    }
    uint8_t word[2] = {};
    const ssize_t bytes_read = i2cDev().read(file, word, sizeof word);
    if (bytes_read != 2) {
        QN_I2C_FAILURE(" read_word_data read error  int bytes_read = {},", bytes_read);
        QN_I2C_GIVE_UP();
        return ERR_SET_VALUE;
    }
    *out = static_cast<uint16_t>(word[0] + 256 * word[1]);
    return 0;
}
