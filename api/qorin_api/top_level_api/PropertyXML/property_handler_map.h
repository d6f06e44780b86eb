#pragma once

#include <pugixml.hpp>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <variant>

namespace Prop {
class Board;
}

// Handler forms of element dispatch: indexed (node, board, index, pass-through value) for
// names made of a word and a number (AI3), plain (node, board, pass-through value).
using IndexedPropertyHandler = int (*)(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int nPassThroughParameter);
using PlainPropertyHandler = int (*)(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter);
using PropertyHandler = std::variant<std::monostate, IndexedPropertyHandler, PlainPropertyHandler>;

// One row of a handler table; a table ends with a row whose name is null.
struct PropertyHandlerDesc {
    const char* name;
    bool indexed;
    PropertyHandler handler;
};

// Guards the one-time building of every handler table.
std::mutex& propertyHandlerMapMutex();

// Element names (ignoring case) and their handlers. Built once, then only read.
class PropertyHandlerMap {
public:
    struct Entry {
        bool indexed = false;
        PropertyHandler handler;
    };

    // Adds the rows unless the table is built already; safe from several threads at once.
    void buildOnce(const PropertyHandlerDesc* rows);
    bool isBuilt() const { return built_.load(std::memory_order_acquire); }

    // The entry of the name, or null.
    const Entry* find(const std::string& name) const;

private:
    struct NameLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    std::atomic<bool> built_ {false};
    std::map<std::string, Entry, NameLess> entries_;
};

// Calls the handler of every element child of pNode that the map knows, in document order:
// by its name, or, for an indexed entry, by its word with the trailing digits as index.
// Failing handlers are logged with the name of their result code. Answers 0.
int ProcessNode(pugi::xml_node pNode, const PropertyHandlerMap* map, Prop::Board* pBd, int nChannelNo,
                int* pPassThrough);
