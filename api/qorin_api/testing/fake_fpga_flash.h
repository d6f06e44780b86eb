#pragma once

#include "qorin_api/low_level_api/unix/pci_device_node.h"
#include "qorin_api/testing/fake_board_driver.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace qn_testing {

// A board's 16 MiB FPGA configuration flash and its flash controller behind a FakeBoardDriver:
// the firmware-flash read and write requests work on the byte store, the operation register
// of BAR 3 erases sectors (to 0xFF) and sets the protection. Installs its replies on the
// driver; the status register is the driver's BAR bank (0, idle, unless a test sets it).
class FakeFpgaFlash {
public:
    static constexpr uint32_t kSize = 0x1000000;
    static constexpr uint32_t kSectorSize = 0x10000;
    static constexpr uint32_t kOperationRegister = 0x0100000C;
    static constexpr uint32_t kStatusRegister = 0x01000000;
    static constexpr uint32_t kWriteRequest = 90;
    static constexpr uint32_t kReadRequest = 91;
    static constexpr uint32_t kBarSetRequest = 10;

    explicit FakeFpgaFlash(FakeBoardDriver& driver) : bytes(kSize, 0xFF)
    {
        driver.setReply(kWriteRequest, [this](DriverRequestArgs& args) { program(args); });
        driver.setReply(kReadRequest, [this](DriverRequestArgs& args) { read(args); });
        driver.setReply(kBarSetRequest, [this](DriverRequestArgs& args) { operate(args); });
    }

    std::vector<uint8_t> bytes;
    std::vector<uint32_t> erasedSectors;
    std::vector<std::pair<uint32_t, uint32_t>> programmed; // flash address, length
    bool isProtected = true;
    int refusedWhileProtected = 0;

private:
    static uint8_t* hostPointer(const DriverRequestArgs& args)
    {
        const uint64_t address =
            static_cast<uint64_t>(args.payload.flash.addressLow) | (uint64_t {args.payload.flash.addressHigh} << 32);
        return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address));
    }

    static bool inFlash(const DriverRequestArgs& args)
    {
        const auto& flash = args.payload.flash;
        return flash.length <= kSize && flash.flashAddress <= kSize - flash.length;
    }

    void program(DriverRequestArgs& args)
    {
        if (!inFlash(args))
            return;
        if (isProtected) {
            ++refusedWhileProtected;
            return;
        }
        programmed.emplace_back(args.payload.flash.flashAddress, args.payload.flash.length);
        std::memcpy(bytes.data() + args.payload.flash.flashAddress, hostPointer(args), args.payload.flash.length);
    }

    void read(DriverRequestArgs& args)
    {
        if (inFlash(args))
            std::memcpy(hostPointer(args), bytes.data() + args.payload.flash.flashAddress, args.payload.flash.length);
    }

    void operate(DriverRequestArgs& args)
    {
        if (args.payload.reg.barIndex != 3 || args.payload.reg.offset != kOperationRegister)
            return;
        const uint32_t code = args.payload.reg.value & 0xFF;
        const uint32_t operand = args.payload.reg.value >> 8;
        if (code == 3) {
            isProtected = operand != 0;
        } else if (code == 2 && operand < kSize / kSectorSize) {
            if (isProtected) {
                ++refusedWhileProtected;
                return;
            }
            erasedSectors.push_back(operand);
            std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(operand * kSectorSize), kSectorSize, 0xFF);
        }
    }
};

// Board 0 of a fresh device table, opened on a fake driver whose configuration flash is a
// FakeFpgaFlash; the record's handle is the open node.
class FpgaFlashBoard {
public:
    FpgaFlashBoard()
    {
        driver.addNode(0);
        fd = PciOpenDeviceNode(0);
        table.record(0).DrvHandle = reinterpret_cast<void*>(static_cast<intptr_t>(fd));
    }
    ~FpgaFlashBoard() { PciCloseDevice(fd); }
    FpgaFlashBoard(const FpgaFlashBoard&) = delete;
    FpgaFlashBoard& operator=(const FpgaFlashBoard&) = delete;

    uint32_t& statusRegister() { return driver.bar(static_cast<int>(fd), 3, FakeFpgaFlash::kStatusRegister); }

    ScopedDeviceTable table;
    FakeBoardDriver driver;
    FakeFpgaFlash flash {driver};
    int64_t fd = -1;
};

} // namespace qn_testing
