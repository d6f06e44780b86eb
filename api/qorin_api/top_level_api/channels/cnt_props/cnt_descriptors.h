#pragma once

// The descriptor rows of the counters ("BoardId{}/CNT{}", "cntall", "cntgrp") and of the board
// counters ("BoardId{}/BoardCNT{}", "boardcntall", "boardcntgrp"): one row list for both kinds,
// made into each kind's handler table (cnt_prop_table.h, bd_cnt_prop_table.h).

#include "qorin_api/top_level_api/channels/cnt_props/bd_cnt_prop_table.h"
#include "qorin_api/top_level_api/channels/cnt_props/cnt_channel_index_list.h"
#include "qorin_api/top_level_api/channels/cnt_props/cnt_prop_table.h"
#include "qorin_api/top_level_api/channels/cnt_props/counter_frame.h"

#include <array>

struct CntKind {
    static const cnt_channel_access::CounterKind& kind() { return cnt_channel_access::kCounter; }
    static constexpr PropListExpander itemList = &GetCntChannelIndexList;
    static constexpr char recordItem[] = " BOARD_CNT_CHANNEL_PROP CntChnProp = {...},";
    static constexpr char prefix[] = "Cnt";
    static constexpr bool boardCounter = false;
    static constexpr int32_t scanType = kScanCntType;
};

struct BdCntKind {
    static const cnt_channel_access::CounterKind& kind() { return cnt_channel_access::kBoardCounter; }
    static constexpr PropListExpander itemList = &GetBdCntChannelIndexList;
    static constexpr char recordItem[] = " BOARD_CNT_CHANNEL_PROP BdCntChnProp = {...},";
    static constexpr char prefix[] = "BdCnt";
    static constexpr bool boardCounter = true;
    static constexpr int32_t scanType = kScanBoardCntType;
};

using CntFamily = CounterFamily<CntKind>;
using BdCntFamily = CounterFamily<BdCntKind>;
using CntRow = CntFamily::Row;
using BdCntRow = BdCntFamily::Row;

// The rows of each kind, in their tables' order.
extern const std::array<CntRow, 37> kCntDescriptors;
extern const std::array<BdCntRow, 37> kBdCntDescriptors;
