#include "qorin_api/top_level_api/e2prom/km43d_access.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/chips/bus_api/scoped_uart_access.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_uart.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/configurable_sleep.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

namespace km43d {

namespace km43d_detail {

constexpr uint32_t kBridgeClock = 7372800;
constexpr int kUartChannel = 0;
constexpr int kAttempts = 6;
constexpr size_t kChunk = 8;
constexpr uint32_t kCommandWaitUs = 1000;
constexpr uint32_t kReadChunkWaitUs = 50;
constexpr uint32_t kChunkWriteMs = 10;
constexpr uint8_t kResetFlag = 0x10;
constexpr size_t kHeaderSize = 6;
constexpr int kXmlReadAttempts = 5;
constexpr const char* kRequiredNodes[] = {"EEPROM/DisplayName", "EEPROM/Model", "EEPROM/SerialNumber",
                                          "EEPROM/Version"};

const std::vector<uint8_t> kOneWireReset = {'S', 0x30, 0x01, 0xF0, 'S', 0x31, 0x01, 'P'};
const std::vector<uint8_t> kGpioOutputs = {'W', 0x02, 0xAA, 'P'};

std::shared_ptr<uni::ManagedBuffer> bufferOfSize(size_t size)
{
    auto buffer = std::make_shared<uni::ManagedBuffer>();
    if (buffer->allocate(size) != size)
        return nullptr;
    if (size != 0)
        std::memset(buffer->data(), 0, size);
    return buffer;
}

} // namespace km43d_detail

using namespace km43d_detail;

E2PRomAccess_KM43D::E2PRomAccess_KM43D() = default;
E2PRomAccess_KM43D::~E2PRomAccess_KM43D() = default;

bool E2PRomAccess_KM43D::init(unsigned boardNo, uint8_t, uint32_t, uint32_t size)
{
    boardNo_ = static_cast<int>(boardNo);
    size_ = size;
    if (probe(kBridgeBaud) != ERR_NONE) {
        setBridgeBaud(kFactoryBaud, kBridgeBaud);
        if (probe(kBridgeBaud) != ERR_NONE)
            return false;
    }
    session_.reset(); // the old access closes before the new one opens
    session_ = std::make_shared<uart::ScopedUartAccess>(boardNo_);
    return session_->getStatus() == 0;
}

int openBoxUart(int board, uint32_t baud, std::unique_ptr<uart::ScopedUartAccess>& session)
{
    int code = setBdRateToHW(board, kUartChannel, baud);
    if (code == ERR_NONE)
        code = setFreeRunning(board, kUartChannel);
    if (code != ERR_NONE)
        return code;
    session = std::make_unique<uart::ScopedUartAccess>(board);
    return session->isOpen() ? ERR_NONE : ERR_INTERNAL_ERROR;
}

std::vector<uint8_t> bridgeBaudMessage(uint32_t baud)
{
    const uint32_t brg = kBridgeClock / baud - 16;
    return {'W', 0x00, static_cast<uint8_t>(brg), 0x01, static_cast<uint8_t>(brg >> 8), 'P'};
}

bool E2PRomAccess_KM43D::sendCommand(uart::ScopedUartAccess& session, const Bytes& command, uint32_t waitUs)
{
    return session.write(command, waitUs) == ERR_NONE;
}

int E2PRomAccess_KM43D::probe(uint32_t baud)
{
    std::unique_ptr<uart::ScopedUartAccess> session;
    if (const int code = openBoxUart(boardNo_, baud, session); code != ERR_NONE)
        return code;
    session->flushRx();
    if (!sendCommand(*session, kOneWireReset, kCommandWaitUs))
        return ERR_INTERNAL_ERROR;
    const auto [read, status] = session->readByte();
    return read == ERR_NONE && (status & kResetFlag) != 0 ? ERR_NONE : ERROR_UART_BAUD_RATE_NOT_USED;
}

int E2PRomAccess_KM43D::setBridgeBaud(uint32_t from, uint32_t to)
{
    std::unique_ptr<uart::ScopedUartAccess> session;
    if (const int code = openBoxUart(boardNo_, from, session); code != ERR_NONE)
        return code;
    return sendCommand(*session, bridgeBaudMessage(to), kCommandWaitUs) ? ERR_NONE : ERR_INTERNAL_ERROR;
}

bool E2PRomAccess_KM43D::acceptsRange(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length,
                                      size_t* transferred)
{
    if (transferred == nullptr || !session_)
        return false;
    const size_t capacity = isValid() ? std::min<size_t>(size_, kAddressLimit) : kAddressLimit;
    return isE2PromRangeAllowed(buffer, offset, length, capacity);
}

bool E2PRomAccess_KM43D::readChunk(uint32_t address, uint8_t* data, size_t count)
{
    const Bytes command = {'S',  e2promAddress_, 0x02, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address),
                           'S',  static_cast<uint8_t>(e2promAddress_ + 1), static_cast<uint8_t>(count), 'P'};
    if (!sendCommand(*session_, command, kReadChunkWaitUs))
        return false;
    for (size_t i = 0; i < count; ++i) {
        const auto [read, byte] = session_->readByte();
        if (read != ERR_NONE)
            return false;
        data[i] = byte;
    }
    return true;
}

bool E2PRomAccess_KM43D::writeChunk(uint32_t address, const uint8_t* data, size_t count)
{
    Bytes command = {'S', e2promAddress_, static_cast<uint8_t>(count + 2), static_cast<uint8_t>(address >> 8),
                     static_cast<uint8_t>(address)};
    // Room first: one allocation, and GCC 12 no longer sees a copy past the first five bytes.
    command.reserve(command.size() + count + 1);
    command.insert(command.end(), data, data + count);
    command.push_back('P');
    if (!sendCommand(*session_, command, kCommandWaitUs))
        return false;
    configurableSleep(kChunkWriteMs);
    return true;
}

bool E2PRomAccess_KM43D::read(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length,
                              size_t* transferred)
{
    return transfer(buffer, offset, length, transferred, false);
}

bool E2PRomAccess_KM43D::write(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length,
                               size_t* transferred)
{
    return transfer(buffer, offset, length, transferred, true);
}

bool E2PRomAccess_KM43D::transfer(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length,
                                  size_t* transferred, bool writing)
{
    if (!acceptsRange(buffer, offset, length, transferred))
        return false;
    retryCount_ = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        size_t done = 0;
        while (done < length) {
            const size_t count = std::min(kChunk, length - done);
            const auto address = static_cast<uint32_t>(offset + done);
            if (!(writing ? writeChunk(address, buffer->data() + done, count)
                          : readChunk(address, buffer->data() + done, count)))
                break;
            done += count;
        }
        if (done == length) {
            *transferred = length;
            return true;
        }
        ++retryCount_;
    }
    // Never partial data: a failed read leaves nothing of what arrived.
    if (!writing)
        std::memset(buffer->data(), 0, buffer->size());
    *transferred = 0;
    return false;
}

bool E2PRomAccess_KM43D::erase(int)
{
    const size_t length = std::min<size_t>(size_, kAddressLimit);
    const auto zeros = bufferOfSize(length);
    size_t written = 0;
    return zeros && write(zeros, 0, length, &written) && written == length;
}

bool E2PRomAccess_KM43D::setLEDState(bool on)
{
    QORIN_TRACE_SCOPE(4, " bool on = {},", on);
    if (!session_ || !sendCommand(*session_, kGpioOutputs, kCommandWaitUs))
        return false;
    QORIN_LOG_DEBUG("Set LED state");
    return sendCommand(*session_, {'O', static_cast<uint8_t>(on ? 0x0F : 0x00), 'P'}, kCommandWaitUs);
}

KM43DAccess::KM43DAccess(int boardNo) : boardNo_(boardNo) {}

bool KM43DAccess::detectDevice(bool ledOn)
{
    present_ = false;
    const bool found = testDeviceAccess();
    if (found) {
        e2prom_->setLEDState(ledOn);
        for (int attempt = 0; attempt < kXmlReadAttempts && !xmlValid_; ++attempt)
            readDeviceXML();
    }
    return found;
}

std::string KM43DAccess::getDeviceXML()
{
    QORIN_TRACE_SCOPE(4, "");
    QORIN_LOG_DEBUG("Device XML:  std::string m_device_xml = '{}',", m_device_xml);
    return present_ && xmlValid_ ? m_device_xml : std::string();
}

bool KM43DAccess::setDeviceXML(const std::string& xml_str)
{
    QORIN_TRACE_SCOPE(4, "");
    QORIN_LOG_DEBUG("XML:  std::string xml_str = '{}',", xml_str);
    if (!writeDeviceXML(xml_str))
        return false;
    QORIN_LOG_DEBUG("Write success");
    m_device_xml = xml_str;
    return true;
}

bool KM43DAccess::testDeviceAccess()
{
    QORIN_TRACE_SCOPE(4, "");
    e2prom_ = std::make_shared<E2PRomAccess_KM43D>();
    if (!e2prom_->init(static_cast<unsigned>(boardNo_), 0, 0, E2PRomAccess_KM43D::kBoxE2PromSize))
        return false;
    const auto word = bufferOfSize(4);
    size_t read = 0;
    if (!e2prom_->read(word, 0, 4, &read) || read != 4)
        return false;
    present_ = true;
    return true;
}

bool KM43DAccess::readDeviceXML()
{
    QORIN_TRACE_SCOPE(4, "");
    if (!e2prom_ || !e2prom_->init(static_cast<unsigned>(boardNo_), 0, 0, E2PRomAccess_KM43D::kBoxE2PromSize))
        return false;
    const auto header = bufferOfSize(kHeaderSize);
    size_t read = 0;
    if (!e2prom_->read(header, 0, 4, &read) || read != 4)
        return false;
    const uint8_t* bytes = header->data();
    const uint32_t identifier = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    if (identifier != kIdentifier)
        return false;
    QORIN_LOG_DEBUG("Identifier valid");
    if (!e2prom_->read(header, 4, 2, &read) || read != 2)
        return false;
    const size_t length = bytes[0] | bytes[1] << 8;
    const auto text = bufferOfSize(length);
    if (!text)
        return false;
    if (!e2prom_->read(text, kHeaderSize, length, &read)) {
        QORIN_LOG_DEBUG("EEPROM read error");
        return false;
    }
    if (read != length)
        return false;
    const std::string content(reinterpret_cast<const char*>(text->data()), length);
    QORIN_LOG_DEBUG("E2P content  std::string e2p_content = '{}',", content);

    pugi::xml_document document;
    if (!document.load_string(content.c_str())) {
        QORIN_LOG_DEBUG("EEPROM parse error");
        return false;
    }
    for (const char* path : kRequiredNodes)
        if (!document.first_element_by_path(path)) {
            QORIN_LOG_DEBUG("XML validation failed");
            return false;
        }
    m_device_xml = content;
    xmlValid_ = true;
    return true;
}

bool KM43DAccess::eraseDevice()
{
    const size_t length = E2PRomAccess_KM43D::kBoxE2PromSize / 8;
    const auto zeros = bufferOfSize(length);
    size_t written = 0;
    if (!e2prom_ || !zeros || !e2prom_->write(zeros, 0, length, &written) || written != length)
        return false;
    m_device_xml.clear();
    return true;
}

bool KM43DAccess::writeDeviceXML(const std::string& xml_str)
{
    QORIN_TRACE_SCOPE(4, "");
    if (!e2prom_)
        return false;
    // Erasing first would lose the box's identity for a text that cannot be written after it.
    if (xml_str.size() + kHeaderSize > E2PRomAccess_KM43D::kAddressLimit) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERROR_E2PROM_SIZE));
        return false;
    }
    if (!eraseDevice()) {
        QORIN_LOG_DEBUG("Failure Erase EEPROM");
        return false;
    }
    if (xml_str.empty())
        return true;
    const size_t total = xml_str.size() + kHeaderSize;
    QORIN_LOG_DEBUG("Write buffer size:  uint32 xml_str.size() + 6 = {},", total);
    const auto image = bufferOfSize(total);
    if (!image)
        return false;
    uint8_t* bytes = image->data();
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(kIdentifier >> (8 * i));
    bytes[4] = static_cast<uint8_t>(xml_str.size());
    bytes[5] = static_cast<uint8_t>(xml_str.size() >> 8);
    std::memcpy(bytes + kHeaderSize, xml_str.data(), xml_str.size());
    size_t written = 0;
    if (!e2prom_->write(image, 0, total, &written))
        return false;
    QORIN_LOG_DEBUG("Success write EEPROM  uint32 written = {},", written);
    xmlValid_ = true;
    m_device_xml = xml_str;
    return written == total;
}

} // namespace km43d
