/*
 * Runs the handler against real loopback listeners while replacing its two outside dependencies:
 * the factory that makes sockets and the function that sleeps between attempts. Retry delays are
 * therefore recorded instead of waited for, and the fixture keeps each socket the factory made so
 * that a test can count its open attempts. Tests hand in addresses, then compare the returned
 * list, the wait set, the held states and the captured log.
 */
#include "qorinet_api/common/src/qorinet_socketset_handler.h"

#include "testing/capturing_log_backend.h"

#include <gtest/gtest.h>

#include <map>

namespace qorinet_socketset_handler_test {

using namespace qorinet_api;
using uni::IpAddressPair;
using uni::IpAddressPairVec;

constexpr uint32_t kListenFlags = uni::SocketFlag::Listener | uni::SocketFlag::ReuseAddress;

// A listener that fails its first opens, as a socket does while its address is not usable yet.
class LateSocket : public uni::TCPSocket {
public:
    LateSocket(uint32_t flags, int failures) : uni::TCPSocket(flags, uni::kFamilyIpv4), failures_(failures) {}

    uni::UniResult open() override
    {
        // Counted before the outcome is decided, so failed opens are included.
        ++attempts;
        // A positive count runs down to a real open: 3 gives three failures, then success on the
        // fourth call. A negative count is left untouched and fails forever.
        if (failures_ != 0) {
            if (failures_ > 0)
                --failures_;
            return uni::kUniSocketFailed;
        }
        return uni::TCPSocket::open();
    }

    int attempts = 0;

private:
    int failures_;  // negative: never opens
};

class SocketSetHandlerTest : public ::testing::Test {
protected:
    // The factory reads nextFailures when it is called, so a test sets it before passing addresses
    // in. Both lambdas use members declared further down, which do not exist yet while the handler
    // is being constructed.
    QORINetSocketSetHandler handler {[this](uint32_t flags) {
                                         auto socket = std::make_shared<LateSocket>(flags, nextFailures);
                                         created.push_back(socket);
                                         return socket;
                                     },
                                     [this](uint32_t ms) { slept.push_back(ms); }};

    // Loopback addresses only, port 0: the kernel picks a free port for every listener.
    const SocketHandlerParams params {kListenFlags, 0};
    int nextFailures = 0;
    // Shares ownership with the handler: a socket the handler drops stays alive until this list
    // lets go of it too.
    std::vector<std::shared_ptr<LateSocket>> created;
    std::vector<uint32_t> slept;
    uni::SocketSet waitSet;
    qn_testing::CapturingLogBackend log;
};

const IpAddressPair kFirst("127.0.0.1", std::string("255.0.0.0"));
const IpAddressPair kSecond("127.0.0.2", std::string("255.0.0.0"));

TEST_F(SocketSetHandlerTest, OpensOneSocketPerNewAddressAndSkipsHeldOnes)
{
    EXPECT_EQ(handler.handleNewAddresses(params, {kFirst, kSecond}, waitSet).size(), 2u);
    ASSERT_EQ(created.size(), 2u);
    EXPECT_TRUE(waitSet.contains(created[0].get()));
    EXPECT_TRUE(waitSet.contains(created[1].get()));
    EXPECT_EQ(created[0]->getFlags(), kListenFlags);

    // Held already: nothing new is created, and the address is still reported.
    const IpAddressPairVec held = handler.handleNewAddresses(params, {kFirst}, waitSet);
    EXPECT_EQ(created.size(), 2u);
    // Only kFirst was passed, yet both addresses come back: the result covers what is held, not
    // just what was asked for.
    EXPECT_EQ(held.size(), 2u);
    EXPECT_NE(std::find(held.begin(), held.end(), kFirst), held.end());
    EXPECT_EQ(log.count("qnsocketset", "creating Socket (127.0.0.1, 255.0.0.0, 0)"), 1u);
}

TEST_F(SocketSetHandlerTest, AddressUsableAfterThreeSecondsOpensOnTheFourthAttempt)
{
    nextFailures = 3;
    EXPECT_EQ(handler.handleNewAddresses(params, {kFirst}, waitSet), IpAddressPairVec {kFirst});
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]->attempts, 4);
    // One pause follows each of the three failures; none follows the successful open.
    EXPECT_EQ(slept, (std::vector<uint32_t> {1000, 1000, 1000}));
    EXPECT_TRUE(waitSet.contains(created[0].get()));
}

TEST_F(SocketSetHandlerTest, AddressThatNeverOpensIsLeftOutAfterTwentyAttempts)
{
    nextFailures = -1;
    SocketHandlerParams control = params;
    control.role = "control";
    testing::internal::CaptureStderr();
    EXPECT_TRUE(handler.handleNewAddresses(control, {kFirst}, waitSet).empty());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(created[0]->attempts, 20);
    // The pause follows the twentieth failure as well, hence as many sleeps as attempts.
    EXPECT_EQ(slept.size(), 20u);
    EXPECT_EQ(log.count("qnsocketset", "    127.0.0.1 could not open - ignored -16"), 1u);
    // Told the operator once, after the last attempt.
    const std::string told = "cannot listen on 127.0.0.1:0 (TCP, control): not opened";
    EXPECT_EQ(log.count("qnsocketset", told), 1u);
    EXPECT_NE(err.find(told + "\n"), std::string::npos) << err;

    // Only kSecond is returned below, which shows that the address given up on was not kept.
    nextFailures = 0;
    EXPECT_EQ(handler.handleNewAddresses(params, {kSecond}, waitSet), IpAddressPairVec {kSecond});
}

TEST_F(SocketSetHandlerTest, HeldSocketWithoutDescriptorIsNeitherReplacedNorReopened)
{
    auto closed = std::make_shared<LateSocket>(kListenFlags, -1);
    // This socket bypasses the factory, so its address has to be set by hand for the handler to
    // match it against kFirst.
    closed->setLocalAddress("127.0.0.1", 0);
    handler.add(closed, kFirst.getNetmask());
    EXPECT_EQ(handler.socketStates().at("127.0.0.1"), -1);
    EXPECT_EQ(handler.openSockets(), -9);
    EXPECT_EQ(handler.socketStates().at("127.0.0.1"), -16);

    EXPECT_EQ(handler.handleNewAddresses(params, {kFirst}, waitSet), IpAddressPairVec {kFirst});
    EXPECT_TRUE(created.empty());
    // The single attempt is the one made by openSockets(); handing in the held address made no
    // further one.
    EXPECT_EQ(closed->attempts, 1);
}

TEST_F(SocketSetHandlerTest, OpenSocketsOpensOnlyWhatIsClosed)
{
    EXPECT_EQ(handler.openSockets(), 0);  // nothing held

    handler.handleNewAddresses(params, {kFirst, kSecond}, waitSet);
    EXPECT_EQ(handler.openSockets(), 0);
    // Still 1: handleNewAddresses() had opened them, and openSockets() passes over open sockets.
    EXPECT_EQ(created[0]->attempts, 1);
    EXPECT_EQ(created[1]->attempts, 1);

    auto late = std::make_shared<LateSocket>(kListenFlags, 0);
    late->setLocalAddress("127.0.0.3", 0);
    handler.add(late);
    handler.add(late);  // once only
    EXPECT_EQ(handler.openSockets(), 0);
    EXPECT_EQ(late->attempts, 1);
    EXPECT_NE(late->getDescriptor(), -1);
    EXPECT_EQ(handler.heldAddresses().size(), 3u);
}

TEST_F(SocketSetHandlerTest, RemoveKeepsMatchingAddressesWhateverTheirNetmask)
{
    handler.handleNewAddresses(params, {kFirst, kSecond}, waitSet);
    // Observes the second socket without owning it. The strong references in created must go
    // before the removal, or expired() could not become true.
    std::weak_ptr<LateSocket> dropped = created[1];
    const std::shared_ptr<LateSocket> kept = created[0];
    created.clear();

    const IpAddressPairVec result =
        handler.handleRemoveAddresses({IpAddressPair("127.0.0.1", std::string("255.255.255.255"))}, waitSet);
    EXPECT_EQ(result, IpAddressPairVec {kFirst});  // the held socket's own netmask
    EXPECT_TRUE(dropped.expired());
    EXPECT_TRUE(waitSet.contains(kept.get()));
    EXPECT_EQ(log.count("qnsocketset", "socket added to active set = 127.0.0.1"), 1u);

    // The list names what stays, so an empty one removes every held socket.
    EXPECT_TRUE(handler.handleRemoveAddresses({}, waitSet).empty());
    EXPECT_FALSE(waitSet.contains(kept.get()));
    EXPECT_EQ(waitSet.toString(), "");
}

} // namespace qorinet_socketset_handler_test
