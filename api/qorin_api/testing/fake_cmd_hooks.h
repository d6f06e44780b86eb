#pragma once

#include "qorin_api/top_level_api/cmd_functions/cmd_hooks.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace qn_testing {

// Stands in for the firmware updater's write protection (the board setup services replace
// it): one protection state for every board, the results a test sets, every set recorded.
// Installs itself while it exists.
class FakeFirmwareWriteProtect final : public qorin::IfFirmwareWriteProtect {
public:
    FakeFirmwareWriteProtect() : previous_(qorin::setFirmwareWriteProtectAccess(this)) {}
    ~FakeFirmwareWriteProtect() override { qorin::setFirmwareWriteProtectAccess(previous_); }
    FakeFirmwareWriteProtect(const FakeFirmwareWriteProtect&) = delete;
    FakeFirmwareWriteProtect& operator=(const FakeFirmwareWriteProtect&) = delete;

    int setFirmwareWriteProtect(int nBoardNo, bool on) override
    {
        sets.emplace_back(nBoardNo, on);
        if (result == 0)
            isProtected = on;
        return result;
    }
    int getFirmwareWriteProtect(int, uint8_t* out) override
    {
        if (result == 0)
            *out = isProtected ? 1 : 0;
        return result;
    }

    bool isProtected = false;
    int result = 0;
    std::vector<std::pair<int, bool>> sets;

private:
    qorin::IfFirmwareWriteProtect* previous_;
};

// Stands in for the acquisition register updater (the parameter updaters replace it): records
// the register entries written. Installs itself while it exists.
class FakeAcqRegisterUpdate final : public qorin::IfAcqRegisterUpdate {
public:
    FakeAcqRegisterUpdate() : previous_(qorin::setAcqRegisterUpdate(this)) {}
    ~FakeAcqRegisterUpdate() override { qorin::setAcqRegisterUpdate(previous_); }
    FakeAcqRegisterUpdate(const FakeAcqRegisterUpdate&) = delete;
    FakeAcqRegisterUpdate& operator=(const FakeAcqRegisterUpdate&) = delete;

    int updateRegisterEntry(int nBoardNo, int entry) override
    {
        updates.emplace_back(nBoardNo, entry);
        return result;
    }

    int result = 0;
    std::vector<std::pair<int, int>> updates;

private:
    qorin::IfAcqRegisterUpdate* previous_;
};

} // namespace qn_testing
