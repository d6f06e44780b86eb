#pragma once

#include "qorin_api/low_level_api/board/board_modules.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/model/eeprom/if_e2prom_mgr.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qn_testing {

// A board's EEPROM manager that only tells its image header's serial number; the image work
// goes through FakeBoardEepromImage.
class FakeE2PromMgr : public IfE2PromMgr {
public:
    explicit FakeE2PromMgr(std::string serial) : serial_(std::move(serial)) {}

    bool init(unsigned, std::shared_ptr<IfE2PromAccess>) override { return true; }
    bool readE2Prom() override { return true; }
    bool writeStream(size_t) override { return true; }
    bool unzipRawStreams() override { return true; }
    bool zipToRawStreams(size_t) override { return true; }
    bool zipToRawStreams() override { return true; }
    size_t getXmlStreamCount() override { return 0; }
    std::string getXmlStream(size_t) override { return {}; }
    bool setXmlStream(size_t, const std::string&) override { return true; }
    const std::string& getSerialNumber() override { return serial_; }
    uint8_t getHeaderVersion() override { return 2; }
    void setHeaderVersion(uint8_t) override {}
    void eraseRawStream(size_t) override {}
    void eraseXmlStream(size_t) override {}
    int getAccessRetryCount() override { return 0; }
    bool eraseE2Prom(int) override { return true; }

private:
    std::string serial_;
};

// The EEPROM module's image work as a board sees it, installed in the board modules while it
// exists: writes record the board number and whether the whole image was asked for, and answer
// `writeResult`; reads record the board and thread and run `onRead` (none: 0, nothing read).
// Boards may be read on several threads at once.
class FakeBoardEepromImage : public IfBoardEepromImage {
public:
    struct Write {
        int board;
        bool all;
        bool operator==(const Write&) const = default;
    };

    FakeBoardEepromImage() = default;

    void createManager(QorinBoard& board) override
    {
        if (makeManagers && !board.getE2PromMgr())
            board.setE2PromMgr(std::make_shared<FakeE2PromMgr>("00C0FFEE"));
    }
    int32_t read(QorinBoard& board) override
    {
        {
            std::lock_guard lock(mutex_);
            reads_.push_back({board.getBoardNo(), std::this_thread::get_id()});
        }
        return onRead ? onRead(board) : 0;
    }
    int32_t write(QorinBoard& board, const XmlDocumentPtr&, bool all) override
    {
        writes.push_back({board.getBoardNo(), all});
        return writeResult;
    }
    uint64_t usedBytes(const IfE2PromMgr&) const override { return bytesRead; }
    uint64_t capacity(const IfE2PromMgr&) const override { return storeCapacity; }

    struct Read {
        int board;
        std::thread::id thread;
    };
    std::vector<Read> reads() const
    {
        std::lock_guard lock(mutex_);
        return reads_;
    }
    std::vector<int> readBoards() const
    {
        std::vector<int> boards;
        for (const Read& read : reads())
            boards.push_back(read.board);
        return boards;
    }

    int32_t writeResult = 0;
    std::vector<Write> writes;
    std::function<int32_t(QorinBoard&)> onRead;
    // Boards without an EEPROM manager get a FakeE2PromMgr (a board reads only through one).
    bool makeManagers = false;
    uint64_t bytesRead = 0;
    uint64_t storeCapacity = 0;

private:
    mutable std::mutex mutex_;
    std::vector<Read> reads_;
};

// Installs a FakeBoardEepromImage in the board modules for its lifetime.
class ScopedFakeEepromImage {
public:
    ScopedFakeEepromImage() : previous_(boardModules())
    {
        BoardModules modules = previous_;
        modules.eepromImage = image;
        setBoardModules(std::move(modules));
    }
    ~ScopedFakeEepromImage() { setBoardModules(std::move(previous_)); }
    ScopedFakeEepromImage(const ScopedFakeEepromImage&) = delete;
    ScopedFakeEepromImage& operator=(const ScopedFakeEepromImage&) = delete;

    std::shared_ptr<FakeBoardEepromImage> image = std::make_shared<FakeBoardEepromImage>();

private:
    BoardModules previous_;
};

// Counts the image writes of each board for its lifetime and passes every call on to the EEPROM
// module installed before it (the library's own, once the driver has started).
class ScopedEepromWriteCounter final : public IfBoardEepromImage {
public:
    ScopedEepromWriteCounter() : previous_(boardModules()), inner_(previous_.eepromImage)
    {
        BoardModules modules = previous_;
        modules.eepromImage = std::shared_ptr<IfBoardEepromImage>(this, [](IfBoardEepromImage*) {});
        setBoardModules(std::move(modules));
    }
    ~ScopedEepromWriteCounter() override { setBoardModules(std::move(previous_)); }
    ScopedEepromWriteCounter(const ScopedEepromWriteCounter&) = delete;
    ScopedEepromWriteCounter& operator=(const ScopedEepromWriteCounter&) = delete;

    void createManager(QorinBoard& board) override { inner_->createManager(board); }
    int32_t read(QorinBoard& board) override { return inner_->read(board); }
    int32_t write(QorinBoard& board, const XmlDocumentPtr& base, bool all) override
    {
        ++writes_[board.getBoardNo()];
        return inner_->write(board, base, all);
    }
    uint64_t usedBytes(const IfE2PromMgr& manager) const override { return inner_->usedBytes(manager); }
    uint64_t capacity(const IfE2PromMgr& manager) const override { return inner_->capacity(manager); }

    int writes(int board) const
    {
        const auto found = writes_.find(board);
        return found != writes_.end() ? found->second : 0;
    }

private:
    BoardModules previous_;
    std::shared_ptr<IfBoardEepromImage> inner_;
    std::map<int, int> writes_;
};

} // namespace qn_testing
