#pragma once

// Whether the board would read an EEPROM document as it reads the catalogue's document of the
// board: the same elements, each told by its name and attributes, once each and in the
// catalogue's order (readers take the first element of a name, or walk a list in order), and
// the values the open reads within what the catalogue's document allows.

#include <pugixml.hpp>

#include <optional>
#include <span>
#include <string>
#include <string_view>

// How the open reads the values of one kind of EEPROM document; paths below the root.
struct EepromReading {
    // Hexadecimal words of at most eight digits the board is told by (model, version, serial).
    std::span<const char* const> identity;
    // Other hexadecimal words of at most eight digits (a feature set).
    std::span<const char* const> words;
    // The element whose children are channel counts, and those children: whole decimal
    // numbers equal to the catalogue's.
    const char* countsParent;
    std::span<const char* const> counts;
    // A child of the root the board may hold once beside the catalogue's document, whose
    // content the catalogue does not describe and the walk does not look into (the enclosure
    // identity a board carries for its enclosure); none when null.
    const char* carried = nullptr;
};

// Where a document departs from the catalogue's: the element (its path, with the attributes
// that tell it apart), what is wrong with it, and whether it is one the board is told by.
struct EepromDeparture {
    std::string element;
    std::string problem;
    bool identity = false;
};

// A hexadecimal word of at most eight digits, blanks around it aside: how the board reads the
// numbers it is told by.
bool isEepromWord(std::string_view text);

// The first departure of `candidate` from `catalogue` (both document elements), walking the
// catalogue's document in order; none when the board reads both alike. The root's "Source",
// which the board adds, is no element of either. Every value the catalogue holds as a number
// (with an optional unit after it) must be a finite number there too, with the same unit.
// Work is bounded by the size of the two documents; no recursion.
std::optional<EepromDeparture> firstDeparture(const pugi::xml_node& catalogue, const pugi::xml_node& candidate,
                                              const EepromReading& reading);
