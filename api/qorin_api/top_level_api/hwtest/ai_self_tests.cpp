/*
 * Holds one process-wide pointer to the self-test object without owning it. The release in the
 * exchange pairs with the acquire load, so a reader sees the object fully built.
 */
#include "qorin_api/top_level_api/hwtest/ai_self_tests.h"

#include <atomic>
#include <stdexcept>

namespace {

std::atomic<IfAiSelfTests*> registered {nullptr};

} // namespace

IfAiSelfTests* setAiSelfTests(IfAiSelfTests* object)
{
    return registered.exchange(object, std::memory_order_acq_rel);
}

IfAiSelfTests* aiSelfTests()
{
    return registered.load(std::memory_order_acquire);
}

IfAiSelfTests& requireAiSelfTests()
{
    IfAiSelfTests* object = aiSelfTests();
    if (object == nullptr)
        throw std::runtime_error("Singleton not instantiated");
    return *object;
}
