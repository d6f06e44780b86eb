#pragma once

// The frame that turns a family's array of descriptor rows into the handler entries of its
// target type, so that dispatch and the handler registry stay as they are. Each row's
// directions become small handlers of the forms 1 and 2 that call the family's step with the
// row: Family::set(row, board, item, text) (a setter of form 2 drops the name, unless the
// family names Family::setNamed(row, board, item, name, text), which gets it) and
// Family::get(row, board, item, name, out). A family names its record and call types, its
// Store and Show step enumerations (the first enumerator: no step) and the expanders of its
// board and item lists (boardList, itemList; an item expander of type std::nullptr_t refuses
// item groups). A direction marked `parts` becomes a handler of form 4 instead, which calls
// Family::setParts(row, board, item, name, text) or Family::getParts(row, board, item, name,
// out) with the target's parts; only a family with such rows names these steps.

#include "qorin_api/top_level_api/parameters/param_text/prop_descriptor.h"

#include <array>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

namespace prop {

namespace frame_detail {

template <class Family, const auto& Rows, size_t I>
int32_t setText(int32_t board, int32_t item, const std::string& text)
{
    return Family::set(Rows[I], board, item, text);
}

template <class Family, const auto& Rows, size_t I>
int32_t setNamedText(int32_t board, int32_t item, const std::string& name, const std::string& text)
{
    if constexpr (requires { Family::setNamed(Rows[I], board, item, name, text); })
        return Family::setNamed(Rows[I], board, item, name, text);
    else
        return Family::set(Rows[I], board, item, text);
}

template <class Family, const auto& Rows, size_t I>
int32_t getText(int32_t board, int32_t item, std::string& out)
{
    static const std::string noName;
    return Family::get(Rows[I], board, item, noName, out);
}

template <class Family, const auto& Rows, size_t I>
int32_t getNamedText(int32_t board, int32_t item, const std::string& name, std::string& out)
{
    return Family::get(Rows[I], board, item, name, out);
}

template <class Family, const auto& Rows, size_t I>
int32_t setPartsText(const TargetPart& board, const TargetPart& item, const std::string& name,
                     const std::string& text)
{
    return Family::setParts(Rows[I], board, item, name, text);
}

template <class Family, const auto& Rows, size_t I>
int32_t getPartsText(const TargetPart& board, const TargetPart& item, const std::string& name, std::string& out)
{
    return Family::getParts(Rows[I], board, item, name, out);
}

// A hand-written handler's form by its type; a getter of form 5 is not a row's.
constexpr int32_t formOf(const PropHandler& handler)
{
    if (std::holds_alternative<PropSetter1>(handler) || std::holds_alternative<PropGetter1>(handler))
        return kFormNumbers;
    if (std::holds_alternative<PropSetter2>(handler) || std::holds_alternative<PropGetter2>(handler))
        return kFormNamed;
    return std::holds_alternative<std::monostate>(handler) ? 0 : kFormParts;
}

// A family without an item list (the boards' own properties) refuses the item group numbers.
template <class Family>
constexpr PropHandlerSlot listsOf(const Direction& direction, PropHandler handler)
{
    const int32_t form = direction.valueText ? kFormValueText : formOf(handler);
    if (direction.lists == Lists::Passed)
        return {form, kListPassed, nullptr, kListPassed, nullptr, handler};
    if (direction.lists == Lists::Single)
        return {form, kListRefused, nullptr, kListRefused, nullptr, handler};
    if (direction.lists == Lists::ItemPassed)
        return {form, kListExpanded, Family::boardList, kListPassed, nullptr, handler};
    // List form 0: the all-boards number is no list this direction serves.
    const int32_t boards = direction.lists == Lists::WithoutAll ? 0 : kListExpanded;
    if constexpr (std::is_null_pointer_v<std::remove_cv_t<decltype(Family::itemList)>>)
        return {form, boards, Family::boardList, kListRefused, nullptr, handler};
    else
        return {form, boards, Family::boardList, kListExpanded, Family::itemList, handler};
}

template <class Family>
constexpr PropHandlerSlot slotOf(const Direction& direction, PropHandler handler)
{
    PropHandlerSlot slot = listsOf<Family>(direction, handler);
    slot.valueIsBytes = direction.valueIsBytes;
    return slot;
}

// A direction the row does not offer; one that refuses group numbers still says so.
constexpr PropHandlerSlot noSlot(const Direction& direction)
{
    if (direction.lists == Lists::Single)
        return {0, kListRefused, nullptr, kListRefused, nullptr, {}};
    return {};
}

template <class Family, const auto& Rows, size_t I>
constexpr PropHandlerSlot setterOf()
{
    constexpr const auto& row = Rows[I];
    if constexpr (!std::holds_alternative<std::monostate>(row.set.handler))
        return slotOf<Family>(row.set, row.set.handler);
    else if constexpr (row.set.parts)
        return slotOf<Family>(row.set, PropSetter4 {&setPartsText<Family, Rows, I>});
    else if constexpr (row.store == typename Family::Store {})
        return noSlot(row.set);
    else if constexpr (row.set.withName)
        return slotOf<Family>(row.set, PropSetter2 {&setNamedText<Family, Rows, I>});
    else
        return slotOf<Family>(row.set, PropSetter1 {&setText<Family, Rows, I>});
}

// A setter reads at most what the row's kind can be.
template <class Family, const auto& Rows, size_t I>
constexpr PropHandlerSlot boundedSetterOf()
{
    PropHandlerSlot slot = setterOf<Family, Rows, I>();
    slot.longestValue = longestTextOf(Rows[I].kind);
    return slot;
}

template <class Family, const auto& Rows, size_t I>
constexpr PropHandlerSlot getterOf()
{
    constexpr const auto& row = Rows[I];
    if constexpr (!std::holds_alternative<std::monostate>(row.get.handler))
        return slotOf<Family>(row.get, row.get.handler);
    else if constexpr (row.get.parts)
        return slotOf<Family>(row.get, PropGetter4 {&getPartsText<Family, Rows, I>});
    else if constexpr (row.show == typename Family::Show {})
        return noSlot(row.get);
    else if constexpr (row.get.withName)
        return slotOf<Family>(row.get, PropGetter2 {&getNamedText<Family, Rows, I>});
    else
        return slotOf<Family>(row.get, PropGetter1 {&getText<Family, Rows, I>});
}

template <class Family, const auto& Rows, size_t... I>
constexpr auto entriesOf(std::index_sequence<I...>)
{
    return std::array<PropHandlerEntry, sizeof...(I) + 1> {
        {{boundedSetterOf<Family, Rows, I>(), getterOf<Family, Rows, I>(), Rows[I].name, Rows[I].prefix, false}...,
         {}}};
}

} // namespace frame_detail

// The handler entries of the rows in their order, closed by the row without a name.
template <class Family, const auto& Rows>
constexpr auto handlerEntries()
{
    return frame_detail::entriesOf<Family, Rows>(std::make_index_sequence<std::size(Rows)>());
}

} // namespace prop
