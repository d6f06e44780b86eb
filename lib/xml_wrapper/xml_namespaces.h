#pragma once

// Names as a reader with namespace processing takes them (Namespaces in XML 1.0): a name of a
// colon is a prefix and a local name, the prefix bound by a declaration ("xmlns:p") on the
// element or above it; "xml" is bound from the start, "xmlns" is for declarations only.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "xml_wrapper/xml_name_hash.h"

namespace xpugi {

inline constexpr std::string_view kXmlNamespaceName = "http://www.w3.org/XML/1998/namespace";
inline constexpr std::string_view kXmlnsNamespaceName = "http://www.w3.org/2000/xmlns/";

// A name of one colon between a prefix and a local name, each beginning as a name does ("p:q",
// not "p:1q"); nullopt for any other name.
struct QualifiedName {
    std::string_view prefix;
    std::string_view local;
};
std::optional<QualifiedName> qualifiedName(std::string_view name);

// Whether an attribute of that name declares a namespace: "xmlns" (the default one) or a name
// beginning "xmlns:".
bool isNamespaceDeclaration(std::string_view name);
// The prefix such a declaration binds: empty for the default namespace.
std::string_view declaredPrefix(std::string_view declaration);
// What keeps a declaration (its attribute's name and value) from being one a reader takes ("binds
// a prefix to no namespace"); nullopt when it is one.
std::optional<std::string_view> declarationFault(std::string_view name, std::string_view value);

// The namespaces bound where a walk of a tree stands: each element's declarations are bound at
// its depth and dropped when the walk leaves it. Bindings given from the start stand for those
// of the elements above the walked part. Its tables cost time linear in the names' bytes, each
// name read to hash it once where it is bound and once where it is looked up, by a hash no one
// who chooses the names can steer (xml_name_hash.h).
class NamespaceScope {
public:
    struct Binding {
        std::string_view name;
        // The same for bindings of equal namespace names, and for no other.
        uint32_t space = 0;
        // The index of a binding given from the start; none for one made in the walk.
        std::optional<size_t> given;
    };

    bool empty() const { return bound_.empty(); }
    // The given bindings, nearest first: a prefix given twice keeps the first.
    void give(std::string_view prefix, std::string_view name);
    // False when the prefix was bound at that depth already, which stays.
    bool bind(std::string_view prefix, std::string_view name, size_t depth);
    // Drops what was bound at that depth or deeper.
    void leave(size_t depth)
    {
        if (!undo_.empty())
            drop(depth);
    }
    // The binding of the prefix ("" for the default namespace; "xml" always has one); null when
    // it has none.
    const Binding* find(std::string_view prefix) const;

private:
    void drop(size_t depth);
    uint32_t spaceOf(std::string_view name);

    struct Entry {
        Binding binding;
        size_t depth;
    };
    struct Undo {
        detail::HashedName prefix;
        std::optional<Entry> before;
    };
    detail::NameMap<Entry> bound_;
    detail::NameMap<uint32_t> spaces_;
    std::vector<Undo> undo_;
    size_t given_ = 0;
};

} // namespace xpugi
