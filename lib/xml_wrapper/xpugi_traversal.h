#pragma once

// Walking a tree with callbacks chosen by node kind, and comparing two trees.

#include <string>

#include <boost/function.hpp>
#include <pugixml.hpp>

namespace xpugi {

namespace Traversal {

// Bit (kind - 1) selects a node kind.
enum WalkMask : int {
    MaskDocument = 0x1,
    MaskElement = 0x2,
    MaskPcdata = 0x4,
    MaskCdata = 0x8,
    MaskComment = 0x10,
    MaskPi = 0x20,
    MaskDeclaration = 0x40,
    MaskDoctype = 0x80,
};

using Callback = boost::function<void(pugi::xml_node&)>;

bool isInMask(int mask, const pugi::xml_node& node);

class NodeFilter {
public:
    // acceptNode results; any other value ends the walk.
    static constexpr int Accept = 1;
    static constexpr int Skip = 3;

    virtual ~NodeFilter() = default;
    virtual int acceptNode(pugi::xml_node node) = 0;
};

// For pugixml's xml_node::traverse: calls the callback for every descendant of the start node
// whose kind is in the mask.
class TreeWalker : public pugi::xml_tree_walker {
public:
    TreeWalker(int mask, Callback callback);
    bool for_each(pugi::xml_node& node) override;
    bool isInMask(const pugi::xml_node& node) const { return Traversal::isInMask(mask_, node); }

protected:
    int mask_;
    Callback callback_;
};

// As TreeWalker, asking the filter first. The filter is not owned; a null filter accepts all.
class FilterTreeWalker : public TreeWalker {
public:
    FilterTreeWalker(int mask, NodeFilter* filter, Callback callback);
    bool for_each(pugi::xml_node& node) override;

private:
    NodeFilter* filter_;
};

namespace special {

// A walk that also reports when it leaves a node, after all its descendants.
class XmlTreeWalker {
public:
    virtual ~XmlTreeWalker() = default;
    virtual bool begin(pugi::xml_node& node);
    virtual bool for_each(pugi::xml_node& node) = 0;
    virtual bool leave(pugi::xml_node& node);
    virtual bool end(pugi::xml_node& node);
    int depth() const { return depth_; }

private:
    friend bool traverse(const pugi::xml_node& start, XmlTreeWalker& walker);
    int depth_ = 0;
};

class TreeWalker : public XmlTreeWalker {
public:
    TreeWalker(int mask, Callback enter, Callback leave);
    bool begin(pugi::xml_node& node) override;
    bool for_each(pugi::xml_node& node) override;
    bool leave(pugi::xml_node& node) override;
    bool end(pugi::xml_node& node) override;
    bool isInMask(const pugi::xml_node& node) const { return Traversal::isInMask(mask_, node); }

private:
    int mask_;
    Callback enter_;
    Callback leave_;
};

// begin with the start node, for_each on entering and leave after finishing each node below
// it in document order, then end. False as soon as a step answers false. The callbacks get
// copies of the walk's handles, so changing them does not steer the walk.
bool traverse(const pugi::xml_node& start, XmlTreeWalker& walker);

} // namespace special
} // namespace Traversal

using Reporter = boost::function<void(const std::string&)>;

// Structural comparison: names, values, attributes by name, children by position. Each
// difference goes to the reporter (when set); stopAtFirst ends the comparison at the first one.
bool compare(const pugi::xml_node& a, const pugi::xml_node& b, Reporter reporter, bool stopAtFirst);

} // namespace xpugi
