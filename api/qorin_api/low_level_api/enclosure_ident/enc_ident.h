#pragma once

#include "qorin_api/low_level_api/enclosure/enc_ident_data.h"

#include <cstdint>
#include <string>
#include <vector>

// The enclosure identification: a process-wide list of identification records read from the
// enclosures' EEPROMs through the outside tool "kalo_enclosure_access", one per enclosure
// bridge, and writing a record back. Results as listed per call: 0 success, 1 tool or pipe
// failure on read, 2 bad argument or index, 3 user data too long, 4 tool failure on write,
// 5 no valid image, 6 tool output that is not hexadecimal, else the tool's exit code.

struct EncBridge {
    int32_t bus = -1;
    int32_t dev = -1;
    std::string syspath;
};

int EncIdentInit();
int EncIdentExit();
int EncIdentGetVersionInfoLength(int& length);
int EncIdentGetVersionInfo(char* buffer, int size);
void* EncIdentPrepare();
// Rebuilds the list: from raw image bytes when given (one record), else one record per
// bridge in bridge order (one unread record when there is no bridge). A failure leaves the
// list empty and count unwritten.
int EncIdentRead(int& count, const void* raw, int64_t size);
int EncIdentGetData(int index, EncIdentData* out);
int EncIdentClose();
// Bytes of user data the record's area holds (encIdentMaxUserDataBytes).
int EncIdentGetMaxUserDataSize(int index, uint32_t& size);
int EncIdentGetUserDataSize(int index, uint32_t& size);
// Writes the record through the tool to the bridge at the record's own location.
int EncIdentWrite(int index, const EncIdentData& record);
// The encoded image as 256 bytes, words little-endian.
int EncIdentEncode(const EncIdentData& record, void* output, uint64_t outputSize);
int EncIdentScanBridges(std::vector<EncBridge>& bridges);
// Tries the 152-byte area at offset 104, then the whole 256 bytes.
int EncIdentDecode(const uint16_t* words, uint64_t wordCount, EncIdentData& record);

// Directories searched for the tool, in order; returns the previous list. For tests.
std::vector<std::string> setEncIdentToolDirectories(std::vector<std::string> directories);

// The identification above as the device layer reaches it.
class EncIdentService : public IfEnclosureIdentification {
public:
    int scanEnclosures(int32_t* found, const void* source, int64_t value) override;
    void* initHook() override;
    int getEnclosureData(int encNo, EncIdentData* data) override;
    int writeEnclosureData(uint64_t index, EncIdentData* data) override;
    int encodeEnclosureData(uint64_t unused, EncIdentData* data, void* image, uint64_t imageSize) override;
    int decodeEnclosureData(const uint16_t* image, uint64_t wordCount, EncIdentData* out) override;
};
