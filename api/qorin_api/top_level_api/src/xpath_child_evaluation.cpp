#include "qorin_api/top_level_api/src/xpath_child_evaluation.h"

#include "qorin_api/top_level_api/src/xpath_child_arena.h"
#include "qorin_api/top_level_api/src/xpath_document_order.h"
#include "qorin_api/top_level_api/src/xpath_node_place.h"
#include "uni/limited_child.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>
#include <optional>
#include <vector>

namespace xpath_child_evaluation {

// A child whose evaluation no longer runs for that long (a lock another thread held at the
// fork) is ended as well; one that waits for a busy processor runs.
constexpr std::chrono::seconds kStalled {2};
// Deeper than any document the library holds: the places of the steps the child may name.
constexpr size_t kMaxDepth = size_t {1} << 16U;
// What the child may write: beside the longest string answer, the records of its texts and the
// places of their first nodes. Pages count only once written.
constexpr size_t kStreamBytes = kMaxXPathAnswerBytes + (size_t {8} << 20U);
constexpr size_t kAlignment = 8;

// At the start of what the child writes.
struct Head {
    uint32_t reached; // texts whose records are whole
    uint32_t stopped; // the end of the text the child stopped in itself (XPathEnd), or 0
    uint64_t written; // bytes of records after the head
};

// A text's record; the steps of its first node's place and its string follow.
struct Record {
    uint32_t end; // XPathEnd
    uint32_t standsIn;
    uint32_t type;
    uint32_t boolean;
    uint32_t hasFirst;
    uint32_t unused;
    double number;
    uint64_t count;
    uint64_t textBytes;
    uint64_t depth;
    int64_t attribute;
};

constexpr size_t roundedUp(size_t bytes)
{
    return (bytes + kAlignment - 1) / kAlignment * kAlignment;
}

constexpr size_t kRecordsAt = roundedUp(sizeof(Head));

// In the child: the texts from the first on, written as they are answered.
class ChildWork {
public:
    ChildWork(std::span<const XPathText> texts, size_t first, std::span<XPathAnswer> answers, int stream)
        : texts_(texts), first_(first), answers_(answers), stream_(stream)
    {
    }

    int operator()()
    {
        void* mapped = ::mmap(nullptr, kStreamBytes, PROT_READ | PROT_WRITE, MAP_SHARED, stream_, 0);
        if (mapped == MAP_FAILED) {
            const Head refused {0, static_cast<uint32_t>(XPathEnd::noRoom), 0};
            // Unread where it fails: the child then ended without its answer.
            [[maybe_unused]] const ssize_t told = ::pwrite(stream_, &refused, sizeof refused, 0);
        }
        ::close(stream_);
        if (mapped == MAP_FAILED)
            return 0;
        bytes_ = static_cast<uint8_t*>(mapped);
        head_ = new (bytes_) Head {};
        XPathChildArena arena(kMaxXPathChildBytes);
        arena.install(
            [](void* work, XPathChildArena::Exhausted why) {
                static_cast<ChildWork*>(work)->stop(why == XPathChildArena::Exhausted::pastLimit ? XPathEnd::pastMemory
                                                                                                 : XPathEnd::noRoom);
            },
            this);
        for (size_t index = first_; index < texts_.size(); ++index) {
            written(evaluated(index, arena));
            ++head_->reached;
        }
        return 0;
    }

private:
    [[noreturn]] void stop(XPathEnd end)
    {
        head_->stopped = static_cast<uint32_t>(end);
        uni::endLimitedChild(0);
    }

    Record& record() { return *reinterpret_cast<Record*>(bytes_ + kRecordsAt + head_->written); }
    size_t roomLeft() const { return kStreamBytes - kRecordsAt - head_->written - sizeof(Record); }

    void written(const Record& done)
    {
        head_->written += roundedUp(sizeof(Record) + done.depth * sizeof(uint32_t) + done.textBytes);
    }

    // Each earlier answer this child found stays for the texts after it: their ends and node
    // sets, no strings (nothing here calls malloc).
    const Record& evaluated(size_t index, XPathChildArena& arena)
    {
        if (kStreamBytes - kRecordsAt - head_->written < sizeof(Record))
            stop(XPathEnd::pastMemory);
        Record& done = *new (&record()) Record {};
        XPathAnswer& answer = answers_[index];
        const XPathTextStart start = startOf(texts_, answers_, index);
        if (start.kind == XPathTextStart::Kind::standsIn) {
            const XPathAnswer& earlier = answers_[static_cast<size_t>(texts_[index].standsInFor)];
            done.standsIn = 1;
            answer.end = earlier.end;
            answer.value.type = earlier.value.type;
            answer.value.count = earlier.value.count;
            answer.value.first = earlier.value.first;
            return done;
        }
        answer.end = XPathEnd::noContext;
        if (start.kind == XPathTextStart::Kind::evaluated)
            answer.end = evaluate(*texts_[index].text, texts_[index].wanted, start.context, arena, done, answer.value);
        done.end = static_cast<uint32_t>(answer.end);
        return done;
    }

    XPathEnd evaluate(const std::string& text, XPathWanted wanted, const pugi::xml_node& context,
                      XPathChildArena& arena, Record& done, XPathEvaluated& value)
    {
        std::optional<pugi::xpath_query> compiled;
        try {
            compiled.emplace(text.c_str());
        } catch (const pugi::xpath_exception&) {
            return XPathEnd::notCompiled;
        }
        const pugi::xpath_query& query = *compiled;
        value.type = query.return_type();
        done.type = static_cast<uint32_t>(value.type);
        if (wanted == XPathWanted::nodeSet && value.type != pugi::xpath_type_node_set)
            return XPathEnd::answered;
        uint8_t* after = reinterpret_cast<uint8_t*>(&done + 1);
        switch (value.type) {
        case pugi::xpath_type_node_set: {
            const pugi::xpath_node_set nodes = query.evaluate_node_set(context);
            value.count = done.count = nodes.size();
            if (nodes.empty())
                break;
            value.first = firstInDocumentOrder(nodes, XPathChildArena::Allocator<const void*>(arena));
            XPathNodePlace place;
            // A place deeper than the steps hold does not fit, as a string past its room does not.
            if (!writeXPathNodePlace(value.first, reinterpret_cast<uint32_t*>(after),
                                     std::min(kMaxDepth, roomLeft() / sizeof(uint32_t)), place))
                stop(XPathEnd::pastMemory);
            done.hasFirst = 1;
            done.depth = place.depth;
            done.attribute = place.attribute;
            break;
        }
        case pugi::xpath_type_string: {
            const size_t room = std::min(kMaxXPathAnswerBytes, roomLeft());
            const size_t full = query.evaluate_string(reinterpret_cast<char*>(after), room + 1, context);
            if (full > room + 1)
                stop(XPathEnd::pastMemory);
            done.textBytes = full - 1;
            break;
        }
        case pugi::xpath_type_number:
            done.number = query.evaluate_number(context);
            break;
        case pugi::xpath_type_boolean:
            done.boolean = query.evaluate_boolean(context) ? 1 : 0;
            break;
        default:
            break;
        }
        return XPathEnd::answered;
    }

    std::span<const XPathText> texts_;
    size_t first_;
    std::span<XPathAnswer> answers_;
    int stream_;
    uint8_t* bytes_ = nullptr;
    Head* head_ = nullptr;
};

// What the child wrote, read back: each record in turn, checked against what it may be.
class WrittenAnswers {
public:
    explicit WrittenAnswers(int stream) : stream_(stream) {}

    bool head(Head& read) const { return readAt(0, &read, sizeof read) && read.written <= kStreamBytes - kRecordsAt; }

    // The next text's answer; false where the record is not one the child could have written.
    bool next(std::span<const XPathText> texts, size_t index, std::span<XPathAnswer> answers, const Head& head)
    {
        Record done {};
        if (at_ + sizeof done > head.written || !readAt(kRecordsAt + at_, &done, sizeof done) ||
            done.depth > kMaxDepth || done.textBytes > kMaxXPathAnswerBytes)
            return false;
        const size_t steps = kRecordsAt + at_ + sizeof done;
        at_ += roundedUp(sizeof done + done.depth * sizeof(uint32_t) + done.textBytes);
        if (at_ > head.written)
            return false;
        XPathAnswer& answer = answers[index];
        if (done.standsIn != 0) {
            if (texts[index].standsInFor < 0 || static_cast<size_t>(texts[index].standsInFor) >= index)
                return false;
            answer = answers[static_cast<size_t>(texts[index].standsInFor)];
            return true;
        }
        if (done.end != static_cast<uint32_t>(XPathEnd::answered) &&
            done.end != static_cast<uint32_t>(XPathEnd::notCompiled) &&
            done.end != static_cast<uint32_t>(XPathEnd::noContext))
            return false;
        answer.end = static_cast<XPathEnd>(done.end);
        answer.value.type = static_cast<pugi::xpath_value_type>(done.type);
        answer.value.boolean = done.boolean != 0;
        answer.value.number = done.number;
        answer.value.count = done.count;
        if (done.hasFirst != 0) {
            std::vector<uint32_t> place(done.depth);
            if (!readAt(steps, place.data(), place.size() * sizeof(uint32_t)))
                return false;
            const XPathTextStart start = startOf(texts, answers, index);
            answer.value.first = findXPathNodePlace(start.context.root(), {place.data(), place.size(), done.attribute});
            if (!answer.value.first)
                return false;
        }
        if (answer.value.type == pugi::xpath_type_string) {
            answer.value.text.resize(done.textBytes);
            if (!readAt(steps + done.depth * sizeof(uint32_t), answer.value.text.data(), done.textBytes))
                return false;
        }
        return true;
    }

private:
    bool readAt(size_t offset, void* into, size_t bytes) const
    {
        auto* to = static_cast<uint8_t*>(into);
        while (bytes > 0) {
            const ssize_t got = ::pread(stream_, to, bytes, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            to += got;
            offset += static_cast<size_t>(got);
            bytes -= static_cast<size_t>(got);
        }
        return true;
    }

    int stream_;
    size_t at_ = 0;
};

// What ended the text the child was evaluating when it ended before the last.
XPathEnd endOf(uni::ChildRun::Outcome outcome, const Head& head)
{
    switch (outcome) {
    case uni::ChildRun::Outcome::pastCpu:
        return XPathEnd::pastCpu;
    case uni::ChildRun::Outcome::stalled:
        return XPathEnd::stalled;
    case uni::ChildRun::Outcome::notStarted:
        return XPathEnd::notStarted;
    case uni::ChildRun::Outcome::ended:
        break;
    }
    const auto stopped = static_cast<XPathEnd>(head.stopped);
    return stopped == XPathEnd::pastMemory || stopped == XPathEnd::noRoom ? stopped : XPathEnd::failed;
}

void endFrom(std::span<XPathAnswer> answers, size_t index, XPathEnd end)
{
    if (index < answers.size())
        answers[index].end = end;
    for (size_t later = index + 1; later < answers.size(); ++later)
        answers[later].end = XPathEnd::notEvaluated;
}

} // namespace xpath_child_evaluation

XPathChildEvaluation evaluateXPathTextsInChild(std::span<const XPathText> texts, size_t first,
                                               std::span<XPathAnswer> answers, std::chrono::nanoseconds cpu)
{
    using namespace xpath_child_evaluation;
    XPathChildEvaluation evaluation;
    const int stream = ::memfd_create("xpath answers", MFD_CLOEXEC);
    if (stream < 0 || ::ftruncate(stream, static_cast<off_t>(kStreamBytes)) != 0) {
        evaluation.error = errno;
        if (stream >= 0)
            ::close(stream);
        endFrom(answers, first, XPathEnd::notStarted);
        return evaluation;
    }
    ChildWork work(texts, first, answers, stream);
    const uni::ChildRun run = uni::runLimitedChild(work, {cpu, kStalled, stream});
    evaluation.cpu = run.cpu;
    evaluation.error = run.error;
    Head head {};
    WrittenAnswers written(stream);
    size_t index = first;
    if (run.outcome != uni::ChildRun::Outcome::notStarted && written.head(head))
        while (index < texts.size() && index - first < head.reached && written.next(texts, index, answers, head))
            ++index;
    ::close(stream);
    if (index < texts.size())
        endFrom(answers, index, index - first < head.reached ? XPathEnd::failed : endOf(run.outcome, head));
    return evaluation;
}
