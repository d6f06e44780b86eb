#pragma once

#include "qorin_api/top_level_api/services/firmware/mtd_device.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qn_testing {

// An MTD device kept in a regular file of a test's directory: erase writes 0xFF, reads and
// writes go to the file at the current position. Installs itself while it exists.
class FakeMtdDevice final : public IfMtdDevice {
public:
    FakeMtdDevice(std::filesystem::path file, uint32_t eraseSize) : file_(std::move(file)), eraseSize_(eraseSize)
    {
        previous_ = setMtdDevice(this);
    }
    ~FakeMtdDevice() override
    {
        close();
        setMtdDevice(previous_);
    }
    FakeMtdDevice(const FakeMtdDevice&) = delete;
    FakeMtdDevice& operator=(const FakeMtdDevice&) = delete;

    bool exists() const override { return std::filesystem::exists(file_); }
    bool open() override
    {
        stream_ = std::fopen(file_.c_str(), "r+b");
        opens += stream_ != nullptr ? 1 : 0;
        return stream_ != nullptr;
    }
    // The file's size is the device's.
    bool geometry(uint32_t& eraseBlockSize, uint64_t& capacity) override
    {
        std::error_code error;
        eraseBlockSize = eraseSize_;
        capacity = std::filesystem::file_size(file_, error);
        return !error;
    }
    bool erase(uint32_t start, uint32_t length) override
    {
        // The kernel's erase leaves the file position where it was.
        erased.emplace_back(start, length);
        const long position = std::ftell(stream_);
        const std::vector<char> ones(length, static_cast<char>(0xFF));
        return std::fseek(stream_, start, SEEK_SET) == 0 && std::fwrite(ones.data(), 1, length, stream_) == length &&
               std::fseek(stream_, position, SEEK_SET) == 0;
    }
    bool rewind() override { return std::fseek(stream_, 0, SEEK_SET) == 0; }
    ssize_t write(const uint8_t* data, size_t size) override
    {
        const size_t done = std::fwrite(data, 1, size, stream_);
        return size == 0 || done > 0 ? static_cast<ssize_t>(done) : -1;
    }
    ssize_t read(uint8_t* data, size_t size) override
    {
        std::fflush(stream_);
        return static_cast<ssize_t>(std::fread(data, 1, size, stream_));
    }
    void close() override
    {
        if (stream_ != nullptr)
            std::fclose(stream_);
        stream_ = nullptr;
        closed += 1;
    }

    std::vector<std::pair<uint32_t, uint32_t>> erased;
    int opens = 0;
    int closed = 0;

private:
    std::filesystem::path file_;
    uint32_t eraseSize_;
    std::FILE* stream_ = nullptr;
    IfMtdDevice* previous_ = nullptr;
};

} // namespace qn_testing
