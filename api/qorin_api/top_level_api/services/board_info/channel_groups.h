#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The channel groups of a board: for AI, ARef, CNT, BoardCNT and Discret channels an ordered
// list of channel indices that a client names once and then addresses with the group keyword
// of the channel targets ("aigrp" ...). The lists live in the board's device record.

// The most entries a group list holds per channel of its type. A list may name a channel more
// than once, but every request on the group runs once per entry: a few passes over each
// channel are what a client can mean, and they keep a group's request within a small multiple
// of the same request on every channel.
inline constexpr int32_t kGroupEntriesPerChannel = 4;

// All or nothing: the ";"-separated tokens (runs of separators count as one, none at the ends)
// each read as "%d" reads them (leading blanks and a sign, anything after the number ignored)
// must lie in 0 .. bound - 1 and be at most kGroupEntriesPerChannel * bound; the list then
// holds them in order, repeats included, and the result is 0. Otherwise ERR_PARAM_INVALID
// (logged, with the bound a list of too many broke) and the list as it was. A text without
// tokens empties the list. The text is read once, whatever its length.
int ParseChannelGroup(std::vector<int32_t>& list, int32_t bound, const std::string& text);
// Each index followed by ";" ("0;3;5;"); empty for an empty list. Its text parses back into
// the same list.
void FormatChannelGroup(const std::vector<int32_t>& list, std::string& out);

struct QorinDeviceRecord;

// The groups of the board items "groupai", "grouparef", "groupcnt", "groupbdcnt" and
// "groupdiscret", as their rows' selector names them.
enum ChannelGroupKind : int32_t { kGroupAi, kGroupARef, kGroupCnt, kGroupBoardCnt, kGroupDiscret };

// The record's list of the group.
const std::vector<int32_t>& channelGroupOf(QorinDeviceRecord& record, int32_t group);
// ParseChannelGroup into the group's list, bound by the record's channel count of its type.
int setChannelGroup(QorinDeviceRecord& record, int32_t group, const std::string& text);
