#pragma once

// The TEDS memories of the simulated SNX sensor adapters: the adapter name test, the image of
// an adapter model and the DS2430A that carries it.

#include "qorin_api/sim/one_wire/ow_device.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// The fields a record row of the adapter table starts from.
struct SnxSensorRecord {
    int32_t tedsVersion = 2;
    int32_t manufacturerId = 83;
    int32_t modelNumber = 12345;
    char versionLetter = 'A';
    int32_t versionNumber = 1;
    int32_t serialNumber = 1234;
    uint8_t templateId = 30;
    uint8_t physicalMeasurand = 41;
    float minPhysicalValue = 0.0F;
    float maxPhysicalValue = 0.0F;
    uint8_t fullScaleElectricalValuePrecision = 2;
    float minElectricalValue = 0.0F;
    float maxElectricalValue = 0.0F;
    uint8_t acDcCoupling = 0;
    double outputImpedance = 1.0;
    double transducerResponseTime = 1.0;
    uint8_t excitation = 0;
    int32_t calibrationDate = 12345;
    std::string calibrationInitials = "ZOR";
    uint16_t calibrationPeriodDays = 730;
};

// At least three characters, beginning with "SNX" in any letter case.
bool isSnxName(const std::string& text);

// The image of the adapter model (exact name), size bytes; empty for a name not in the table.
// The templates come from the TEDS parser manager: std::runtime_error "Singleton not
// instantiated" without one; the codec's errors pass through.
std::vector<uint8_t> snxTedsImage(const std::string& name, std::size_t size);
// Decodes the hex image and encodes it again at size bytes. Boost's hex decode errors for an
// odd length or a character that is no hex digit.
std::vector<uint8_t> tedsFromHex(const std::string& hex, std::size_t size);
// Basic TEDS of the record and the IEEE template with the record's template ID, its fields
// set from the record; "Invalid template" when the set does not hold that template.
std::vector<uint8_t> tedsFromSensorRecord(const SnxSensorRecord& record, std::size_t size);

// The adapter's DS2430A: application register "01234567" (locked), the 31-byte image as
// content, default serial. Empty for an unknown model name.
std::shared_ptr<IfOWDevice> createSnxAdapterDevice(const std::string& name);

} // namespace sim
