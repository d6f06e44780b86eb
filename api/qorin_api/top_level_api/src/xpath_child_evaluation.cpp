#include "qorin_api/top_level_api/src/xpath_child_evaluation.h"

#include "qorin_api/top_level_api/src/xpath_child_arena.h"
#include "qorin_api/top_level_api/src/xpath_document_order.h"
#include "qorin_api/top_level_api/src/xpath_node_place.h"
#include "uni/limited_child.h"
#include "uni/reserved_bytes.h"

#include <cerrno>
#include <cstdint>
#include <new>
#include <optional>

namespace xpath_child_evaluation {

// A child whose evaluation no longer runs for that long (a lock another thread held at the
// fork) is ended as well; one that waits for a busy processor runs.
constexpr std::chrono::seconds kStalled {2};
// Deeper than any document the library holds: the places of the steps the child may name.
constexpr size_t kMaxDepth = size_t {1} << 16U;
constexpr size_t kTextRoom = kMaxXPathAnswerBytes;

// What the child hands back, at the start of the shared bytes; the steps of the first node's
// place and the string answer follow.
struct Handed {
    enum End : uint32_t { running, answered, notCompiled, pastMemory };
    uint32_t end;
    uint32_t type;
    uint32_t boolean;
    uint32_t hasFirst;
    double number;
    uint64_t count;
    uint64_t textBytes;
    uint64_t depth;
    int64_t attribute;
};

constexpr size_t kStepsAt = (sizeof(Handed) + alignof(uint32_t) - 1) / alignof(uint32_t) * alignof(uint32_t);
constexpr size_t kTextAt = kStepsAt + kMaxDepth * sizeof(uint32_t);
constexpr size_t kShared = kTextAt + kTextRoom + 1;

class ChildWork {
public:
    ChildWork(const std::string& text, XPathWanted wanted, const pugi::xml_node& context, uni::ReservedBytes& shared,
              XPathChildArena& arena)
        : text_(text), wanted_(wanted), context_(context), handed_(*new (shared.data()) Handed {}),
          steps_(reinterpret_cast<uint32_t*>(shared.data() + kStepsAt)),
          answer_(reinterpret_cast<char*>(shared.data() + kTextAt)), arena_(arena)
    {
    }

    const Handed& handed() const { return handed_; }
    const uint32_t* steps() const { return steps_; }
    const char* answer() const { return answer_; }

    // In the child, which compiles the text too.
    int operator()()
    {
        arena_.install([](void* handed) { stop(*static_cast<Handed*>(handed), Handed::pastMemory); }, &handed_);
        std::optional<pugi::xpath_query> compiled;
        try {
            compiled.emplace(text_.c_str());
        } catch (const pugi::xpath_exception&) {
            stop(handed_, Handed::notCompiled);
        }
        const pugi::xpath_query& query = *compiled;
        handed_.type = query.return_type();
        if (wanted_ == XPathWanted::nodeSet && query.return_type() != pugi::xpath_type_node_set)
            stop(handed_, Handed::answered);
        switch (query.return_type()) {
        case pugi::xpath_type_node_set:
            nodeSet(query);
            break;
        case pugi::xpath_type_string: {
            const size_t full = query.evaluate_string(answer_, kTextRoom + 1, context_);
            if (full > kTextRoom + 1)
                stop(handed_, Handed::pastMemory);
            handed_.textBytes = full - 1;
            break;
        }
        case pugi::xpath_type_number:
            handed_.number = query.evaluate_number(context_);
            break;
        case pugi::xpath_type_boolean:
            handed_.boolean = query.evaluate_boolean(context_) ? 1 : 0;
            break;
        default:
            break;
        }
        stop(handed_, Handed::answered);
    }

private:
    [[noreturn]] static void stop(Handed& handed, Handed::End end)
    {
        handed.end = end;
        uni::endLimitedChild(0);
    }

    void nodeSet(const pugi::xpath_query& query)
    {
        const pugi::xpath_node_set nodes = query.evaluate_node_set(context_);
        handed_.count = nodes.size();
        if (nodes.empty())
            return;
        const pugi::xpath_node first = firstInDocumentOrder(nodes, XPathChildArena::Allocator<const void*>(arena_));
        XPathNodePlace place;
        // A place deeper than the steps hold does not fit, as a string past its room does not.
        if (!writeXPathNodePlace(first, steps_, kMaxDepth, place))
            stop(handed_, Handed::pastMemory);
        handed_.hasFirst = 1;
        handed_.depth = place.depth;
        handed_.attribute = place.attribute;
    }

    const std::string& text_;
    XPathWanted wanted_;
    pugi::xml_node context_;
    Handed& handed_;
    uint32_t* steps_;
    char* answer_;
    XPathChildArena& arena_;
};

using End = XPathChildEvaluation::End;

End answerOf(const ChildWork& work, const pugi::xml_node& context, XPathEvaluated& evaluated)
{
    const Handed& handed = work.handed();
    if (handed.end == Handed::pastMemory)
        return End::pastMemory;
    if (handed.end == Handed::notCompiled)
        return End::notCompiled;
    if (handed.end != Handed::answered || handed.textBytes > kTextRoom || handed.depth > kMaxDepth)
        return End::failed;
    evaluated.type = static_cast<pugi::xpath_value_type>(handed.type);
    evaluated.boolean = handed.boolean != 0;
    evaluated.number = handed.number;
    evaluated.count = handed.count;
    evaluated.text.clear();
    evaluated.first = {};
    if (handed.hasFirst != 0) {
        evaluated.first = findXPathNodePlace(context.root(), {work.steps(), handed.depth, handed.attribute});
        if (!evaluated.first)
            return End::failed;
    }
    if (evaluated.type == pugi::xpath_type_string)
        evaluated.text.assign(work.answer(), handed.textBytes);
    return End::answered;
}

} // namespace xpath_child_evaluation

XPathChildEvaluation evaluateXPathInChild(const std::string& text, XPathWanted wanted, const pugi::xml_node& context,
                                          std::chrono::nanoseconds cpu, XPathEvaluated& evaluated)
{
    using namespace xpath_child_evaluation;
    XPathChildEvaluation evaluation;
    std::optional<uni::ReservedBytes> shared;
    std::optional<XPathChildArena> arena;
    try {
        shared.emplace(kShared, uni::ReservedSharing::withChildren);
        arena.emplace(kMaxXPathChildBytes);
    } catch (const std::bad_alloc&) {
        evaluation.error = ENOMEM;
        return evaluation;
    }
    ChildWork work(text, wanted, context, *shared, *arena);
    const uni::ChildRun run = uni::runLimitedChild(work, {cpu, kStalled});
    evaluation.cpu = run.cpu;
    switch (run.outcome) {
    case uni::ChildRun::Outcome::notStarted:
        evaluation.error = run.error;
        evaluation.end = End::notStarted;
        break;
    case uni::ChildRun::Outcome::pastCpu:
        evaluation.end = End::pastCpu;
        break;
    case uni::ChildRun::Outcome::stalled:
        evaluation.end = End::stalled;
        break;
    case uni::ChildRun::Outcome::ended:
        evaluation.end = answerOf(work, context, evaluated);
        break;
    }
    return evaluation;
}
