#include "xml_wrapper/xml_namespaces.h"

namespace xpugi {

namespace {

constexpr std::string_view kDeclarationPrefix = "xmlns:";

const NamespaceScope::Binding kXmlBinding {kXmlNamespaceName, std::nullopt};

// Given bindings stand above every element of the walk.
constexpr size_t kGivenDepth = 0;

} // namespace

std::optional<QualifiedName> qualifiedName(std::string_view name)
{
    const size_t colon = name.find(':');
    if (colon == 0 || colon == std::string_view::npos || colon + 1 == name.size() ||
        name.find(':', colon + 1) != std::string_view::npos)
        return std::nullopt;
    return QualifiedName {name.substr(0, colon), name.substr(colon + 1)};
}

bool isNamespaceDeclaration(std::string_view name)
{
    return name == "xmlns" || name.starts_with(kDeclarationPrefix);
}

std::string_view declaredPrefix(std::string_view declaration)
{
    return declaration.starts_with(kDeclarationPrefix) ? declaration.substr(kDeclarationPrefix.size())
                                                        : std::string_view();
}

std::optional<std::string_view> declarationFault(std::string_view name, std::string_view value)
{
    const bool reservedName = value == kXmlNamespaceName || value == kXmlnsNamespaceName;
    // Readers join a namespace name and a local name with a character a name cannot hold, and
    // refuse a namespace name that holds it: ElementTree "}", others a blank. No URI holds one.
    const bool joiningCharacter = value.find_first_of(" \t\n\r}") != std::string_view::npos;
    if (name == "xmlns") {
        if (reservedName)
            return "binds the default namespace to a name reserved for xml or xmlns";
        if (joiningCharacter)
            return "binds the default namespace to a name holding a blank or \"}\", which readers refuse";
        return std::nullopt;
    }
    const std::string_view prefix = declaredPrefix(name);
    if (prefix.empty() || prefix.find(':') != std::string_view::npos)
        return "declares no prefix of one name";
    if (prefix == "xmlns")
        return "declares the prefix xmlns, which is reserved";
    if (prefix == "xml")
        return value == kXmlNamespaceName ? std::nullopt
                                          : std::optional<std::string_view>("binds the prefix xml to another namespace");
    if (value.empty())
        return "binds a prefix to no namespace";
    if (reservedName)
        return "binds a prefix to a namespace reserved for xml or xmlns";
    if (joiningCharacter)
        return "binds a prefix to a namespace name holding a blank or \"}\", which readers refuse";
    return std::nullopt;
}

void NamespaceScope::give(std::string_view prefix, std::string_view name)
{
    if (bound_.emplace(prefix, Entry {{name, given_}, kGivenDepth}).second)
        ++given_;
}

bool NamespaceScope::bind(std::string_view prefix, std::string_view name, size_t depth)
{
    const auto found = bound_.find(prefix);
    std::optional<Entry> before;
    if (found != bound_.end()) {
        if (found->second.depth == depth)
            return false;
        before = found->second;
    }
    undo_.push_back({prefix, before});
    bound_.insert_or_assign(prefix, Entry {{name, std::nullopt}, depth});
    return true;
}

void NamespaceScope::drop(size_t depth)
{
    while (!undo_.empty()) {
        const Undo& undo = undo_.back();
        const auto bound = bound_.find(undo.prefix);
        if (bound->second.depth < depth)
            return;
        if (undo.before)
            bound->second = *undo.before;
        else
            bound_.erase(bound);
        undo_.pop_back();
    }
}

const NamespaceScope::Binding* NamespaceScope::find(std::string_view prefix) const
{
    const auto found = bound_.find(prefix);
    if (found != bound_.end())
        return &found->second.binding;
    return prefix == "xml" ? &kXmlBinding : nullptr;
}

} // namespace xpugi
