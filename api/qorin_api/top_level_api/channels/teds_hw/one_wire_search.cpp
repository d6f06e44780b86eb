#include "qorin_api/top_level_api/channels/teds_hw/one_wire_search.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/top_level_api/channels/teds_hw/one_wire_crc.h"

namespace teds {

namespace {

constexpr uint8_t kSearchRom = 0xF0;
constexpr int kRomBits = 64;
constexpr int kFamilyBits = 8;
constexpr uint8_t kFirstBit = 0x20;
constexpr uint8_t kSecondBit = 0x40;
constexpr uint8_t kDirectionTaken = 0x80;

} // namespace

OneWireSearch::OneWireSearch(IfTEDSHWConnection& connection)
    : connection_(connection), useTriplet_(connection.supportsTriplet())
{
}

void OneWireSearch::resetState()
{
    lastDiscrepancy_ = 0;
    lastDeviceFlag_ = false;
    lastFamilyDiscrepancy_ = 0;
    romCode_.assign(8, 0);
}

bool OneWireSearch::first()
{
    resetState();
    return search();
}

bool OneWireSearch::next()
{
    if (romCode_.empty())
        return first();
    return search();
}

bool OneWireSearch::previousBit(int position) const
{
    const int index = position - 1;
    return (romCode_[static_cast<std::size_t>(index / 8)] & (1u << (index % 8))) != 0;
}

int OneWireSearch::legacyBit(int position, int& zeroBranch)
{
    uint8_t bit = 0;
    uint8_t complement = 0;
    if (const int32_t result = connection_.readBit(bit); result != 0)
        logNonZero(qorinTraceScope, result);
    if (const int32_t result = connection_.readBit(complement); result != 0)
        logNonZero(qorinTraceScope, result);
    int chosen = 0;
    if (bit != 0 && complement != 0)
        return -1;
    if (bit != complement) {
        chosen = bit;
    } else {
        chosen = position < lastDiscrepancy_ ? previousBit(position) : position == lastDiscrepancy_;
        if (chosen == 0) {
            zeroBranch = position;
            if (position <= kFamilyBits)
                lastFamilyDiscrepancy_ = position;
        }
    }
    connection_.writeBit(static_cast<uint32_t>(chosen));
    return chosen;
}

int OneWireSearch::tripletBit(int position, int& zeroBranch)
{
    const bool direction = position < lastDiscrepancy_ ? previousBit(position) : position == lastDiscrepancy_;
    uint8_t status = 0;
    connection_.triplet(direction ? 1u : 0u, status);
    const bool first = (status & kFirstBit) != 0;
    const bool second = (status & kSecondBit) != 0;
    if (first && second)
        return -1;
    if ((status & kDirectionTaken) != 0)
        return 1;
    if (!first && !second) {
        zeroBranch = position;
        if (position <= kFamilyBits)
            lastFamilyDiscrepancy_ = position;
    }
    return 0;
}

bool OneWireSearch::search()
{
    return useTriplet_ ? searchTriplet() : searchLegacy();
}

bool OneWireSearch::searchTriplet()
{
    QORIN_TRACE_SCOPE(3, "");
    return searchWith(&OneWireSearch::tripletBit);
}

bool OneWireSearch::searchLegacy()
{
    QORIN_TRACE_SCOPE(3, "");
    return searchWith(&OneWireSearch::legacyBit);
}

bool OneWireSearch::searchWith(BitChooser choose)
{
    if (lastDeviceFlag_)
        return false;
    if (connection_.resetLine() != 0) {
        resetState();
        return false;
    }
    if (const int32_t result = connection_.writeByte(kSearchRom); result != 0)
        logNonZero(qorinTraceScope, result);

    int zeroBranch = 0;
    int completed = 0;
    uint8_t crc = 0;
    for (int position = 1; position <= kRomBits; ++position) {
        const int bit = (this->*choose)(position, zeroBranch);
        if (bit < 0)
            break;
        const std::size_t index = static_cast<std::size_t>((position - 1) / 8);
        const uint8_t mask = static_cast<uint8_t>(1u << ((position - 1) % 8));
        romCode_[index] = static_cast<uint8_t>(bit != 0 ? romCode_[index] | mask : romCode_[index] & ~mask);
        if (mask == 0x80)
            crc = oneWireCrc8Update(crc, romCode_[index]);
        completed = position;
    }
    if (completed < kRomBits || crc != 0) {
        resetState();
        return false;
    }
    lastDiscrepancy_ = zeroBranch;
    if (lastDiscrepancy_ == 0)
        lastDeviceFlag_ = true;
    if (romCode_[0] == 0) {
        resetState();
        return false;
    }
    return true;
}

} // namespace teds
