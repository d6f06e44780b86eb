#pragma once

// Element dispatch of the property XML: every level of a board property document has a set
// of handlers by element name, and ProcessNode hands the element children of a node to them.

#include <pugixml.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Prop {
class Board;
}

// The callable bound to one element name. Indexed forms serve names written with a decimal
// suffix (TRIG_IN3: index 3), plain forms names found as they are. The integer forms get the
// int32 the pass-through pointer points to (0 for none), the pointer forms the pointer.
struct PropertyHandler {
    using IndexForm = int (*)(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int nPassThroughParameter);
    using ChannelIndexForm = int (*)(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, int nIndex,
                                     int nPassThroughParameter);
    using ChannelIndexPtrForm = int (*)(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, int nIndex,
                                        const char* nPassThroughParameter);
    using ChannelPtrForm = int (*)(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName);
    using ParamForm = int (*)(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter);
    using PtrForm = int (*)(pugi::xml_node pNode, Prop::Board* pBd, const char* nPassThroughParameter);
    using LambdaForm = std::function<int(pugi::xml_node, Prop::Board*, int, const char*)>;

    // The first form that is set among those of the way the element was found; 100010
    // (ERR_INTERNAL_ERROR) when none is.
    int process(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, bool hasIndex, int32_t index,
                void* pPassThrough) const;

    const char* name = nullptr;
    bool indexed = false;
    IndexForm fnIndex = nullptr;
    ChannelIndexForm fnChannelIndex = nullptr;
    ChannelIndexPtrForm fnChannelIndexPtr = nullptr;
    ChannelPtrForm fnChannelPtr = nullptr;
    ParamForm fnParam = nullptr;
    PtrForm fnPtr = nullptr;
    LambdaForm fnLambda;
};

// One row of a handler table: an element name and one form. A table ends with a row whose
// name is null ({}).
struct PropertyHandlerDesc {
    PropertyHandlerDesc() = default;
    PropertyHandlerDesc(const char* name, bool indexed, PropertyHandler::IndexForm fn) : row(name, indexed)
    {
        row.fnIndex = fn;
    }
    PropertyHandlerDesc(const char* name, bool indexed, PropertyHandler::ChannelIndexForm fn) : row(name, indexed)
    {
        row.fnChannelIndex = fn;
    }
    PropertyHandlerDesc(const char* name, bool indexed, PropertyHandler::ChannelIndexPtrForm fn)
        : row(name, indexed)
    {
        row.fnChannelIndexPtr = fn;
    }
    PropertyHandlerDesc(const char* name, bool indexed, PropertyHandler::ChannelPtrForm fn) : row(name, indexed)
    {
        row.fnChannelPtr = fn;
    }
    PropertyHandlerDesc(const char* name, bool indexed, PropertyHandler::ParamForm fn) : row(name, indexed)
    {
        row.fnParam = fn;
    }
    PropertyHandlerDesc(const char* name, bool indexed, PropertyHandler::PtrForm fn) : row(name, indexed)
    {
        row.fnPtr = fn;
    }
    static PropertyHandlerDesc lambda(const char* name, PropertyHandler::LambdaForm fn)
    {
        PropertyHandlerDesc desc;
        desc.row = Row(name, false);
        desc.row.fnLambda = std::move(fn);
        return desc;
    }

    struct Row : PropertyHandler {
        Row() = default;
        Row(const char* rowName, bool rowIndexed)
        {
            name = rowName;
            indexed = rowIndexed;
        }
    };
    Row row;
};

struct PropertyHandlerLookup {
    bool found = false;
    const PropertyHandler* handler = nullptr; // valid when found
    bool hasIndex = false;
    int32_t index = 0; // valid when hasIndex
};

// Guards the one-time building of every handler set.
std::mutex& propertyHandlerMapMutex();

// Element names (ASCII case ignored, one entry per name) and their handlers, sorted by
// strcasecmp. Names are not copied: they must outlive the map (string literals).
class PropertyHandlerMap {
public:
    // Inserts the rows up to the null name; the first row of a name wins.
    void addHandlers(const PropertyHandlerDesc* table);
    // addHandlers once per map, under the shared mutex; any thread may call it, also at the
    // same time. An exception while building leaves the map unbuilt.
    void buildOnce(const PropertyHandlerDesc* table);
    bool isBuilt() const { return built_.load(std::memory_order_acquire); }

    // The entry of the name; otherwise the indexed entry of the name without its trailing
    // digits, whose value (an int32, leading zeros allowed) becomes the index.
    PropertyHandlerLookup find(const std::string& name) const;

private:
    const PropertyHandler* findExact(const char* name) const;

    std::atomic<bool> built_ {false};
    std::vector<std::pair<const char*, PropertyHandler>> entries_;
};

// Hands every element child of pNode, in document order, to its handler in map (children
// without one are skipped without a message). A non-zero result is logged by its name
// (warnings at level 6, errors at 7) and goes no further: answers 0.
int ProcessNode(pugi::xml_node pNode, const PropertyHandlerMap* map, Prop::Board* pBd, int nChannelNo,
                void* pPassThrough);
