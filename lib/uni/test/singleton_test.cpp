/*
 * Follows an instance through creation, access, destruction and creation again, and checks the
 * errors for steps taken out of order. The instance belongs to the class and outlives a test, so
 * the fixture destroys the Counter after each one.
 */
#include "uni/singleton.h"

#include <gtest/gtest.h>

namespace singleton_test {

class Counter : public uni::Singleton<Counter> {
public:
    int value = 0;
};

class Failing : public uni::Singleton<Failing> {
public:
    Failing() { throw std::runtime_error("constructor failed"); }
};

class SingletonTest : public ::testing::Test {
protected:
    // Also runs after tests that left no instance, which DestroyInstance accepts.
    void TearDown() override { Counter::DestroyInstance(); }
};

// FAIL records the failure and returns; an exception of another type isn't caught here and passes
// to the test framework.
void expectRuntimeError(const std::function<void()>& call, const std::string& text)
{
    try {
        call();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), text);
    }
}

TEST_F(SingletonTest, InstanceBeforeCreationThrows)
{
    EXPECT_FALSE(Counter::hasInstance());
    expectRuntimeError([] { Counter::instance(); }, "Singleton not instantiated");
}

TEST_F(SingletonTest, SecondCreationThrowsAndKeepsTheInstance)
{
    Counter* first = Counter::CreateInstance();
    first->value = 7;
    expectRuntimeError([] { Counter::CreateInstance(); }, "CreateInstance called more than once.");
    EXPECT_EQ(Counter::instance(), first);
    EXPECT_EQ(Counter::instance()->value, 7);
}

TEST_F(SingletonTest, CreateDestroyCreateGivesAFreshObject)
{
    Counter::CreateInstance()->value = 3;
    Counter::DestroyInstance();
    EXPECT_FALSE(Counter::hasInstance());
    Counter::DestroyInstance(); // without an instance: nothing happens
    // 0 instead of 3 shows a newly built object.
    EXPECT_EQ(Counter::CreateInstance()->value, 0);
}

TEST_F(SingletonTest, SharedHolderKeepsObjectAliveAfterDestroy)
{
    Counter::CreateInstance()->value = 5;
    std::shared_ptr<Counter> held = Counter::sharedInstance();
    // Drops only the class's own share; held still owns the object.
    Counter::DestroyInstance();
    EXPECT_EQ(held->value, 5);
    expectRuntimeError([] { Counter::instance(); }, "Singleton not instantiated");
}

TEST_F(SingletonTest, ConstructorFailureLeavesHolderEmpty)
{
    EXPECT_THROW(Failing::CreateInstance(), std::runtime_error);
    // The constructor threw, so no half-made instance may be reported.
    EXPECT_FALSE(Failing::hasInstance());
}

} // namespace singleton_test
