#include "qorin_api/low_level_api/enclosure_ident/enc_ident_codec.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace enc_ident_codec_detail {

enum : uint32_t { Interface, Sync, Cpu, Supply, SupplyOpt, Fiber };

// {option, word, lowest bit, whole words, extra bits}
constexpr EncOptionField kType0Fields[] = {
    {Interface, 3, 12, 0, 4}, {Sync, 3, 8, 0, 4}, {Cpu, 3, 0, 0, 8}, {Supply, 4, 8, 0, 8}, {SupplyOpt, 4, 4, 0, 4},
};
constexpr EncOptionField kVersion0Fields[] = {
    {Sync, 4, 12, 0, 4}, {Supply, 4, 4, 0, 8}, {SupplyOpt, 4, 0, 0, 4},
};
constexpr EncOptionField kVersion1Fields[] = {
    {Interface, 4, 12, 0, 4}, {Sync, 4, 8, 0, 4}, {Cpu, 4, 0, 0, 8}, {Supply, 5, 8, 0, 8}, {SupplyOpt, 5, 4, 0, 4},
};
constexpr EncOptionField kVersion2Fields[] = {
    {Sync, 4, 12, 0, 4}, {Supply, 4, 4, 0, 8}, {SupplyOpt, 4, 0, 0, 4}, {Fiber, 5, 12, 0, 4},
};

constexpr EncIdentLayout kType0Layout {-1, 5, 7, kType0Fields};
constexpr EncIdentLayout kVersionLayouts[] = {
    {0, 6, 8, kVersion0Fields},
    {1, 5, 7, kVersion1Fields},
    {2, 6, 8, kVersion2Fields},
};

// The user data of every layout starts by kEncIdentUserDataStart, that of one exactly there.
constexpr bool userDataStartsThere()
{
    uint32_t latest = kType0Layout.userDataWord + 2;
    for (const EncIdentLayout& layout : kVersionLayouts)
        latest = std::max(latest, layout.userDataWord + 2);
    return latest == kEncIdentUserDataStart;
}
static_assert(userDataStartsThere());

std::vector<uint16_t> maskOf(const EncOptionField& field)
{
    std::vector<uint16_t> mask(field.wholeWords, 0xFFFF);
    if (field.extraBits != 0)
        mask.push_back(static_cast<uint16_t>((1u << field.extraBits) - 1));
    return mask;
}

// Words as one little-endian number shifted left; bits leaving the top word add a word.
std::vector<uint16_t> shiftedLeft(const std::vector<uint16_t>& words, uint32_t shift)
{
    if (shift == 0 || words.empty())
        return words;
    std::vector<uint16_t> shifted(words.size());
    uint16_t carry = 0;
    for (size_t index = 0; index < words.size(); ++index) {
        shifted[index] = static_cast<uint16_t>((words[index] << shift) | carry);
        carry = static_cast<uint16_t>(words[index] >> (16 - shift));
    }
    if (carry != 0)
        shifted.push_back(carry);
    return shifted;
}

uint16_t wordAt(const EncIdentImage& image, size_t index)
{
    return index < kEncIdentWords ? image.words[index] : 0;
}

EncOption optionFrom(const EncIdentImage& image, const EncOptionField& field)
{
    EncOption option;
    option.id = field.id;
    const std::vector<uint16_t> mask = maskOf(field);
    for (size_t index = 0; index < mask.size(); ++index) {
        const size_t word = field.firstWord + index;
        uint32_t bits = wordAt(image, word) >> field.bitOffset;
        if (field.bitOffset != 0)
            bits |= static_cast<uint32_t>(wordAt(image, word + 1)) << (16 - field.bitOffset);
        option.array.push_back(static_cast<uint16_t>(bits & mask[index]));
    }
    return option;
}

void mergeOption(EncIdentImage& image, const EncOption& option, const EncOptionField& field)
{
    const std::vector<uint16_t> array = shiftedLeft(option.array, field.bitOffset);
    const std::vector<uint16_t> mask = shiftedLeft(maskOf(field), field.bitOffset);
    if (array.size() > mask.size())
        throw std::out_of_range(fmt::format("Option {} holds more words than its field", option.id));
    for (size_t index = 0; index < array.size(); ++index) {
        const size_t word = field.firstWord + index;
        if (word >= kEncIdentWords)
            throw std::out_of_range("Option field beyond the image");
        image.words[word] = static_cast<uint16_t>((image.words[word] & ~mask[index]) | (array[index] & mask[index]));
    }
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace enc_ident_codec_detail

int encIdentUserDataStatus(const std::string& userData, uint32_t areaBytes)
{
    using enc_ident_codec_detail::hexDigit;
    if (!encIdentUserDataFits(userData, areaBytes))
        return 3;
    const size_t paired = userData.size() - userData.size() % 2;
    for (size_t at = 0; at < paired; ++at) {
        if (hexDigit(userData[at]) < 0)
            return 6;
    }
    return 0;
}

uint16_t crc16Modbus(std::span<const uint8_t> bytes)
{
    uint16_t crc = 0xFFFF;
    for (const uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

uint16_t encIdentCrc(std::span<const uint16_t> words)
{
    std::vector<uint8_t> low;
    low.reserve(words.size());
    for (const uint16_t word : words)
        low.push_back(static_cast<uint8_t>(word & 0xFF));
    return crc16Modbus(low);
}

const EncIdentLayout* encIdentLayoutFor(int32_t type, int32_t version)
{
    using namespace enc_ident_codec_detail;
    if (type == 0)
        return &kType0Layout;
    for (const EncIdentLayout& layout : kVersionLayouts) {
        if (layout.version == version)
            return &layout;
    }
    return nullptr;
}

int decodeEncIdentImage(const EncIdentImage* image, EncIdentData* record)
{
    using namespace enc_ident_codec_detail;
    if (image == nullptr || record == nullptr)
        return 2;
    record->locationBus = image->locationBus;
    record->locationDev = image->locationDev;
    const auto& words = image->words;
    // The CRC word must lie inside the image.
    if (record->imageSize <= 1 || record->imageSize / 2 - 1 >= kEncIdentWords)
        return 5;
    const size_t crcWord = record->imageSize / 2 - 1;
    if (encIdentCrc(std::span(words).first(crcWord)) != words[crcWord])
        return 5;
    const int32_t type = words[2] & 0xF;
    const int32_t version = type != 0 ? words[3] : 0;
    const EncIdentLayout* layout = encIdentLayoutFor(type, version);
    if (layout == nullptr)
        return 5;

    record->identityCode = (uint32_t {words[1]} << 16) | (words[2] & 0xFFF0u);
    record->type = type;
    record->version = version;
    record->secondIdentityWord = (uint32_t {words[3]} << 16) | words[4];
    for (const EncOptionField& field : layout->fields)
        record->options.push_back(optionFrom(*image, field));
    record->serialNumber =
        static_cast<int32_t>((uint32_t {words[layout->serialWord]} << 16) | words[layout->serialWord + 1]);
    record->userData.clear();
    const uint32_t length = (uint32_t {words[layout->userDataWord]} << 16) | words[layout->userDataWord + 1];
    if (length >= 1 && length <= encIdentMaxUserDataBytes(record->imageSize)) {
        for (uint32_t byte = 0; byte < length; ++byte) {
            const uint16_t word = words[layout->userDataWord + 2 + byte / 2];
            record->userData += fmt::format("{:02X}", (byte % 2 == 0 ? word : word >> 8) & 0xFF);
        }
    }
    return 0;
}

int encodeEncIdentImage(const EncIdentData* record, EncIdentImage* image)
{
    using namespace enc_ident_codec_detail;
    if (record == nullptr || image == nullptr)
        return 2;
    if (const int status = encIdentUserDataStatus(record->userData, record->imageSize); status != 0)
        return status;
    const EncIdentLayout* layout = encIdentLayoutFor(record->type, record->version);
    if (layout == nullptr)
        return 2;

    auto& words = image->words;
    words.fill(0);
    words[1] = static_cast<uint16_t>(record->identityCode >> 16);
    words[2] = static_cast<uint16_t>((record->identityCode & 0xFFF0) | (record->type & 0xF));
    if (record->type != 0)
        words[3] = static_cast<uint16_t>(record->version);
    if (record->options.empty()) {
        words[3] = static_cast<uint16_t>(record->secondIdentityWord >> 16);
        words[4] = static_cast<uint16_t>(record->secondIdentityWord & 0xFFFF);
    }
    for (const EncOption& option : record->options) {
        for (const EncOptionField& field : layout->fields) {
            if (field.id == option.id) {
                mergeOption(*image, option, field);
                break;
            }
        }
    }
    const auto serial = static_cast<uint32_t>(record->serialNumber);
    words[layout->serialWord] = static_cast<uint16_t>(serial >> 16);
    words[layout->serialWord + 1] = static_cast<uint16_t>(serial & 0xFFFF);

    const auto length = static_cast<uint32_t>(record->userData.size());
    words[layout->userDataWord] = static_cast<uint16_t>(length >> 17);
    words[layout->userDataWord + 1] = static_cast<uint16_t>((length >> 1) & 0xFFFF);
    for (uint32_t byte = 0; byte < length / 2; ++byte) {
        const auto value = static_cast<uint16_t>(hexDigit(record->userData[2 * byte]) * 16 +
                                                 hexDigit(record->userData[2 * byte + 1]));
        uint16_t& word = words[layout->userDataWord + 2 + byte / 2];
        word = byte % 2 == 0 ? static_cast<uint16_t>((word & 0xFF00) | value)
                             : static_cast<uint16_t>((word & 0x00FF) | (value << 8));
    }

    const uint32_t halfSize = record->imageSize / 2;
    if (halfSize == 0 || halfSize - 1 >= kEncIdentWords)
        return 1;
    if (halfSize == 1)
        words[0] = 0xFFFF;
    else
        words[halfSize - 1] = encIdentCrc(std::span(words).first(halfSize - 1));
    return 0;
}

const char* encOptionName(uint32_t id)
{
    return id < kEncOptionNames.size() ? kEncOptionNames[id].data() : "Invalid";
}
