#pragma once

#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QorinBoard;
struct QorinDeviceRecord;

// What the clock and data paths share: the board by number, their selection key and the
// logging of a step's result.
namespace acq_clk {

// The board object; std::runtime_error "Singleton not instantiated" without the board manager.
QorinBoard& boardOf(int boardNo);
// The board's device record; std::runtime_error when the board is bound to none.
QorinDeviceRecord& recordOf(int boardNo);
// The text of "BoardSetup/BaseBoard/<group>/<key>" in the board's property document, white
// space stripped from both ends; empty for a board number outside 0..128 and when the document
// or an element is missing. std::runtime_error "Singleton not instantiated" without the board
// services.
std::string baseBoardSelection(int boardNo, const char* group, const char* key);
// The same for the group "Updater".
std::string updaterSelection(int boardNo, const char* key);

// One backend class a selection text names.
template <class Backend>
struct BackendChoice {
    const char* name;
    std::shared_ptr<Backend> (*make)(int boardNo);
};

template <class Backend, class Made>
std::shared_ptr<Backend> makeBackend(int boardNo)
{
    return std::make_shared<Made>(boardNo);
}

// The backend of the first choice whose name equals the text, letter case ignored; empty when
// none does.
template <class Backend, size_t N>
std::shared_ptr<Backend> chooseBackend(const std::string& text, const BackendChoice<Backend> (&choices)[N], int boardNo)
{
    for (const BackendChoice<Backend>& choice : choices)
        if (::strcasecmp(text.c_str(), choice.name) == 0)
            return choice.make(boardNo);
    return nullptr;
}
// An error (positive) at error level, a warning (negative) at warning level, with its name.
void logResult(int result);

// Board registers of BAR 1: 0 on success, ERR_INTERNAL_ERROR when the write failed.
int writeBar1(int boardNo, uint32_t offset, uint32_t value);
uint32_t readBar1(int boardNo, uint32_t offset);

// The two-step skipper sequence: 0x100000, 2 ms, then the word, asked for after the wait.
// ERR_INTERNAL_ERROR (logged) when a write fails.
int writeSkipperSequence(int boardNo, uint32_t offset, const std::function<uint32_t()>& word);

} // namespace acq_clk
