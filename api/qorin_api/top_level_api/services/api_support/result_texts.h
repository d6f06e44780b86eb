#pragma once

// What the writers of the check, self-adjustment and offset result documents share: the time
// stamp of a result element, the element of a board, and the overall result of a list of single
// results.

#include <pugixml.hpp>

#include <string>
#include <vector>

class QorinBoard;

// Appends "Date" and "Time" children with the current local date and time (a new pair at every
// call).
void SetResultDateTime(pugi::xml_node node);

// Appends "BoardId<n>" with BrdName, Slot and SerialNumber and answers it.
pugi::xml_node appendBoardElement(pugi::xml_node parent, const QorinBoard& board, int boardNo);

// The overall result text of the first Len results (clamped to the list): "NA" when all are
// "NA", else the worst of them; a text outside the result vocabulary counts as "False".
std::string getOverallResult(const std::vector<std::string>& results, int Len);
