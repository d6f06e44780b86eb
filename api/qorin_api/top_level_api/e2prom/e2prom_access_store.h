#pragma once

#include "qorin_api/model/eeprom/if_e2prom_access.h"

#include <memory>
#include <string>

// What the file and the simulated store share: 128 KiB, no retries, bound to a board of the
// device table or the virtual target's 128.
class E2PromStoreAccess : public IfE2PromAccess {
public:
    static constexpr size_t kStoreSize = 0x20000;

    bool init(unsigned boardNo, uint8_t, uint32_t, uint32_t) override;
    bool isValid() override { return true; }
    size_t size() override { return kStoreSize; }
    int retryCount() override { return 0; }
};

// The image of a second-family board in a plain file ("eeprom<n>" in the persistence
// directory), bytes at their image offsets. Every write replaces the file safely (a new file
// beside it, then renamed), so a link planted at the path is never followed.
class E2PromAccess_File : public E2PromStoreAccess {
public:
    // Creates an empty file when there is none; the board number is not used.
    E2PromAccess_File(int boardNo, std::string path);

    bool read(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length, size_t* transferred) override;
    bool write(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length, size_t* transferred) override;
    bool erase(int kind) override;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool usable_ = false;
};

// The image in memory, for simulated second-family boards; zero at creation.
class E2PromAccess_Sim : public E2PromStoreAccess {
public:
    E2PromAccess_Sim() : block_(std::make_unique<uint8_t[]>(kStoreSize)) {}

    bool read(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length, size_t* transferred) override;
    bool write(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length, size_t* transferred) override;
    // Zero-fills the block.
    bool erase(int kind) override;

private:
    std::unique_ptr<uint8_t[]> block_;
};
