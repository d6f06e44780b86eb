#pragma once

// Property handler rows: how a property of a target type is set and read as text, and the
// registry of the handler tables that each module fills at load.

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

// Builds the boards or items a group number stands for: (list, board, item) -> result.
using PropListExpander = int32_t (*)(std::vector<int32_t>* list, int32_t board, int32_t item);

// The result of one call over the boards and items of a group: the first error stays; until one
// occurs, the latest warning stands.
inline void foldFirstError(int32_t& folded, int32_t result)
{
    if (result != 0 && folded <= 0)
        folded = result;
}

// Handler forms: what a slot's handler is called with. Setters take 1, 2 and 4, getters 1, 2,
// 4 and 5.
inline constexpr int32_t kFormNumbers = 1;   // (board, item, value)
inline constexpr int32_t kFormNamed = 2;     // (board, item, the property name written, value)
inline constexpr int32_t kFormParts = 4;     // (board part, item part, the property name written, value)
inline constexpr int32_t kFormValueText = 5; // a getter: (board, item, the value text written, out)

using PropSetter1 = int32_t (*)(int32_t board, int32_t item, const std::string& value);
using PropSetter2 = int32_t (*)(int32_t board, int32_t item, const std::string& name, const std::string& value);
using PropSetter4 = int32_t (*)(const TargetPart& board, const TargetPart& item, const std::string& name,
                                const std::string& value);
using PropGetter1 = int32_t (*)(int32_t board, int32_t item, std::string& out);
using PropGetter2 = int32_t (*)(int32_t board, int32_t item, const std::string& name, std::string& out);
using PropGetter4 = int32_t (*)(const TargetPart& board, const TargetPart& item, const std::string& name,
                                std::string& out);
// Form 5 takes the input value text where form 2 takes the name: the same argument types.
using PropGetter5 = PropGetter2;

using PropHandler =
    std::variant<std::monostate, PropSetter1, PropSetter2, PropSetter4, PropGetter1, PropGetter2, PropGetter4>;

// Board- and item-list forms.
inline constexpr int32_t kListRefused = 1;
inline constexpr int32_t kListExpanded = 2;
inline constexpr int32_t kListPassed = 3;

// One direction of a property. A handler form that does not fit the handler fails the call
// with ERR_INTERNAL_ERROR; form 0 marks a direction the property does not offer.
struct PropHandlerSlot {
    int32_t handlerForm = 0;
    int32_t boardListForm = 0;
    PropListExpander boardListExpander = nullptr;
    int32_t itemListForm = 0;
    PropListExpander itemListExpander = nullptr;
    PropHandler handler;
    // A setter whose value is bytes for a device, never a text of a document: the setters' text
    // check (setter_value_check.h) leaves it alone.
    bool valueIsBytes = false;
    // The longest value the setter reads, by what the property's value is (a word, a number, a
    // unit ...); 0 for a value of any length. The text call hands a longer one on as a text
    // that does not read (param_struct_str.h).
    size_t longestValue = 0;
};

struct PropHandlerEntry {
    PropHandlerSlot setter;
    PropHandlerSlot getter;
    const char* name = nullptr; // a row without a name ends the table
    bool prefix = false;        // serves every property name that begins with name
    bool catchAll = false;      // serves every property name
};

using PropHandlerTable = std::span<const PropHandlerEntry>;

// Registry keys besides the target type codes: the two TEDS tables searched for every target.
inline constexpr int32_t kExtendedTedsTableKey = 1000;
inline constexpr int32_t kTedsTableKey = 1001;

// Installs the table of a target type code (36 serves 42 to 54 as well) or of a TEDS key and
// returns the previous one. Codes without a table (22, 29 to 34, 68, 69, unknown) keep none.
// Tables are installed before the first call and read without a lock afterwards.
PropHandlerTable setPropHandlerTable(int32_t key, PropHandlerTable table);

// Installs a table for its lifetime and puts the previous one back.
class ScopedPropHandlerTable {
public:
    ScopedPropHandlerTable(int32_t key, PropHandlerTable table) : key_(key), previous_(setPropHandlerTable(key, table)) {}
    ~ScopedPropHandlerTable() { setPropHandlerTable(key_, previous_); }
    ScopedPropHandlerTable(const ScopedPropHandlerTable&) = delete;
    ScopedPropHandlerTable& operator=(const ScopedPropHandlerTable&) = delete;

private:
    int32_t key_;
    PropHandlerTable previous_;
};

// The table of the target type code; empty when it has none.
PropHandlerTable SelectPropHandlerTable(int32_t type);
// The first row serving the name (letter case ignored); null when none.
const PropHandlerEntry* ScanPropHandlerTable(PropHandlerTable table, const std::string& name);

// Copy the setter or getter slot of the row serving the name, looked for in the type's table,
// then the extended TEDS table, then the TEDS table. Without a row the slot is cleared and the
// type's unknown-property code is returned; ERR_PARAM_INVALID for a null slot.
int32_t FindPropSetHandler(PropHandlerSlot* slot, int32_t type, const std::string& name);
int32_t FindPropGetHandler(PropHandlerSlot* slot, int32_t type, const std::string& name);
