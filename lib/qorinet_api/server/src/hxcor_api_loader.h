#pragma once

// Binds libhxcor_api_x64 at run time into hxcorEntryPoints. Load and unload run on the thread
// that builds and destroys the command server, while no server thread runs.

namespace qorinet_api {

class hxcorApiLoader {
public:
    static constexpr const char* kSelfExeLink = "/proc/self/exe";

    // The interface level: 0 nothing usable (the library is absent), 1 to 6 how far the
    // library's optional exports reach. A second load while loaded returns the stored level.
    static int loadDefault();
    static int load(const char* fileName);
    // exeLink: the link whose target names the program's directory, tried when the name alone
    // is not found.
    static int load(const char* fileName, const char* exeLink);
    static void unload();
    static const char* defaultLibraryName();
    static int interfaceLevel();
    // The flags of every open; deep binding is left out under the sanitizers, whose run-time
    // refuses it.
    static int openFlags();
};

} // namespace qorinet_api
