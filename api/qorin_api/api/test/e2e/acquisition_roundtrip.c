/* A client's whole road through the exported C interface, loaded at run time as the node
 * server loads it: simulated boards, open, configure, update, acquire, read and check the
 * samples of AI0, stop, close, de-initialise, and initialise again in the same process.
 * Written in C so that the public header is used as C clients use it. */

#define _POSIX_C_SOURCE 200809L

#include "e2e_client.h"

#include "e2e_acquisition.h"

int main(void)
{
    void* library = loadLibrary();

    int boards = 0;
    if (!startWithBoardZero(&boards))
        return 1;
    expectOk("AI0 Used", setText("BoardId0/AI0", "Used", "True"));
    expectOk("AI0 InputType", setText("BoardId0/AI0", "InputType", "DIFF"));
    expectOk("AcqProp SampleRate", setText("BoardId0/AcqProp", "SampleRate", "1000"));
    acquire(1, &checkAi0);
    expectOk("CMD_CLOSE_BOARD", api.set(0, kCloseBoard, 0));
    expectOk("KaLoDriverDeInit", api.deInit());

    /* The same process starts the driver again, on the simulated boards as before: without the
     * forced simulation it would contend for the machine-wide exclusive lock with every other
     * client running at the same time. */
    expectOk("simulation mode again", setText("driver/api/config/simulation", "mode", "SIMMODE_FORCE"));
    if (expectOk("KaLoDriverInit again", api.init(&boards))) {
        expectOk("CMD_OPEN_BOARD again", api.set(0, kOpenBoard, 0));
        expectOk("CMD_CLOSE_BOARD again", api.set(0, kCloseBoard, 0));
        expectOk("KaLoDriverDeInit again", api.deInit());
    }
    return finish(library);
}
