#pragma once

// Per-board DMA set-up of the second family on hardware: buffer 0 is a view of the driver's
// own buffer, whose geometry the driver settles.
namespace tirvo_dev {

// std::out_of_range when the board has no buffer n (its mapping was not created).
int devInitSelectedDma(int nBoardNo, int n);
int devInitDma(int nBoardNo);

} // namespace tirvo_dev
