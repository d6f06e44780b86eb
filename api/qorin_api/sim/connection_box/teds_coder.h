#pragma once

// What the simulated peripherals need of the TEDS module (top_level_api/teds/): decoding a
// TEDS image into its description (printTEDS without an output stream) and encoding a
// description into an image of a given size (encodeTEDS), with the template parser behind
// them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace teds {

// Stand-in: the TEDS module's property value kinds replace it.
enum class PropertyKind { SelectCase, Number, Enumeration, Integer, Text };

// Stand-in: the TEDS module's property entry replaces it.
struct PropertyEntry {
    std::string name;
    PropertyKind kind = PropertyKind::Number;
    double number = 0.0; // every kind but Text
    std::string text;

    bool operator==(const PropertyEntry&) const = default;
};

// Stand-in: the TEDS module's decoded template replaces it.
struct DecodedTemplate {
    uint8_t selector = 0; // 0: IEEE template
    uint8_t templateId = 0;
    std::vector<PropertyEntry> entries; // in the order they were appended
};

// Stand-in: the TEDS module's description (Basic TEDS and templates) replaces it. A
// description decoded from an image keeps the image; one built from fields leaves it empty.
struct TEDSDescription {
    std::vector<uint8_t> image;
    int version = 2;
    int manufacturer = 0;
    int model = 0;
    char versionLetter = 'A';
    int versionNumber = 0;
    int serial = 0;
    std::vector<DecodedTemplate> templates;
};

class IfTEDSCoder {
public:
    virtual ~IfTEDSCoder() = default;

    virtual void printTEDS(const std::vector<uint8_t>& image, TEDSDescription& description) const = 0;
    virtual std::vector<uint8_t> encodeTEDS(const TEDSDescription& description, std::size_t imageSize) const = 0;

protected:
    IfTEDSCoder() = default;
    IfTEDSCoder(const IfTEDSCoder&) = delete;
    IfTEDSCoder& operator=(const IfTEDSCoder&) = delete;
};

} // namespace teds
