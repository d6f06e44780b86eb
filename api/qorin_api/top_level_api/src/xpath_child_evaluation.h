#pragma once

// A client's XPath text compiled and evaluated by pugixml in a child process
// (uni/limited_child.h), a copy of this one that holds the document as it stands, the very
// nodes the caller would see: this process reads no more of the text than its length. The
// child hands back the value, or of a node set how many nodes it holds and the place of the
// first in document order (xpath_node_place.h), and is ended once it has spent the processor
// time it was given or would hold more than kMaxXPathChildBytes. Its allocations come from an
// arena of its own (xpath_child_arena.h), so it takes no lock another thread may have held.

#include <pugixml.hpp>

#include <chrono>
#include <cstddef>
#include <string>

// What a child may hold at once. A quarter second of evaluation grows pugixml's node sets by
// some 200 to 250 MB here (0.8 to 1 GB a second, in memory the child writes afresh): twice
// that, so that the processor time ends a text before its memory does on a faster processor.
inline constexpr size_t kMaxXPathChildBytes = size_t {512} << 20U;
// The longest string a child hands back.
inline constexpr size_t kMaxXPathAnswerBytes = size_t {64} << 20U;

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

// What the caller takes of a text: any value, or a node set only (a text of another type is
// compiled, and only its type answered).
enum class XPathWanted { anyValue, nodeSet };

struct XPathChildEvaluation {
    enum class End {
        answered,
        notCompiled,
        pastCpu,
        pastMemory, // its string answer too, past kMaxXPathAnswerBytes
        stalled,    // it stopped running
        notStarted, // no child: `error`
        failed,     // the child ended without an answer
    };
    End end = End::notStarted;
    std::chrono::nanoseconds cpu {0};
    int error = 0;
};

// The text compiled and evaluated from `context`.
XPathChildEvaluation evaluateXPathInChild(const std::string& text, XPathWanted wanted, const pugi::xml_node& context,
                                          std::chrono::nanoseconds cpu, XPathEvaluated& evaluated);
