#pragma once

// The board a property call addresses, resolved once for the call: the frame makes one from
// the numbers the handler gets and hands it to every step and hook, which ask it for the
// board's record, the board and its property document instead of looking them up again.

#include "qorin_api/low_level_api/device_table.h"

#include <cstdint>

class QorinBoard;
namespace Prop {
class Board;
class Property;
}
namespace uni::log {
class TraceScopeBase;
}

class PropCall {
public:
    // A call without a trace scope of its own; the numbers as the handler got them.
    PropCall(int32_t boardNo, int32_t itemNo) : boardNo_(boardNo), itemNo_(itemNo) {}
    // A call of the board itself.
    explicit PropCall(int32_t boardNo) : PropCall(boardNo, 0) {}
    PropCall(int32_t boardNo, int32_t itemNo, uni::log::TraceScopeBase& trace)
        : boardNo_(boardNo), itemNo_(itemNo), trace_(&trace)
    {
    }

    int32_t boardNo() const { return boardNo_; }
    int32_t itemNo() const { return itemNo_; }

    // The board's record of the device table; the number must be a table index.
    QorinDeviceRecord& record() const
    {
        if (record_ == nullptr)
            record_ = deviceRecord(boardNo_);
        return *record_;
    }

    // The board, asked of the board manager on the first call only: the empty board for a
    // number the manager does not hold, std::runtime_error before the manager exists.
    QorinBoard& board() const;
    // The board's property tree; null for a board without one.
    Prop::Board* document() const;
    // The property of the item's channel, of the given channel type, in the channel's current
    // mode, or outside its modes; null when the document has none.
    Prop::Property* channelModeNode(uint32_t channelType, const char* name) const;
    Prop::Property* channelNode(uint32_t channelType, const char* name) const;

    // The trace scope that the frame opened for the call; null when it opened none.
    uni::log::TraceScopeBase* trace() const { return trace_; }

private:
    int32_t boardNo_;
    int32_t itemNo_;
    uni::log::TraceScopeBase* trace_ = nullptr;
    mutable QorinDeviceRecord* record_ = nullptr;
    mutable QorinBoard* board_ = nullptr;
};
