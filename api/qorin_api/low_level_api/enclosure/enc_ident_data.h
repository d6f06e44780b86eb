#pragma once

#include "qorin_api/low_level_api/board_access/installed_service.h"
#include "qorin_api/low_level_api/enclosure/enc_option.h"

#include <cstdint>
#include <string>
#include <vector>

// What an enclosure's identification EEPROM says, as read for one enclosure.
struct EncIdentData {
    static constexpr uint32_t kUnrecognisedIdentity = 0x01FFFFF0;

    int32_t firstWord = -1;
    int32_t secondWord = -1;
    int32_t type = -1;
    int32_t version = -1;
    uint32_t identityCode = kUnrecognisedIdentity;
    uint32_t secondIdentityWord = 0;
    int32_t serialNumber = -1;
    std::string name;
    std::string userData;
    int32_t locationBus = -1; // of the controller the data was read from
    int32_t locationDev = -1;
    std::vector<EncOption> options;
    uint32_t imageSize = 256;       // usable bytes of the identification area
    uint32_t physByteOffset = 0;    // where that area lies in the EEPROM
};

// The enclosure identification of the board and enclosure model: reading and writing the
// controllers' EEPROMs and their image format.
class IfEnclosureIdentification {
public:
    virtual ~IfEnclosureIdentification() = default;
    // Reads every enclosure controller's EEPROM; *found tells whether any was there.
    virtual int scanEnclosures(int32_t* found, const void* source, int64_t value) = 0;
    virtual void* initHook() = 0;
    // The data read by the last scan for enclosure number encNo; non-zero when it has none.
    virtual int getEnclosureData(int encNo, EncIdentData* data) = 0;
    virtual int writeEnclosureData(uint64_t index, EncIdentData* data) = 0;
    virtual int encodeEnclosureData(uint64_t unused, EncIdentData* data, void* image, uint64_t imageSize) = 0;
    virtual int decodeEnclosureData(const uint16_t* image, uint64_t wordCount, EncIdentData* out) = 0;
};

namespace enclosure_identification_detail {
inline InstalledService<IfEnclosureIdentification> installed;
}

// Installs the identification (null: none) and returns the previous one.
inline IfEnclosureIdentification* setEnclosureIdentification(IfEnclosureIdentification* identification)
{
    return enclosure_identification_detail::installed.install(identification);
}

// std::runtime_error "Singleton not instantiated" without one.
inline IfEnclosureIdentification& enclosureIdentification()
{
    return enclosure_identification_detail::installed.get();
}

// An enclosure record of the enclosure manager, as far as reading its data goes.
class IfEnclosureRecord {
public:
    virtual ~IfEnclosureRecord() = default;
    virtual int GetEncHandle() const = 0;
    virtual void setEncHandle(int handle) = 0;
    virtual void assignFromEnclosureData(const EncIdentData& data) = 0;
};
