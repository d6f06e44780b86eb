/*
 * Implements the lookups of the board property tree: attribute names compare without case,
 * properties are found by exact name, and channels by a key made of type and number.
 */
#include "qorin_api/top_level_api/PropertyXML/prop_tree.h"

#include <strings.h>

#include <stdexcept>

bool AttributeNameLess::operator()(const std::string& a, const std::string& b) const
{
    return ::strcasecmp(a.c_str(), b.c_str()) < 0;
}

Prop::Property& PropertyMap::at(const std::string& name)
{
    const auto found = find(name);
    if (found == end())
        throw std::out_of_range(name);
    return found->second;
}

const Prop::Property& PropertyMap::at(const std::string& name) const
{
    // Shares the lookup above; the cast does not lead to a change, as that lookup only searches
    // and never inserts.
    return const_cast<PropertyMap*>(this)->at(name);
}

namespace Prop {

namespace {

uint32_t channelKey(int nChannelNo, PropChannelType type)
{
    // Type in the upper half, number in the lower: counter channel 3 becomes 0x10003, DIO channel
    // 0 becomes 0x20000.
    return (static_cast<uint32_t>(type) << 16) | (static_cast<uint32_t>(nChannelNo) & 0xFFFFu);
}

} // namespace

int Board::addChannel(int nChannelNo, PropChannelType type)
{
    if (nChannelNo < 0)
        return -1;
    // try_emplace leaves a channel that is already there untouched, with its attributes and
    // properties.
    return channels_.try_emplace(channelKey(nChannelNo, type)).second ? nChannelNo : -1;
}

// The pointer stays valid while more channels are added, since std::map does not move its nodes.
Channel* Board::findChannel(int nChannelNo, PropChannelType type)
{
    const auto found = channels_.find(channelKey(nChannelNo, type));
    return found == channels_.end() ? nullptr : &found->second;
}

} // namespace Prop
