#pragma once

// A client's XPath text evaluated by pugixml in a child process (uni/limited_child.h), a copy
// of this one that holds the document as it stands, the very nodes the caller would see: the
// child hands back the value, or of a node set how many nodes it holds and the place of the
// first in document order (xpath_node_place.h), and is ended once it has spent the processor
// time it was given or would hold more than kMaxXPathEvaluationBytes. Its allocations come from
// an arena of its own (xpath_child_arena.h), so it takes no lock another thread may have held.

#include <pugixml.hpp>

#include <chrono>
#include <cstddef>
#include <string>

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

struct XPathChildEvaluation {
    enum class End {
        answered,
        pastCpu,
        pastMemory, // its string answer too, past as many bytes
        stalled,    // it stopped running
        notStarted, // no child: `error`
        failed,     // the child ended without an answer
    };
    End end = End::notStarted;
    std::chrono::nanoseconds cpu {0};
    int error = 0;
};

// The text evaluated from `context`.
XPathChildEvaluation evaluateXPathInChild(const pugi::xpath_query& query, const pugi::xml_node& context,
                                          std::chrono::nanoseconds cpu, XPathEvaluated& evaluated);
