#pragma once

// The node's MTD character device that holds the FPGA configuration of "Lattice_1" boards.

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

class IfMtdDevice {
public:
    virtual ~IfMtdDevice() = default;
    // Any kind of file-system entry at the device's path.
    virtual bool exists() const = 0;
    // Read-write with synchronous writes.
    virtual bool open() = 0;
    // MEMGETINFO: the size of one erase block and of the whole device.
    virtual bool geometry(uint32_t& eraseBlockSize, uint64_t& capacity) = 0;
    // MEMERASE of length bytes from start; erased bytes read 0xFF.
    virtual bool erase(uint32_t start, uint32_t length) = 0;
    virtual bool rewind() = 0;
    virtual ssize_t write(const uint8_t* data, size_t size) = 0;
    virtual ssize_t read(uint8_t* data, size_t size) = 0;
    virtual void close() = 0;
};

// The device node through the kernel's MTD requests.
class LinuxMtdDevice final : public IfMtdDevice {
public:
    explicit LinuxMtdDevice(std::string path = "/dev/mtd0") : path_(std::move(path)) {}
    ~LinuxMtdDevice() override { close(); }
    LinuxMtdDevice(const LinuxMtdDevice&) = delete;
    LinuxMtdDevice& operator=(const LinuxMtdDevice&) = delete;

    bool exists() const override;
    bool open() override;
    bool geometry(uint32_t& eraseBlockSize, uint64_t& capacity) override;
    bool erase(uint32_t start, uint32_t length) override;
    bool rewind() override;
    ssize_t write(const uint8_t* data, size_t size) override;
    ssize_t read(uint8_t* data, size_t size) override;
    void close() override;

private:
    std::string path_;
    int fd_ = -1;
};

// The installed device (nullptr: the node "/dev/mtd0"); answers the previous one, null for the
// default. Install before any update runs.
IfMtdDevice* setMtdDevice(IfMtdDevice* device);
IfMtdDevice& mtdDevice();
