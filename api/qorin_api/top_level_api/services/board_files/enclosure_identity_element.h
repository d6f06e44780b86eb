#pragma once

// The identity of an enclosure that a board's base EEPROM document carries for it: the rebuild
// gives it to the board's enclosure, the enclosure's StoreData writes it there.

struct QorinDeviceRecord;

// The child of the base document's root that holds it.
inline constexpr char kEncIdentElement[] = "EncIdentData";

// Whether the board carries it: bit 30 of its FPGA type word, or bit 31 with the record's
// enclosure-identity selector 1.
bool carriesEnclosureIdentity(const QorinDeviceRecord& record);
