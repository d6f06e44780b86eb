#pragma once

// The connection box as the library drives it over the UART, with a clock the test moves.

#include "qorin_api/sim/connection_box/km43_device.h"
#include "qorin_api/testing/teds_templates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace box_test {

using Bytes = std::vector<uint8_t>;

// Letters as their bytes: text("S") + Bytes{0xA0}.
inline Bytes text(const std::string& letters)
{
    return Bytes(letters.begin(), letters.end());
}

inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct BoxLink {
    explicit BoxLink(int32_t variant = 0) : box(variant, [this] { return now; }) {}

    // Every byte must be taken with the answer given.
    void send(const Bytes& bytes, _drv_return_code answer = ApiSuccess)
    {
        for (uint8_t byte : bytes)
            EXPECT_EQ(box.writeByte(byte), answer) << "byte " << int{byte};
    }
    Bytes drain()
    {
        Bytes replies;
        uint8_t byte = 0;
        while (box.readByte(&byte) == ApiSuccess)
            replies.push_back(byte);
        return replies;
    }
    Bytes exchange(const Bytes& bytes)
    {
        send(bytes);
        return drain();
    }
    void wait(std::chrono::nanoseconds span) { now += span; }

    qn_testing::ScopedTedsTemplates templates;
    std::chrono::system_clock::time_point now{std::chrono::seconds(1000)};
    qorin_api_sim::uart::KM43Device box;
};

} // namespace box_test
