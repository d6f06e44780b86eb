/*
 * Implements the look-ups and insertions of the board property tree. Find-style calls return null
 * for a missing entry, the index operators create it, and the add calls on a board refuse
 * duplicates with -1. Pointers to properties, modes and channels survive later insertions because
 * std::map nodes do not move; pointers to attribute values do not, because a flat_map shifts its
 * entries.
 */
#include "qorin_api/model/property_tree/prop_tree.h"

#include <strings.h>

#include <stdexcept>

bool AttributeNameLess::operator()(const std::string& a, const std::string& b) const
{
    return ::strcasecmp(a.c_str(), b.c_str()) < 0;
}

bool AttributeNameLess::operator()(const std::string& a, const char* b) const
{
    return ::strcasecmp(a.c_str(), b) < 0;
}

bool AttributeNameLess::operator()(const char* a, const std::string& b) const
{
    return ::strcasecmp(a, b.c_str()) < 0;
}

ValueVariant* AttributeMap::find(const char* name)
{
    if (empty())
        return nullptr;
    // Qualified because the plain name would call this method again without end.
    const auto found = Base::find(name);
    return found == end() ? nullptr : &found->second;
}

const ValueVariant* AttributeMap::find(const char* name) const
{
    // Dropping const only shares the search, which changes nothing; the return type puts const
    // back on the value.
    return const_cast<AttributeMap*>(this)->find(name);
}

ValueVariant* AttributeMap::operator[](const std::string& name)
{
    // lower_bound stops at the first entry not less than the name, which is a match unless the
    // name sorts before it. With "Max" and "Min" stored, "MIN" stops at "Min" and returns it,
    // while "MID" also stops there but is inserted in front.
    auto position = lower_bound(name);
    if (position == end() || key_comp()(name, position->first))
        position = emplace_hint(position, name, ValueVariant());
    return &position->second;
}

bool AttributeMap::setID(int index)
{
    // The cast wraps negative numbers: -1 is stored as 4294967295.
    ValueVariant value(static_cast<uint32_t>(index));
    if (ValueVariant* existing = find("ID")) {
        *existing = std::move(value);
        return false;
    }
    emplace("ID", std::move(value));
    return true;
}

Prop::Property* PropertyMap::operator[](const std::string& name)
{
    // An existing property is returned untouched.
    return &try_emplace(name).first->second;
}

Prop::Property* PropertyMap::at(const std::string& name)
{
    const auto found = find(name);
    if (found == end())
        throw std::out_of_range(name);
    return &found->second;
}

const Prop::Property* PropertyMap::at(const std::string& name) const
{
    return const_cast<PropertyMap*>(this)->at(name);
}

bool PropertyMap::insert(const std::string& name, const Prop::Property& property)
{
    return try_emplace(name, property).second;
}

int PropertyMap::addElement(const std::string& name, const ValueVariant& value)
{
    (*this)[name]->elements.emplace_back(value);
    return 0;
}

int PropertyMap::addNamedElement(const std::string& name, const std::string& elementName, const ValueVariant& value)
{
    (*this)[name]->namedElements.try_emplace(elementName, value);
    return 0;
}

namespace Prop {

bool Property::isEmpty() const
{
    // A child counts by its presence, even if that child is itself empty.
    return attributes.empty() && settings.empty() && elements.empty() && namedElements.empty() && children.empty();
}

void Mode::clear()
{
    attributes.clear();
    properties.clear();
}

void Role::clear()
{
    modes.clear();
    defaults.clear();
}

uint32_t Board::channelKey(int nChannelNo, PropChannelType type)
{
    // CAN channel 1 gives (4 << 16) | 1 = 262145. The mask keeps the number out of the type half,
    // so numbers that differ by a multiple of 65536 share a key.
    return (static_cast<uint32_t>(type) << 16) | (static_cast<uint32_t>(nChannelNo) & 0xFFFFu);
}

Channel* Board::findChannel(int nChannelNo, PropChannelType type)
{
    const auto found = channels.find(channelKey(nChannelNo, type));
    return found == channels.end() ? nullptr : &found->second;
}

const Channel* Board::findChannel(int nChannelNo, PropChannelType type) const
{
    return const_cast<Board*>(this)->findChannel(nChannelNo, type);
}

int Board::addChannel(int nChannelNo, PropChannelType type)
{
    // Tested before the key is built, where the mask would turn -1 into 65535. Success for channel
    // 0 returns 0, so callers must compare with -1.
    if (nChannelNo < 0)
        return -1;
    return channels.try_emplace(channelKey(nChannelNo, type)).second ? nChannelNo : -1;
}

int Board::addChannelMode(int nChannelNo, PropChannelType type, const std::string& mode)
{
    Channel* channel = findChannel(nChannelNo, type);
    if (channel == nullptr)
        return -1;
    return channel->modes.try_emplace(mode).second ? 0 : -1;
}

Property* Board::getChannelModeProperty(int nChannelNo, PropChannelType type, const std::string& mode,
                                        const std::string& name)
{
    // Stops at the first missing level and creates nothing. Properties held by the channel itself,
    // outside its modes, are not searched.
    Channel* channel = findChannel(nChannelNo, type);
    if (channel == nullptr)
        return nullptr;
    const auto foundMode = channel->modes.find(mode);
    if (foundMode == channel->modes.end())
        return nullptr;
    const auto found = foundMode->second.properties.find(name);
    return found == foundMode->second.properties.end() ? nullptr : &found->second;
}

void Board::clear()
{
    // Pointers to channels, modes and properties obtained earlier dangle after this; those to the
    // group maps themselves stay valid.
    channels.clear();
    groups.clear();
    sharedChannelProps.modes.clear();
    roles.clear();
}

} // namespace Prop
