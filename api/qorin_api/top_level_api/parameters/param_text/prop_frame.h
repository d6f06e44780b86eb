#pragma once

// The frame that turns a family's array of descriptor rows into the handler entries of its
// target type, so that dispatch and the handler registry stay as they are. Each row's
// directions become small handlers of the forms 1 and 2 that call the family's step with the
// row: Family::set(row, board, item, text) (a setter of form 2 drops the name) and
// Family::get(row, board, item, name, out). A family names its record and call types, its
// Store and Show step enumerations (the first enumerator: no step) and the expanders of its
// board and item lists (boardList, itemList).

#include "qorin_api/top_level_api/parameters/param_text/prop_descriptor.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace prop {

namespace frame_detail {

template <class Family, const auto& Rows, size_t I>
int32_t setText(int32_t board, int32_t item, const std::string& text)
{
    return Family::set(Rows[I], board, item, text);
}

template <class Family, const auto& Rows, size_t I>
int32_t setNamedText(int32_t board, int32_t item, const std::string&, const std::string& text)
{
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

// A hand-written handler's form by its type; a getter of form 5 is not a row's.
constexpr int32_t formOf(const PropHandler& handler)
{
    if (std::holds_alternative<PropSetter1>(handler) || std::holds_alternative<PropGetter1>(handler))
        return kFormNumbers;
    if (std::holds_alternative<PropSetter2>(handler) || std::holds_alternative<PropGetter2>(handler))
        return kFormNamed;
    return std::holds_alternative<std::monostate>(handler) ? 0 : kFormParts;
}

template <class Family>
constexpr PropHandlerSlot slotOf(const Direction& direction, PropHandler handler)
{
    if (direction.lists == Lists::Passed)
        return {formOf(handler), kListPassed, nullptr, kListPassed, nullptr, handler};
    return {formOf(handler), kListExpanded, Family::boardList, kListExpanded, Family::itemList, handler};
}

template <class Family, const auto& Rows, size_t I>
constexpr PropHandlerSlot setterOf()
{
    constexpr const auto& row = Rows[I];
    if constexpr (!std::holds_alternative<std::monostate>(row.set.handler))
        return slotOf<Family>(row.set, row.set.handler);
    else if constexpr (row.store == typename Family::Store {})
        return {};
    else if constexpr (row.set.withName)
        return slotOf<Family>(row.set, PropSetter2 {&setNamedText<Family, Rows, I>});
    else
        return slotOf<Family>(row.set, PropSetter1 {&setText<Family, Rows, I>});
}

template <class Family, const auto& Rows, size_t I>
constexpr PropHandlerSlot getterOf()
{
    constexpr const auto& row = Rows[I];
    if constexpr (!std::holds_alternative<std::monostate>(row.get.handler))
        return slotOf<Family>(row.get, row.get.handler);
    else if constexpr (row.show == typename Family::Show {})
        return {};
    else if constexpr (row.get.withName)
        return slotOf<Family>(row.get, PropGetter2 {&getNamedText<Family, Rows, I>});
    else
        return slotOf<Family>(row.get, PropGetter1 {&getText<Family, Rows, I>});
}

template <class Family, const auto& Rows, size_t... I>
constexpr auto entriesOf(std::index_sequence<I...>)
{
    return std::array<PropHandlerEntry, sizeof...(I) + 1> {
        {{setterOf<Family, Rows, I>(), getterOf<Family, Rows, I>(), Rows[I].name, Rows[I].prefix, false}..., {}}};
}

} // namespace frame_detail

// The handler entries of the rows in their order, closed by the row without a name.
template <class Family, const auto& Rows>
constexpr auto handlerEntries()
{
    return frame_detail::entriesOf<Family, Rows>(std::make_index_sequence<std::size(Rows)>());
}

} // namespace prop
