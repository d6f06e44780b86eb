// Resolving "ImportFrom" elements and attribute references against a context document.

#include "fuzz_document.h"
#include "fuzz_target.h"

#include "qorin_api/top_level_api/src/xml_import_resolver.h"

#include <stdexcept>
#include <string_view>

namespace fuzz_import_from {

// Far below the library's budgets, so that runs stay fast and reach the refusal.
constexpr size_t kNodeBudget = 20'000;
constexpr size_t kVisitBudget = 2'000'000;

// The resolved document, or "" when the resolution ended with an error.
std::string resolved(const pugi::xml_document& input, int mode)
{
    const xpugi::DocumentPtr document = xpugi::cloneDocument(input);
    const pugi::xml_node root = document->document_element();
    XMLImportResolver resolver(mode, kNodeBudget, kVisitBudget);
    for (const pugi::xml_node context : root.children("Context"))
        resolver.registerContext(context.first_child(), context.attribute("name").value());
    const pugi::xml_node target = root.child("Doc") ? root.child("Doc") : root;
    try {
        FUZZ_CHECK(resolver.resolve(target));
    } catch (const std::runtime_error& error) {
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
    // <R mode="0|1"><Context name="Ctx">element</Context>...<Doc>what is resolved</Doc></R>
    const xpugi::DocumentPtr input = fuzz::parsedInput(data, size);
    if (!input)
        return 0;
    const int mode = input->document_element().attribute("mode").as_int() == 1 ? 1 : 0;
    // Resolving is deterministic: two resolvers on two copies agree.
    const std::string first = resolved(*input, mode);
    FUZZ_CHECK(resolved(*input, mode) == first);
    return 0;
}
