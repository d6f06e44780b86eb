#pragma once

// Whether the text call in progress came in through the library's exports, from a program that
// uses the library (through the node server, its clients), rather than from the library's own
// start-up. A setting whose file the library writes under the name it holds takes that name
// from the configuration document alone, so it refuses a set of such a call.

class ExportedTextCall {
public:
    // Marks the calling thread's call until the object goes.
    ExportedTextCall();
    ~ExportedTextCall();
    ExportedTextCall(const ExportedTextCall&) = delete;
    ExportedTextCall& operator=(const ExportedTextCall&) = delete;

    static bool active();

private:
    bool outer_;
};
