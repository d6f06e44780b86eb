#pragma once

// What loading a configuration document onto a board costs, told before anything is applied:
// one charge for every node and attribute the load copies and walks, one more per kilobyte of
// their names and texts, and for every setting of its sections one charge for each channel of
// the board the setting's target reaches, again with one more per kilobyte of the target, item
// and value it passes. A target the board lacks costs its lookup: one charge for each of its
// settings, or for its mode alone, whose refusal ends the element. The same measure of the
// board's own configuration, read back from the board, bounds what one document may cost.

#include <pugixml.hpp>

#include <cstdint>
#include <string>

// A document may cost this many times what the board's own configuration costs: the board's
// configuration names each of its settings once, and room for it three times more lets a client
// name settings again through the fan-out targets ("channelall", "aiall", "aigrp") or repeat
// them, or load the configuration of a related board, whose settings this board has or answers
// one by one; all of them pay the read-back and the second pass's sweeps alike, so their loads'
// costs stand in about the same ratio.
inline constexpr int64_t kConfigLoadMultiple = 4;

// A setting passes its target, item and value texts through the text interface: a kilobyte of
// them costs about what handling one more setting costs (a setting takes microseconds, a byte
// a few nanoseconds to copy, compare and check).
inline constexpr int64_t kConfigBytesPerCharge = 1024;

// The measure of a document on board n: its charge, and whether it sets an item of the board
// that is no setting and that the board's own configuration does not set (a configuration, a
// check or a document of the board, a firmware update, a transfer on one of its buses) or nests
// deeper than a load follows.
struct ConfigLoadCost {
    int64_t charge = 0;
    bool outside = false;
};

// The board's own configuration, as BuildBoardConfigXML reads it back now.
ConfigLoadCost boardConfigCost(unsigned nBoardNo);

// Why a load refuses the document on board n, in a sentence that names the item that is no
// setting, the element nested too deep or the bound its cost passes; empty when it costs at most
// kConfigLoadMultiple times the board's own configuration and sets no item outside the board's
// settings. It reads the board back once, and its walk of the document stops at the first
// charge past the bound, so that refusing a document costs no more than loading one the bound
// takes.
std::string configLoadRefusal(unsigned nBoardNo, const pugi::xml_document& document);
