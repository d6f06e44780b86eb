#pragma once

// The XPath texts of one request, evaluated in order: each from a node, or from the first node
// of the set an earlier text answered, and what each answered. A target's sub-path, its retry
// and its item are three such texts; the chain selectors of the channels a group names are as
// many, each from its own document.

#include <pugixml.hpp>

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <utility>

// What the caller takes of a text: any value, or a node set only (a text of another type is
// compiled, and only its type answered).
enum class XPathWanted { anyValue, nodeSet };

// What an evaluation answered, as its caller takes it: the value of the text's type; of a node
// set how many nodes it holds and the first of them in document order.
struct XPathEvaluated {
    pugi::xpath_value_type type = pugi::xpath_type_none;
    bool boolean = false;
    double number = 0;
    std::string text;
    size_t count = 0;
    pugi::xpath_node first;
};

struct XPathText {
    XPathText() = default;
    XPathText(const std::string& asked, pugi::xml_node from, XPathWanted wants = XPathWanted::anyValue,
              std::shared_ptr<const void> holder = nullptr)
        : text(&asked), wanted(wants), context(from), document(std::move(holder))
    {
    }
    XPathText& fromFirstNodeOf(int earlier)
    {
        contextOf = earlier;
        return *this;
    }
    XPathText& standingInFor(int earlier)
    {
        standsInFor = earlier;
        return *this;
    }

    // Held by the caller while the texts are evaluated.
    const std::string* text = nullptr;
    XPathWanted wanted = XPathWanted::anyValue;
    // The node it is evaluated from, unless `contextOf` names an earlier text.
    pugi::xml_node context;
    // An earlier text from the first node of whose set it is evaluated: from none where that set
    // holds no node.
    int contextOf = -1;
    // An earlier text whose answer stands for it where that one's set holds a node: it is
    // evaluated only where that set holds none.
    int standsInFor = -1;
    // What holds the context's document beyond the request, so that its size is noted
    // (xpath_document_nodes.h); null where nothing does.
    std::shared_ptr<const void> document;
};

enum class XPathEnd {
    answered,
    notCompiled,
    notEvaluated, // the request's limit was spent before it
    noContext,    // the set its context comes from held no node, or that text had no answer
    pastCpu,      // stopped at the request's limit
    pastMemory,   // past the memory an evaluation may hold, or an answer past its room
    stalled,      // its evaluation no longer ran
    noRoom,       // the system gave its evaluation no room
    notStarted,   // no process could be started to evaluate it
    failed,       // the process that evaluated it ended without its answer
};

struct XPathAnswer {
    XPathEnd end = XPathEnd::notEvaluated;
    XPathEvaluated value;
};

// How a text is taken, given the answers of the texts before it.
struct XPathTextStart {
    enum class Kind { evaluated, standsIn, noContext };
    Kind kind = Kind::noContext;
    pugi::xml_node context;
};

// Reads of the earlier answers their end and node set alone: a child process may call it.
XPathTextStart startOf(std::span<const XPathText> texts, std::span<const XPathAnswer> answers, size_t index);
