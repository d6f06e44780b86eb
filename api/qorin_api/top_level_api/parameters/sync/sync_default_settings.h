#pragma once

// The "DefaultSettings" lists of the sync modes in a board's property document: each "Setting"
// element sets its "Item" of the target "BoardID<board>/<Path>" to its text through the text
// parameter interface, so that every value passes its own setter.

#include <cstdint>
#include <string>

// Lists applied while a list is being applied nest at most this deep on one thread: a list
// naming a sync mode item would otherwise start itself again without end.
inline constexpr int kMaxDefaultSettingsDepth = 4;

// The "Setting" elements that xpath selects in the board's property document, in document
// order, their results folded with combineResult; 0 for none or a board without a document.
// Deeper than kMaxDefaultSettingsDepth: ERR_INTERNAL_ERROR (logged), nothing applied.
int32_t applySyncDefaultSettings(int board, const std::string& xpath);
