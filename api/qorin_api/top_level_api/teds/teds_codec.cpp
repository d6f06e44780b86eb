/*
 * Turns a TEDS image into a TEDSDescription and back. Both directions take the field widths from
 * widthsOf and handle the Basic TEDS first, then hand the same BitStream to the template set for
 * one template after another, so fields must be read and written in the order of the image. When
 * encoding, the manufacturer number decides the selector; when decoding, the selector decides
 * which manufacturer is looked up. The decoder infers the layout version from the image, while the
 * encoder takes it from the description.
 */
#include "qorin_api/top_level_api/teds/teds_codec.h"

#include "qorin_api/top_level_api/teds/teds_text_packing.h"

#include <stdexcept>

namespace teds {

namespace {

enum Selector : unsigned { kIeeeTemplate = 0, kMakerTemplate = 1, kOtherTemplate = 2, kEndOfChain = 3 };

constexpr uint32_t kFirstForeignManufacturer = 17;
constexpr uint32_t kLastForeignManufacturer = 16381;

struct BasicTedsWidths {
    unsigned manufacturer, model, serial;
};

// Either layout fills 64 bits once the 5-bit letter and 6-bit version number are added: 12 + 16 +
// 5 + 6 + 25 and 14 + 15 + 5 + 6 + 24. The first descriptor therefore starts at byte 8 in both.
BasicTedsWidths widthsOf(int32_t version)
{
    return version == 1 ? BasicTedsWidths {12, 16, 25} : BasicTedsWidths {14, 15, 24};
}

// Version 1 images start their first descriptor with an IEEE template of id 24 or below;
// a version 2 Basic TEDS puts other bits there. An image too short to tell is version 2.
int32_t versionOf(const uint8_t* image, std::size_t length)
{
    if (length < 10)
        return 2;
    // The selector is in bits 0 and 1 of byte 8, and the eight bits above it are the template id.
    // With byte 9 zero, 0x60 in byte 8 gives id 24 and version 1, while 0x64 gives id 25 and
    // version 2.
    const unsigned next = (image[8] >> 2) | ((image[9] & 0x03U) << 6);
    return (image[8] & 0x03U) == 0 && next <= 24 ? 1 : 2;
}

// What the 14 bits after selector 2 say: 0 when a template of that manufacturer follows.
int32_t useCodeOf(uint32_t value)
{
    switch (value) {
    case 1:
        return 2;
    case 2:
        return 3;
    case 4:
        return 4;
    case 10:
    case 14:
        return 5;
    case 16383:
        return 7;
    default:
        return value >= kFirstForeignManufacturer && value <= kLastForeignManufacturer ? 0 : 1;
    }
}

bool decodeOne(const tdl::TemplateSet& templates, BitStream& stream, uint32_t manufacturer, std::ostream* out,
               bool dump, TEDSDescription& description)
{
    TEDSTemplateInstance instance;
    const bool decoded = templates.decodeTemplate(stream, manufacturer, instance);
    // Printed whether or not decoding succeeded, so the dump of a failed template shows what the
    // instance held by then. It has to come before the move below, which takes the instance's
    // content.
    if (out != nullptr && dump) {
        *out << "  Template ID: " << instance.idText() << std::endl;
        instance.print(*out, "% ");
    }
    if (decoded)
        description.templates.push_back(std::move(instance));
    return decoded;
}

} // namespace

int printTEDS(const tdl::TemplateSet& templates, const uint8_t* image, std::size_t length, std::ostream* out,
              TEDSDescription& description)
{
    if (image == nullptr || length == 0)
        return 0;
    description.version = versionOf(image, length);
    const BasicTedsWidths widths = widthsOf(description.version);
    BitStream stream(image, length);
    description.manufacturerId = static_cast<uint32_t>(stream.readBits(widths.manufacturer));
    description.modelNumber = static_cast<uint32_t>(stream.readBits(widths.model));
    description.versionLetter = chr5Decode(static_cast<unsigned>(stream.readBits(5)));
    description.versionNumber = static_cast<uint32_t>(stream.readBits(6));
    description.serialNumber = static_cast<uint32_t>(stream.readBits(widths.serial));
    if (out != nullptr)
        *out << "Basic TEDS: Mfgr " << description.manufacturerId << "; Model " << description.modelNumber << "-"
             << description.versionLetter << "-" << description.versionNumber << "; Serial "
             << description.serialNumber << std::endl;

    while (stream.hasData()) {
        const auto selector = static_cast<unsigned>(stream.readBits(2));
        if (out != nullptr)
            *out << "Next Descriptor = " << selector << std::endl;
        if (selector == kIeeeTemplate || selector == kMakerTemplate) {
            if (out != nullptr)
                *out << (selector == kIeeeTemplate ? "Next: IEEE template" : "Next: Manufacturer template")
                     << std::endl;
            const uint32_t manufacturer = selector == kIeeeTemplate ? 0 : description.manufacturerId;
            // After a failed template the position of the next selector is not known, so the chain
            // can't be followed further.
            if (!decodeOne(templates, stream, manufacturer, out, true, description))
                break;
        } else if (selector == kOtherTemplate) {
            if (out != nullptr)
                *out << "Next: User or different manufacturer template" << std::endl;
            const auto value = static_cast<uint32_t>(stream.readBits(14));
            const int32_t use = useCodeOf(value);
            if (out != nullptr)
                *out << "  Use: " << use << " (mfgr=" << (use == 0 ? value : 0U) << ")" << std::endl;
            // With a use code other than 0 no template is read, and the loop takes the next
            // selector right after the 14 bits.
            if (use == 0 && !decodeOne(templates, stream, value, out, false, description))
                break;
        } else {
            const unsigned freeForm = stream.readBit();
            if (out != nullptr)
                *out << "Next: Extended (Freeform? " << (freeForm == 0) << ")" << std::endl;
            break;
        }
    }
    // Also 1 when a template failed to decode; the description then holds the templates before it.
    return 1;
}

int printTEDS(const tdl::TemplateSet& templates, const std::vector<uint8_t>& image, std::ostream* out,
              TEDSDescription& description)
{
    return printTEDS(templates, image.data(), image.size(), out, description);
}

std::vector<uint8_t> encodeTEDS(const tdl::TemplateSet& templates, const TEDSDescription& description,
                                std::size_t length)
{
    if (description.version != 1 && description.version != 2)
        throw std::runtime_error("Unsupported TEDS version");
    BitStream stream(length);
    const BasicTedsWidths widths = widthsOf(description.version);
    // A Basic TEDS that does not fit is cut; the image keeps its length.
    stream.writeBits(widths.manufacturer, description.manufacturerId);
    stream.writeBits(widths.model, description.modelNumber);
    stream.writeBits(5, chr5Encode(description.versionLetter));
    stream.writeBits(6, description.versionNumber);
    stream.writeBits(widths.serial, description.serialNumber);

    for (const TEDSTemplateInstance& instance : description.templates) {
        // Checked before each selector: once the image is full, the remaining templates are left
        // out without an error.
        if (!stream.canWrite())
            break;
        const uint32_t manufacturer = instance.manufacturerId();
        bool encoded = true;
        // Mirrors the decoder, which looks up manufacturer 0 after selector 0 and the Basic TEDS
        // manufacturer after selector 1.
        if (manufacturer == 0) {
            stream.writeBits(2, kIeeeTemplate);
            encoded = templates.encodeTemplate(stream, 0, instance);
        } else if (manufacturer == description.manufacturerId) {
            stream.writeBits(2, kMakerTemplate);
            encoded = templates.encodeTemplate(stream, manufacturer, instance);
        } else {
            stream.writeBits(2, kOtherTemplate);
            stream.writeBits(14, manufacturer);
            // The decoder takes numbers outside this range as use codes and reads no template
            // after them, so none is written.
            if (manufacturer >= kFirstForeignManufacturer && manufacturer <= kLastForeignManufacturer)
                encoded = templates.encodeTemplate(stream, manufacturer, instance);
        }
        if (!encoded)
            throw std::runtime_error("Invalid template");
    }
    // Two selector bits and a 1, which the decoder prints as Freeform 0. The rest of the image
    // stays zero.
    stream.writeBits(2, kEndOfChain);
    stream.writeBits(1, 1);
    // Copies the bytes into the result before the stream frees its buffer.
    return {stream.data(), stream.data() + length};
}

} // namespace teds
