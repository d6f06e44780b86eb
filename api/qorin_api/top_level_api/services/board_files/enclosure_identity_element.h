#pragma once

// The identity of an enclosure that a board's base EEPROM document carries for it: the rebuild
// gives it to the board's enclosure, the enclosure's StoreData writes it there, and a change of
// the document takes only an identity StoreData would write.

#include <pugixml.hpp>

#include <cstdint>
#include <string>

class QorinBoard;
struct QorinDeviceRecord;

// The child of the base document's root that holds it.
inline constexpr char kEncIdentElement[] = "EncIdentData";

// Whether the board carries it: bit 30 of its FPGA type word, or bit 31 with the record's
// enclosure-identity selector 1.
bool carriesEnclosureIdentity(const QorinDeviceRecord& record);

// StoreData's answer for an identity's user data (hexadecimal digits, two a byte) in an area of
// `areaBytes`: 0; ERR_PARAM_INVALID for more than the area holds (encIdentMaxUserDataBytes);
// ERR_INVALID_VALUE for an odd count or a character that is no hexadecimal digit.
int32_t enclosureUserDataAnswer(const std::string& userData, uint32_t areaBytes);

// Whether `element` is an identity StoreData writes: 0 when it is the element StoreData writes
// of the identity it reads as (encIdentDataFromXml), so that the rebuild takes it as it stands
// and StoreData writes it back unchanged, and names the enclosure `identityCode` (any when
// null); else StoreData's answer for its user data, or ERR_PARAM_INVALID for a name longer than
// the enclosure keeps, a value not in the identity's encoding, anything the identity does not
// hold, or another identity code. Each refusal is logged with what it found.
int32_t enclosureIdentityAnswer(const pugi::xml_node& element, const char* identityCode);

// The identity a whole base document `given` carries, when it would replace the board's: 0
// when the board does not carry one, when `given` holds none, or holds the board's own as it
// stands; else enclosureIdentityAnswer, the compact system's board held to the code of the
// enclosure model its self-calibration feature set names (that of `given`, else the board's).
int32_t carriedIdentityAnswer(const QorinBoard& board, const pugi::xml_document& given);
