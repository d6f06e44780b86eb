// Resolving "ImportFrom" elements and attribute references against a context document: the
// result is the same each time, a refused resolve leaves the document as it was, and the work
// a resolve does (processor time, memory held) stays within its budgets.

#include "fuzz_document.h"
#include "fuzz_target.h"
#include "work_meter.h"

#include "qorin_api/top_level_api/src/xml_import_resolver.h"
#include "qorin_api/top_level_api/src/xpath_visit_bound.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fuzz_import_from {

// Far below the library's budgets, so that runs stay fast and reach the refusal.
constexpr size_t kNodeBudget = 20'000;
constexpr size_t kVisitBudget = 2'000'000;
// A context's "children", "depth" and "texts" attributes append that many empty elements, a
// chain of elements that deep and that many text nodes of 1,100 bytes between empty elements to
// it, up to these, so that small inputs reach large contexts (a string value of many text nodes
// costs pugixml the square of its length).
constexpr size_t kMaxChildren = 50'000;
constexpr size_t kMaxDepth = 20'000;
constexpr size_t kMaxTexts = 1'000;
constexpr size_t kTextBytes = 1'100;
// Whether it ends or is refused, a resolve does no more work than its budgets allow: some
// 20 ns a unit of charged evaluation on the node, well within the time below, beside the
// reading of its sources and the copies; and it holds what one evaluation may, beside the
// copies that its budgets of nodes and bytes allow.
constexpr int64_t kNanosecondsPerUnit = 100;
constexpr int64_t kTimeFloor = 200'000'000;
constexpr int64_t kCopiesBytes = 48 << 20;

void registerGrown(XMLImportResolver& resolver, const pugi::xml_node& context)
{
    pugi::xml_document grown;
    pugi::xml_node element = grown.append_copy(context.first_child());
    const size_t children = std::min<size_t>(context.attribute("children").as_uint(), kMaxChildren);
    for (size_t i = 0; element && i < children; ++i)
        element.append_child("p");
    const size_t depth = std::min<size_t>(context.attribute("depth").as_uint(), kMaxDepth);
    pugi::xml_node at = element;
    for (size_t i = 0; at && i < depth; ++i)
        at = at.append_child("c");
    const size_t texts = std::min<size_t>(context.attribute("texts").as_uint(), kMaxTexts);
    const std::string text(texts > 0 ? kTextBytes : 0, 't');
    for (size_t i = 0; element && i < texts; ++i) {
        element.append_child(pugi::node_pcdata).set_value(text.c_str());
        element.append_child("b");
    }
    resolver.registerContext(element, context.attribute("name").value());
}

// The resolved document, or "" when the resolution ended with an error.
std::string resolved(const pugi::xml_document& input, int mode)
{
    const xpugi::DocumentPtr document = xpugi::cloneDocument(input);
    const pugi::xml_node root = document->document_element();
    XMLImportResolver resolver(mode, kNodeBudget, kVisitBudget);
    for (const pugi::xml_node context : root.children("Context"))
        registerGrown(resolver, context);
    const pugi::xml_node target = root.child("Doc") ? root.child("Doc") : root;
    fuzz::WorkMeter meter;
    const auto checkWork = [&meter] {
        const fuzz::WorkDone done = meter.stop();
        FUZZ_CHECK(done.nanoseconds <= kTimeFloor + static_cast<int64_t>(kVisitBudget) * kNanosecondsPerUnit);
        FUZZ_CHECK(done.peakBytes <= static_cast<int64_t>(kMaxXPathEvaluationBytes) + kCopiesBytes);
    };
    try {
        FUZZ_CHECK(resolver.resolve(target));
        checkWork();
    } catch (const std::runtime_error& error) {
        checkWork();
        const std::string_view message = error.what();
        // Imports nested past the depth limit (cycles included) stop where they are; past the
        // budget the document is put back as it was.
        FUZZ_CHECK(message.starts_with("Recursion error") || message.starts_with("ImportFrom expansion would"));
        if (message.starts_with("ImportFrom"))
            FUZZ_CHECK(xpugi::toString(document, false) == xpugi::toString(input, false));
        return {};
    }
    return xpugi::toString(document, false);
}

} // namespace fuzz_import_from

QN_FUZZ_TARGET(import_from)
{
    using namespace fuzz_import_from;
    // <R mode="0|1"><Context name="Ctx" children="n" depth="n" texts="n">element</Context>...<Doc>what is
    // resolved</Doc></R>
    const xpugi::DocumentPtr input = fuzz::parsedInput(data, size);
    if (!input)
        return 0;
    const int mode = input->document_element().attribute("mode").as_int() == 1 ? 1 : 0;
    // Resolving is deterministic: two resolvers on two copies agree.
    const std::string first = resolved(*input, mode);
    FUZZ_CHECK(resolved(*input, mode) == first);
    return 0;
}
