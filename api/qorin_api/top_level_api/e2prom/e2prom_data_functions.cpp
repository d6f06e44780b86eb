#include "qorin_api/top_level_api/e2prom/e2prom_data_functions.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/virtual_board_slot.h"
#include "qorin_api/top_level_api/e2prom/e2prom_header.h"
#include "qorin_api/top_level_api/e2prom/e2prom_mgr.h"
#include "qorin_api/top_level_api/e2prom/e2prom_stream_zip.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <atomic>
#include <cctype>
#include <climits>
#include <cstring>

namespace e2prom_data_detail {

// A short-lived backend bound to the EEPROM of the channel; null for a board it refuses.
std::shared_ptr<IfE2PromAccess> openI2CAccess(int boardNo, uint32_t channel)
{
    auto access = std::make_shared<E2PromAccess_24LCXX>();
    if (boardNo < 0 || !access->init(static_cast<unsigned>(boardNo), kE2PromBusAddress, channel, 0))
        return nullptr;
    return access;
}

bool isHeaderSerial(const std::string& serial)
{
    if (serial.size() != 8)
        return false;
    for (const char c : serial)
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0)
            return false;
    return true;
}

} // namespace e2prom_data_detail

namespace data_parts = e2prom_data_detail;

int e2promBoardCount()
{
    return visibleBoardCount();
}

void storeConHeaderSerial(int nBoardNo, const std::string& serial)
{
    if (!QorinBoardMgr::hasInstance() || !data_parts::isHeaderSerial(serial))
        return;
    QorinBoardMgr* mgr = QorinBoardMgr::instance();
    if (mgr->isValidBoard(nBoardNo))
        mgr->getBoard(nBoardNo)->setHeaderSerial(serial);
}

uint32_t e2promChannelOfKind(int kind)
{
    return kind == kBaseE2PromKind ? kBaseE2PromChannel : kind == kConE2PromKind ? kConE2PromChannel : 0;
}

int DevCheckEepromHeader(int nBoardNo, int* pFileSize, uint32_t dwI2CClk, const char* BinStream,
                         size_t dwBinStreamSize, std::string& serial_number)
{
    // The stream is binary: only its address is traced.
    QORIN_TRACE_SCOPE(4,
                      " int nBoardNo = {}, int* pFileSize =  (0x{}), uint32 dwI2CClk = 0x{:08X},"
                      " const char* BinStream = (0x{}), size_t dwBinStreamSize = {}, std::string serial_number = '{}',",
                      nBoardNo, fmt::ptr(pFileSize), dwI2CClk, fmt::ptr(BinStream), dwBinStreamSize, serial_number);
    if (pFileSize == nullptr)
        return ERR_PARAM_INVALID;
    *pFileSize = 0;
    auto header = std::make_shared<uni::ManagedBuffer>();
    if (header->allocate(kE2PromPrimaryV1Size) != kE2PromPrimaryV1Size)
        return ERR_INTERNAL_ERROR;
    if (BinStream != nullptr) {
        if (dwBinStreamSize < kE2PromPrimaryV1Size) {
            QORIN_LOG_WARNING("{}", LookupErrorConstantText(kE2PromHeaderCheckFailed));
            return kE2PromHeaderCheckFailed;
        }
        std::memcpy(header->data(), BinStream, kE2PromPrimaryV1Size);
    } else {
        const auto access = data_parts::openI2CAccess(nBoardNo, dwI2CClk);
        size_t count = 0;
        if (!access || !access->read(header, 0, kE2PromPrimaryV1Size, &count)) {
            QORIN_LOG_DEBUG("E2Prom Header Read failed");
            return ERR_INTERNAL_ERROR;
        }
    }
    // 24 bytes only: always read as a version-1 header, stream 0 alone.
    E2PromHeader parsed;
    if (!parsed.ProcessPrimaryBinStream(header) || parsed.GetFileCount() == 0)
        return ERR_INTERNAL_ERROR;
    const fileinfo_t stream0 = unpackFileInfo(parsed.GetFileInfo(0));
    if (stream0.size > static_cast<uint32_t>(INT_MAX))
        return ERR_INTERNAL_ERROR;
    *pFileSize = static_cast<int>(stream0.size);
    serial_number = parsed.GetSerialNumber();
    return ERR_NONE;
}

int DevGetEepromData(int nBoardNo, int nFileSize, char* pEepromData, uint32_t dwI2CClk, const char* BinStream,
                     size_t dwBinStreamSize)
{
    QORIN_TRACE_SCOPE(4,
                      " int nBoardNo = {}, int nFileSize = {}, char* pEepromData = (0x{}), uint32 dwI2CClk = 0x{:08X},"
                      " char* BinStream = 0x{},, size_t dwBinStreamSize = {},",
                      nBoardNo, nFileSize, fmt::ptr(pEepromData), dwI2CClk, fmt::ptr(BinStream), dwBinStreamSize);
    const auto size = static_cast<size_t>(nFileSize);
    if (nFileSize < 0 || (pEepromData == nullptr && nFileSize > 0)) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_INTERNAL_ERROR));
        return ERR_INTERNAL_ERROR;
    }
    if (BinStream != nullptr) {
        // Never past the stream's end.
        if (dwBinStreamSize < kE2PromStream0Offset || size > dwBinStreamSize - kE2PromStream0Offset) {
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_INTERNAL_ERROR));
            return ERR_INTERNAL_ERROR;
        }
        if (size > 0)
            std::memcpy(pEepromData, BinStream + kE2PromStream0Offset, size);
        return ERR_NONE;
    }
    const auto access = data_parts::openI2CAccess(nBoardNo, dwI2CClk);
    auto data = std::make_shared<uni::ManagedBuffer>();
    size_t count = 0;
    if (!access || data->allocate(size) != size || !access->read(data, kE2PromStream0Offset, size, &count)) {
        QORIN_LOG_DEBUG("Read E2Prom failed");
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_INTERNAL_ERROR));
        return ERR_INTERNAL_ERROR;
    }
    if (count > 0)
        std::memcpy(pEepromData, data->data(), std::min(count, size));
    return ERR_NONE;
}

int DevUnzipEepromXmlStream(const E2PromImageBuffer& zip, const E2PromImageBuffer& out)
{
    QORIN_TRACE_SCOPE(4, "void");
    if (!zip || !out) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_INTERNAL_ERROR));
        return ERR_INTERNAL_ERROR;
    }
    const auto text = unzipE2PromStream(*zip);
    if (!text || out->allocate(text->size()) != text->size())
        return ERR_INTERNAL_ERROR;
    std::memcpy(out->data(), text->data(), text->size());
    return ERR_NONE;
}

int DevReadEepromXmlFile(int nBoardNo, int eEEPromType, const E2PromImageBuffer& out, uint32_t dwI2CClk,
                         const char* BinStream, size_t dwBinStreamSize)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    auto payload = std::make_shared<uni::ManagedBuffer>();
    std::string serial;
    int size = 0;
    if (DevCheckEepromHeader(nBoardNo, &size, dwI2CClk, BinStream, dwBinStreamSize, serial) != ERR_NONE) {
        // The simulator's EEPROMs start blank: a simulated board's chip holds no image until
        // one is written.
        if (BinStream == nullptr && isSimulatedBoard(nBoardNo))
            QORIN_LOG_DEBUG("No image in the simulated EEPROM");
        else
            QORIN_LOG_ERROR("Check EEPROM Header Error!");
        return kE2PromHeaderCheckFailed;
    }
    if (eEEPromType == kConE2PromKind)
        storeConHeaderSerial(nBoardNo, serial);
    // The size comes from the image: it must fit what holds the image before anything is
    // allocated.
    const size_t holder =
        BinStream != nullptr ? dwBinStreamSize : e2promSizeOfChannel(dwI2CClk);
    if (holder < kE2PromStream0Offset || static_cast<size_t>(size) > holder - kE2PromStream0Offset) {
        QORIN_LOG_ERROR("Get EEPROM Data Error!");
        return kE2PromDataReadFailed;
    }
    if (payload->allocate(static_cast<size_t>(size)) != static_cast<size_t>(size)) {
        QORIN_LOG_ERROR("Memory Allocation Error!");
        return kE2PromAllocationFailed;
    }
    if (DevGetEepromData(nBoardNo, size, reinterpret_cast<char*>(payload->data()), dwI2CClk, BinStream,
                         dwBinStreamSize) != ERR_NONE) {
        QORIN_LOG_ERROR("Get EEPROM Data Error!");
        return kE2PromDataReadFailed;
    }
    if (DevUnzipEepromXmlStream(payload, out) != ERR_NONE) {
        QORIN_LOG_ERROR("temp EEPROM.zip file UNZIP Error!");
        return kE2PromUnzipFailed;
    }
    return ERR_NONE;
}

int DevWriteEEPromStream(int nBoardNo, uint32_t dwI2CClk, const E2PromImageBuffer& image)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, uint32 dwI2CClk = 0x{:08X},", nBoardNo, dwI2CClk);
    const int count = e2promBoardCount();
    if (count < 1)
        return ERR_BOARD_NO_NOT_VALID;
    if (nBoardNo < 0 || nBoardNo >= count)
        return ERR_BOARD_NOT_FOUND;
    if (!image)
        return ERR_INTERNAL_ERROR;
    // No EEPROM of the family holds more than its 16-bit address space.
    if (image->size() > static_cast<size_t>(INT_MAX))
        return ERROR_E2PROM_SIZE;
    const auto length = static_cast<int>(image->size());
    int result = ERR_INTERNAL_ERROR;
    for (int retry = 5; retry >= 1; --retry) {
        QORIN_LOG_DEBUG("E2Prom-write retires left:  int retry = {},", retry);
        int written = 0;
        result = writeE2PromChecked(nBoardNo, dwI2CClk, kE2PromWriteAddressByte, 0, image->data(), length, &written);
        if (result == ERR_NONE)
            return written == length ? ERR_NONE : ERR_INTERNAL_ERROR;
        if (result < 0)
            QORIN_LOG_WARNING("{}", LookupErrorConstantText(result));
        else
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
    }
    return result;
}

int writeEEPromStream(int nBoardNo, int kind, const E2PromImageBuffer& image)
{
    const int count = e2promBoardCount();
    if (count <= 0)
        return ERR_BOARD_NOT_FOUND;
    if (nBoardNo < 0 || nBoardNo >= count)
        return ERR_INVALID_BOARD_NO;
    if (!image)
        return ERR_PARAM_INVALID;
    const uint32_t channel = e2promChannelOfKind(kind);
    if (channel == 0)
        return -1;
    return DevWriteEEPromStream(nBoardNo, channel, image);
}

int writeBaseEEPromStream(int nBoardNo, const E2PromImageBuffer& image)
{
    return writeEEPromStream(nBoardNo, kBaseE2PromKind, image);
}

int writeConEEPromStream(int nBoardNo, const E2PromImageBuffer& image)
{
    return writeEEPromStream(nBoardNo, kConE2PromKind, image);
}

int eraseEEPROM(int nBoardNo, int kind)
{
    const int count = e2promBoardCount();
    if (count <= 0)
        return ERR_BOARD_NOT_FOUND;
    if (nBoardNo < 0 || nBoardNo >= count)
        return ERR_INVALID_BOARD_NO;
    const auto mgr = QorinBoardMgr::instance()->getBoard(nBoardNo)->getE2PromMgr();
    if (!mgr)
        return ERR_NONE;
    return eraseResultCode(mgr->eraseE2Prom(kind));
}

int destroyEEPROM(int nBoardNo, int eEEPromType)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, uint32 eEEPromType = 0x{:08X},", nBoardNo,
                      static_cast<uint32_t>(eEEPromType));
    QORIN_LOG_FUNC_CALL();
    return eraseEEPROM(nBoardNo, eEEPromType);
}
