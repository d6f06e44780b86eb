#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qorinet_srv_test {

// A scripted front-panel micro-controller on the master side of a pseudo-terminal: the link
// opens path(). It records every command line (without its "\r") and answers "#VER:",
// "#GSS:", "#ER:", "#EW:", "#ERCS:", "#EWCS:" and "#RUN:" from its state; other commands get
// a short acknowledgement, "#PG:" none.
class FakePanel {
public:
    FakePanel();
    ~FakePanel();
    FakePanel(const FakePanel&) = delete;
    FakePanel& operator=(const FakePanel&) = delete;

    const std::string& path() const { return path_; }

    // A fixed reply (its "\r" included) for every line that begins with prefix; an empty reply
    // makes the panel keep silent. The longest matching prefix wins.
    void answer(const std::string& prefix, const std::string& reply);
    // Writes text to the link now, as a late answer.
    void push(const std::string& text) const;
    void setVersion(const std::string& version);
    void setState(int screen, int syncCode, int reset);
    // EEPROM: section 0 is 32 bytes, 1 to 4 are 128 bytes each.
    void setSection(int section, const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> section(int section) const;
    void setChecksum(int area, uint16_t checksum);
    uint16_t checksum(int area) const;
    // Stores a system record with this title and its right checksum.
    void storeTitle(const std::string& title);

    std::vector<std::string> lines() const;
    std::vector<std::string> linesStartingWith(const std::string& prefix) const;
    void clearLines();
    // Waits (up to 60 s) until a line equal to line was received since the last clearLines.
    bool waitForLine(const std::string& line);
    // Waits until count lines begin with prefix.
    bool waitForCount(const std::string& prefix, size_t count);

private:
    void serve();
    std::string reply(const std::string& line);
    bool waitUntil(const std::function<bool()>& done);

    int master_ = -1;
    int slave_ = -1;
    std::string path_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    std::map<std::string, std::string> replies_;
    std::string version_ = "2.17";
    int screen_ = 0;
    int syncCode_ = 0;
    int reset_ = 0;
    std::array<std::vector<uint8_t>, 5> sections_;
    std::array<uint16_t, 2> checksums_ {};
    bool stop_ = false;
    std::thread thread_;
};

} // namespace qorinet_srv_test
