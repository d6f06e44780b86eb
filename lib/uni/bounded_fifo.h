#pragma once

// A first-in, first-out store of at most a set number of items, as a hardware FIFO of that
// depth holds them: an item that finds it full is not stored and the older ones stay. Its
// memory goes back when it is cleared, or emptied by a smaller capacity or a removal. Not
// synchronised: the owner locks around it.

#include <cstddef>
#include <deque>
#include <optional>
#include <utility>

namespace uni {

template <class Item>
class BoundedFifo {
public:
    explicit BoundedFifo(size_t capacity = 0) : capacity_(capacity) {}

    size_t capacity() const { return capacity_; }
    // The newest items beyond a smaller capacity are dropped.
    void setCapacity(size_t items)
    {
        capacity_ = items;
        if (items_.size() > items)
            items_.resize(items);
        releaseIfEmpty();
    }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    // False, and the item is not stored, when the FIFO is full.
    bool push(const Item& item)
    {
        if (items_.size() >= capacity_)
            return false;
        items_.push_back(item);
        return true;
    }
    // The oldest item, taken out when `take` answers true for it; nothing when empty.
    template <class Take>
    std::optional<Item> popIf(Take take)
    {
        if (items_.empty() || !take(items_.front()))
            return std::nullopt;
        Item item = std::move(items_.front());
        items_.pop_front();
        return item;
    }
    std::optional<Item> pop()
    {
        return popIf([](const Item&) { return true; });
    }
    // Drops the items `drop` answers true for.
    template <class Drop>
    void removeIf(Drop drop)
    {
        std::erase_if(items_, drop);
        releaseIfEmpty();
    }
    void clear() { std::deque<Item>().swap(items_); }

private:
    void releaseIfEmpty()
    {
        if (items_.empty())
            clear();
    }

    size_t capacity_;
    std::deque<Item> items_;
};

} // namespace uni
