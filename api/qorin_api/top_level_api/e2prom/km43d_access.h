#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/model/eeprom/if_e2prom_access.h"

#include <memory>
#include <string>
#include <vector>

namespace uart {
class ScopedUartAccess;
}

namespace km43d {

// The rate the box's SC18IM700 bridge is run at, and the one it comes up with.
inline constexpr uint32_t kBridgeBaud = 115200;
inline constexpr uint32_t kFactoryBaud = 9600;

// The board's MCU UART (channel 0) at that baud rate, free-running, with a byte access opened
// on it: 0, the failing step's code, or ERR_INTERNAL_ERROR when the access does not open.
int openBoxUart(int board, uint32_t baud, std::unique_ptr<uart::ScopedUartAccess>& session);
// The bridge message that sets the baud-rate generator (bridge registers 0 and 1) for the rate.
std::vector<uint8_t> bridgeBaudMessage(uint32_t baud);

// The EEPROM of a KM43D connection box, behind the box's UART-to-I2C bridge on the board's
// MCU UART (uart::ScopedUartAccess), read and written in 8-byte commands; plus the box's LED
// outputs.
class E2PRomAccess_KM43D : public IfE2PromAccess {
public:
    static constexpr uint32_t kBoxE2PromSize = 0x4000;
    // Transfers must end at or below this address.
    static constexpr size_t kAddressLimit = 0x3FFF;

    E2PRomAccess_KM43D();
    ~E2PRomAccess_KM43D() override;
    E2PRomAccess_KM43D(const E2PRomAccess_KM43D&) = delete;
    E2PRomAccess_KM43D& operator=(const E2PRomAccess_KM43D&) = delete;

    // Brings the bridge to 115200 baud and opens the board's UART; only the board number and
    // the size are used.
    bool init(unsigned boardNo, uint8_t deviceAddress, uint32_t channel, uint32_t size) override;
    // After the last failed attempt the buffer is all zero.
    bool read(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length,
              size_t* transferred) override;
    bool write(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length,
               size_t* transferred) override;
    bool isValid() override { return size_ != 0; }
    size_t size() override { return size_; }
    int retryCount() override { return retryCount_; }
    // Zeroes every address a transfer can reach (all but the last byte); the kind is not used.
    bool erase(int kind) override;

    bool setLEDState(bool on);

private:
    using Bytes = std::vector<uint8_t>;

    int probe(uint32_t baud);
    int setBridgeBaud(uint32_t from, uint32_t to);
    static bool sendCommand(uart::ScopedUartAccess& session, const Bytes& command, uint32_t waitUs);
    bool acceptsRange(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length,
                      size_t* transferred);
    // The attempts of read and write.
    bool transfer(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length, size_t* transferred,
                  bool writing);
    bool readChunk(uint32_t address, uint8_t* data, size_t count);
    bool writeChunk(uint32_t address, const uint8_t* data, size_t count);

    int boardNo_ = 0;
    std::shared_ptr<uart::ScopedUartAccess> session_;
    uint32_t size_ = 0;
    uint8_t e2promAddress_ = 0xA0;
    int retryCount_ = 0;
};

// One board's connection box: detection, and its device XML. Presence and the XML write can be
// overridden so that the command functions can be tested against a fake box.
class KM43DAccess : public IfKM43DAccess {
public:
    static constexpr uint32_t kIdentifier = 0x000D43E7;

    explicit KM43DAccess(int boardNo);
    ~KM43DAccess() override = default;
    KM43DAccess(const KM43DAccess&) = delete;
    KM43DAccess& operator=(const KM43DAccess&) = delete;

    int getBoardNo() const { return boardNo_; }

    // Whether a box answered; on the first success the device XML is read.
    bool detectDevice(bool ledOn) override;
    bool isPresent() const override { return present_; }
    // Empty unless a box is present and its XML valid.
    std::string getDeviceXML() override;
    bool setDeviceXML(const std::string& xml_str) override;

    bool testDeviceAccess();
    bool readDeviceXML();
    // Refuses, before erasing anything, a text that does not fit the EEPROM.
    bool writeDeviceXML(const std::string& xml_str);
    // Zeroes the first 0x800 bytes.
    bool eraseDevice();

private:
    int boardNo_;
    std::shared_ptr<E2PRomAccess_KM43D> e2prom_;
    bool present_ = false;
    bool xmlValid_ = false;
    std::string m_device_xml;
};

} // namespace km43d
