#pragma once

// A board's merge result (its listing entry with the subtypes that fit it, its identity and
// its "__API" section) and its property document generated from the listing's template.

#include "qorin_api/low_level_api/board/board_standins.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>

// The board's merge result, also saved as "Board<n>_MergeResult.XML" in the system XML
// directory; a board that holds one gets it back untouched. Null on failure (logged).
// Merges are serialised by a lock of their own. Throws "Singleton not instantiated" without
// the board manager (or, for a board with peripherals, the listing documents).
std::shared_ptr<pugi::xml_document> ProcessBoardListing_Merge(int nBoardNo);
// A new property document from the template version (0xFFFFFFFF: the highest) resolved
// against the board's documents; null on failure.
std::shared_ptr<pugi::xml_document> GenerateBoardPropertyXML(int nBoardNo, uint32_t dwDesiredVersion);

// The board's document builders; the configuration document refresh is the board
// configuration writer's (top_level_api/services/board_config/), which the composition hands in.
class BoardPropertyDocuments : public IfBoardDocuments {
public:
    using RefreshConfig = int (*)(int board);
    explicit BoardPropertyDocuments(RefreshConfig refreshConfig) : refreshConfig_(refreshConfig) {}
    void loadBoardListing() override;
    std::shared_ptr<pugi::xml_document> mergeBoardListing(int board) override;
    std::shared_ptr<pugi::xml_document> generateBoardPropertyXml(int board, int variant) override;
    int refreshBoardConfigXml(int board) override;

private:
    RefreshConfig refreshConfig_;
};
