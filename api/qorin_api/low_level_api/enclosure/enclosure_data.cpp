#include "qorin_api/low_level_api/enclosure/enclosure_data.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/model/result_codes/api_error_code.h"

int32_t GetSingleEnclosureData(IfEnclosureRecord* Enclosure)
{
    QORIN_TRACE_SCOPE(2, " void* Enclosure = 0x{},", fmt::ptr(Enclosure));
    if (Enclosure == nullptr)
        return ERR_PARAM_INVALID;
    const int handle = Enclosure->GetEncHandle();
    EncIdentData data;
    if (enclosureIdentification().getEnclosureData(handle, &data) != 0) {
        QORIN_LOG_ERROR("Failed to get data from enclosure no.  int Enclosure->GetEncHandle() = {},", handle);
        return ERR_INTERNAL_ERROR;
    }
    if (data.locationBus == -1 || data.locationDev == -1) {
        QORIN_LOG_ERROR("Driver access failure for enclosure no.  int Enclosure->GetEncHandle() = {},", handle);
        return ERR_INTERNAL_ERROR;
    }
    if (data.identityCode == EncIdentData::kUnrecognisedIdentity)
        QORIN_LOG_ERROR("EEPROM data invalid for enclosure no.  int Enclosure->GetEncHandle() = {},", handle);
    Enclosure->assignFromEnclosureData(data);
    return ERR_NONE;
}

int32_t _GetEnclosuresData(std::span<IfEnclosureRecord* const> enclosures)
{
    QORIN_TRACE_SCOPE(2, " int32 count = {},", enclosures.size());
    for (size_t index = 0; index < enclosures.size(); ++index) {
        enclosures[index]->setEncHandle(static_cast<int>(index));
        const int32_t result = GetSingleEnclosureData(enclosures[index]);
        if (result < 0)
            QORIN_LOG_WARNING("{}", LookupErrorConstantText(result));
        else if (result > 0)
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
    }
    return 0;
}

int EncScanEnclosures(int32_t* found, const void* source, int64_t value)
{
    return enclosureIdentification().scanEnclosures(found, source, value);
}

void* EncInitHook()
{
    return enclosureIdentification().initHook();
}

int EncWriteEnclosureData(uint64_t index, EncIdentData* data)
{
    return enclosureIdentification().writeEnclosureData(index, data);
}

int EncEncodeEnclosureData(uint64_t unused, EncIdentData* data, void* image, uint64_t imageSize)
{
    return enclosureIdentification().encodeEnclosureData(unused, data, image, imageSize);
}

int EncDecodeEnclosureData(const uint16_t* image, uint64_t wordCount, EncIdentData* out)
{
    return enclosureIdentification().decodeEnclosureData(image, wordCount, out);
}
