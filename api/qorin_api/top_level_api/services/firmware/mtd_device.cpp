#include "qorin_api/top_level_api/services/firmware/mtd_device.h"

#include <fcntl.h>
#include <mtd/mtd-user.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <utility>

bool LinuxMtdDevice::exists() const
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path_, error));
}

bool LinuxMtdDevice::open()
{
    close();
    fd_ = ::open(path_.c_str(), O_RDWR | O_SYNC | O_CLOEXEC);
    return fd_ >= 0;
}

bool LinuxMtdDevice::geometry(uint32_t& eraseBlockSize, uint64_t& capacity)
{
    mtd_info_user info {};
    if (::ioctl(fd_, MEMGETINFO, &info) != 0)
        return false;
    eraseBlockSize = info.erasesize;
    capacity = info.size;
    return true;
}

bool LinuxMtdDevice::erase(uint32_t start, uint32_t length)
{
    erase_info_user range {start, length};
    return ::ioctl(fd_, MEMERASE, &range) == 0;
}

bool LinuxMtdDevice::rewind()
{
    return ::lseek(fd_, 0, SEEK_SET) == 0;
}

ssize_t LinuxMtdDevice::write(const uint8_t* data, size_t size)
{
    ssize_t done;
    do {
        done = ::write(fd_, data, size);
    } while (done < 0 && errno == EINTR);
    return done;
}

ssize_t LinuxMtdDevice::read(uint8_t* data, size_t size)
{
    ssize_t done;
    do {
        done = ::read(fd_, data, size);
    } while (done < 0 && errno == EINTR);
    return done;
}

void LinuxMtdDevice::close()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

namespace {

LinuxMtdDevice& nodeDevice()
{
    static LinuxMtdDevice device;
    return device;
}

std::atomic<IfMtdDevice*> installed {nullptr};

} // namespace

IfMtdDevice* setMtdDevice(IfMtdDevice* device)
{
    return installed.exchange(device, std::memory_order_acq_rel);
}

IfMtdDevice& mtdDevice()
{
    IfMtdDevice* device = installed.load(std::memory_order_acquire);
    return device != nullptr ? *device : nodeDevice();
}
