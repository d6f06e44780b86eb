/*
 * Plays the panel's end of a serial link over a pseudo-terminal. A thread polls the master side,
 * cuts the incoming bytes into commands at carriage returns and writes back either a reply
 * scripted by the test or one worked out from the stored state. That state, the recorded lines and
 * the stop flag are shared with the test's thread under lock_, and the waits sleep on changed_,
 * which is signalled after a line is recorded. A command is answered as soon as it is read, so a
 * test has to set replies and state beforehand.
 */
#include "qorinet_srv/src/test/fake_panel.h"

#include "qorinet_srv/src/node_firmware_records.h"

#include <fmt/format.h>

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <stdexcept>

namespace qorinet_srv_test {

FakePanel::FakePanel()
{
    char name[256] = {};
    // The slave end is held open for the object's life, so that the master sees no hang-up while
    // the program under test does not have path() open.
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    path_ = name;
    sections_[0].assign(32, 0);
    for (int s = 1; s < 5; ++s)
        sections_[s].assign(128, 0);
    storeTitle("");
    // Area 1 covers sections 1 to 4 joined in order, 4 * 128 = 512 bytes. Later section changes do
    // not recompute it; only setChecksum and "#EWCS:" do.
    std::vector<uint8_t> image;
    for (int s = 1; s < 5; ++s)
        image.insert(image.end(), sections_[s].begin(), sections_[s].end());
    checksums_[1] = qorinet_srv::panelChecksum(image.data(), image.size());
    // Started last, because serve() may answer at once from the sections and checksums filled
    // above.
    thread_ = std::thread([this] { serve(); });
}

FakePanel::~FakePanel()
{
    {
        // The lock must be released before the join: serve() takes it to read stop_, so holding it
        // here would deadlock. The descriptors are closed after the join because the thread still
        // polls master_.
        std::lock_guard guard(lock_);
        stop_ = true;
    }
    thread_.join();
    ::close(master_);
    ::close(slave_);
}

void FakePanel::answer(const std::string& prefix, const std::string& reply)
{
    std::lock_guard guard(lock_);
    replies_[prefix] = reply;
}

void FakePanel::push(const std::string& text) const
{
    if (::write(master_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("write to the link failed");
}

void FakePanel::setVersion(const std::string& version)
{
    std::lock_guard guard(lock_);
    version_ = version;
}

void FakePanel::setState(int screen, int syncCode, int reset)
{
    std::lock_guard guard(lock_);
    screen_ = screen;
    syncCode_ = syncCode;
    reset_ = reset;
}

void FakePanel::setSection(int section, const std::vector<uint8_t>& bytes)
{
    std::lock_guard guard(lock_);
    sections_.at(section) = bytes;
}

std::vector<uint8_t> FakePanel::section(int section) const
{
    std::lock_guard guard(lock_);
    return sections_.at(section);
}

void FakePanel::setChecksum(int area, uint16_t checksum)
{
    std::lock_guard guard(lock_);
    checksums_.at(area) = checksum;
}

uint16_t FakePanel::checksum(int area) const
{
    std::lock_guard guard(lock_);
    return checksums_.at(area);
}

void FakePanel::storeTitle(const std::string& title)
{
    // Section 0 and its checksum change under one lock, so a reply never pairs a new record with
    // the old checksum.
    const auto record = qorinet_srv::buildSystemInfoRecord(title);
    std::lock_guard guard(lock_);
    sections_[0].assign(record.begin(), record.end());
    checksums_[0] = qorinet_srv::panelChecksum(record.data(), record.size());
}

std::vector<std::string> FakePanel::lines() const
{
    std::lock_guard guard(lock_);
    return lines_;
}

std::vector<std::string> FakePanel::linesStartingWith(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const auto& line : lines())
        if (line.starts_with(prefix))
            found.push_back(line);
    return found;
}

void FakePanel::clearLines()
{
    std::lock_guard guard(lock_);
    lines_.clear();
}

bool FakePanel::waitUntil(const std::function<bool()>& done)
{
    // done runs with lock_ held, so it must read the members directly; calling lines() from it
    // would lock the same mutex twice.
    std::unique_lock guard(lock_);
    // Generous: the daemon starts its library first, which takes long on a loaded machine.
    return changed_.wait_for(guard, std::chrono::seconds(60), done);
}

bool FakePanel::waitForLine(const std::string& line)
{
    return waitUntil([&] {
        for (const auto& seen : lines_)
            if (seen == line)
                return true;
        return false;
    });
}

bool FakePanel::waitForCount(const std::string& prefix, size_t count)
{
    return waitUntil([&] {
        size_t seen = 0;
        for (const auto& line : lines_)
            seen += line.starts_with(prefix) ? 1 : 0;
        return seen >= count;
    });
}

void FakePanel::serve()
{
    // Keeps an unfinished command between reads: "#VE" followed by "R:\r" still yields the one
    // line "#VER:".
    std::string pending;
    char buffer[512];
    for (;;) {
        {
            std::lock_guard guard(lock_);
            if (stop_)
                return;
        }
        pollfd entry {master_, POLLIN, 0};
        // The 20 ms limit is what lets the loop look at stop_ again on a quiet link.
        if (::poll(&entry, 1, 20) <= 0 || !(entry.revents & POLLIN))
            continue;
        const ssize_t got = ::read(master_, buffer, sizeof(buffer));
        if (got <= 0)
            continue;
        pending.append(buffer, static_cast<size_t>(got));
        size_t end;
        while ((end = pending.find('\r')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            std::string text;
            {
                std::lock_guard guard(lock_);
                // The reply is worked out before the line is recorded, under the same lock. A test
                // woken by an "#EW:" line therefore already finds the new bytes in section().
                text = reply(line);
                lines_.push_back(line);
            }
            changed_.notify_all();
            if (!text.empty() && ::write(master_, text.data(), text.size()) < 0)
                return;
        }
    }
}

// Under lock_.
std::string FakePanel::reply(const std::string& line)
{
    // A pointer tells an empty scripted reply (silence) from no match. A scripted reply also
    // bypasses the state below, so a scripted "#EW:" stores nothing.
    const std::string* fixed = nullptr;
    size_t fixedLength = 0;
    for (const auto& [prefix, text] : replies_)
        if (line.starts_with(prefix) && (fixed == nullptr || prefix.size() > fixedLength)) {
            fixed = &text;
            fixedLength = prefix.size();
        }
    if (fixed != nullptr)
        return *fixed;
    const size_t colon = line.find(':');
    const std::string word = line.substr(0, colon == std::string::npos ? line.size() : colon + 1);
    const std::string fields = colon == std::string::npos ? std::string() : line.substr(colon + 1);
    if (word == "#PG:")
        return {};
    if (word == "#VER:")
        return fmt::format("#VER:{};\r", version_);
    if (word == "#GSS:")
        return fmt::format("#GSS:{};{};{};\r", screen_, syncCode_, reset_);
    if (word == "#RUN:")
        return "12;34;\r";
    if (word == "#ER:") {
        const int section = std::stoi(fields);
        std::string text = "#ER:0;";
        for (const uint8_t byte : sections_.at(section))
            text += fmt::format("{:02X}", byte);
        return text + "\r";
    }
    if (word == "#EW:") {
        const int section = std::stoi(fields);
        // The data is what follows the last semicolon: "2;1;0AFF" puts 0x0A and 0xFF in section 2,
        // which then holds just those two bytes.
        const std::string hex = fields.substr(fields.rfind(';') + 1);
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        sections_.at(section) = bytes;
        return fmt::format("#EW:{};0;\r", section);
    }
    if (word == "#ERCS:")
        return fmt::format("#ERCS:{};0;\r", checksums_.at(std::stoi(fields)));
    if (word == "#EWCS:") {
        const size_t separator = fields.find(';');
        checksums_.at(std::stoi(fields)) = static_cast<uint16_t>(std::stoi(fields.substr(separator + 1)));
        return "#EWCS:0;\r";
    }
    // Other commands are acknowledged by their word alone: "#SW:60;" gets "#SW:0;\r".
    return word + "0;\r";
}

} // namespace qorinet_srv_test
