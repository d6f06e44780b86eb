#pragma once

#include "qorin_api/low_level_api/enclosure/enc_ident_data.h"

#include <cstdint>
#include <span>

// Reads the identification data of the enclosure's handle into the record: 0, or 100010 when
// there is none or it was not read from a controller (the record keeps what it had). Data
// with an unrecognised identity is used all the same (logged). 100007 for a null record.
int32_t GetSingleEnclosureData(IfEnclosureRecord* Enclosure);

// Gives each enclosure its index as handle and reads its data; failures are logged and the
// next enclosure is read. Always 0.
int32_t _GetEnclosuresData(std::span<IfEnclosureRecord* const> enclosures);

// Pass-through entries to the enclosure identification.
int EncScanEnclosures(int32_t* found, const void* source, int64_t value);
void* EncInitHook();
int EncWriteEnclosureData(uint64_t index, EncIdentData* data);
int EncEncodeEnclosureData(uint64_t unused, EncIdentData* data, void* image, uint64_t imageSize);
int EncDecodeEnclosureData(const uint16_t* image, uint64_t wordCount, EncIdentData* out);
