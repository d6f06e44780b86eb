#pragma once

// The upper levels of reading a board property document into its Prop::Board tree. Each
// level dispatches the element children of its node by name (ProcessNode); elements without
// a handler are skipped. All answer -1 for a null board, else 0: failures of single
// handlers are logged, not returned.

#include <pugixml.hpp>

namespace Prop {
class Board;
}

// pNode: the document element of a board property document.
int ProcessBoardProp(pugi::xml_node pNode, Prop::Board* pBd);
// pNode: the "ChannelProperties" section. Resets the board's channel counts (all but the
// digital channels declared by the board features) before the channels count themselves.
int ProcessChannelProp(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
// pNode: the "SharedChannelProperties" section.
int ProcessSharedChannelProp(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
