#include "xml_wrapper/xml_namespaces.h"

#include "uni/utf8.h"
#include "xml_wrapper/uri_reference.h"
#include "xml_wrapper/xml_names.h"

#include <algorithm>

namespace xpugi {

namespace {

constexpr std::string_view kDeclarationPrefix = "xmlns:";

// The namespace of xml is bound from the start; the numbers of the others follow its own.
constexpr uint32_t kXmlSpace = 1;
const NamespaceScope::Binding kXmlBinding {kXmlNamespaceName, kXmlSpace, std::nullopt};

// Given bindings stand above every element of the walk.
constexpr size_t kGivenDepth = 0;

// The part of a name after its colon begins as a name does; a colon, the only character a name
// may begin with that a part may not, stands nowhere else in a name of one colon.
bool beginsAsName(std::string_view part)
{
    char32_t c = 0;
    return !part.empty() && uni::decodeUtf8Char(part, 0, c) != 0 && isXmlNameStartChar(c) && c != ':';
}

// A URI reference, as libxml2 checks one: with each "&" spelled as the reference "&#38;" it reads
// it as, so that a second "&", or one beside a "#", begins a second fragment.
bool isTakenNamespaceName(std::string_view value)
{
    const auto ampersands = std::count(value.begin(), value.end(), '&');
    return isUriReference(value) &&
           (ampersands == 0 || (ampersands == 1 && value.find('#') == std::string_view::npos));
}

} // namespace

std::optional<QualifiedName> qualifiedName(std::string_view name)
{
    const size_t colon = name.find(':');
    if (colon == 0 || colon == std::string_view::npos || name.find(':', colon + 1) != std::string_view::npos ||
        !beginsAsName(name.substr(colon + 1)))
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
    // The empty value of the default namespace is taken too: it undeclares it.
    const bool takenName = isTakenNamespaceName(value);
    if (name == "xmlns") {
        if (reservedName)
            return "binds the default namespace to a name reserved for xml or xmlns";
        if (!takenName)
            return "binds the default namespace to a name readers refuse: no URI reference, or one of \"&\" twice "
                   "or beside \"#\"";
        return std::nullopt;
    }
    const std::string_view prefix = declaredPrefix(name);
    if (prefix.empty() || prefix.find(':') != std::string_view::npos)
        return "declares no prefix of one name";
    if (!beginsAsName(prefix))
        return "declares a prefix that begins with a character no name may begin with";
    if (prefix == "xmlns")
        return "declares the prefix xmlns, which is reserved";
    if (prefix == "xml")
        return value == kXmlNamespaceName ? std::nullopt
                                          : std::optional<std::string_view>("binds the prefix xml to another namespace");
    if (value.empty())
        return "binds a prefix to no namespace";
    if (reservedName)
        return "binds a prefix to a namespace reserved for xml or xmlns";
    if (!takenName)
        return "binds a prefix to a namespace name readers refuse: no URI reference, or one of \"&\" twice or "
               "beside \"#\"";
    return std::nullopt;
}

void NamespaceScope::give(std::string_view prefix, std::string_view name)
{
    const detail::HashedName hashed(prefix);
    if (bound_.find(hashed) != bound_.end())
        return;
    bound_.emplace(hashed, Entry {{name, spaceOf(name), given_}, kGivenDepth});
    ++given_;
}

bool NamespaceScope::bind(std::string_view prefix, std::string_view name, size_t depth)
{
    const detail::HashedName hashed(prefix);
    const auto found = bound_.find(hashed);
    std::optional<Entry> before;
    if (found != bound_.end()) {
        if (found->second.depth == depth)
            return false;
        before = found->second;
    }
    undo_.push_back({hashed, before});
    bound_.insert_or_assign(hashed, Entry {{name, spaceOf(name), std::nullopt}, depth});
    return true;
}

uint32_t NamespaceScope::spaceOf(std::string_view name)
{
    if (name == kXmlNamespaceName)
        return kXmlSpace;
    return spaces_.emplace(name, static_cast<uint32_t>(kXmlSpace + 1 + spaces_.size())).first->second;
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
