#pragma once

// The enclosure property names that more than one file spells: the rows of
// enclosure_prop_tables.cpp and the option entries' handler take them from here. The other
// enclosure names are literals of their rows only; the enclosure documents' elements of the
// same spelling ("EncName", "EncType" ...) are other things.

namespace encprop {

// The enclosure's store cleared, and every option entry removed.
inline constexpr char clear[] = "Clear";

} // namespace encprop
