#pragma once

namespace version_info {

// The library's build texts, fixed when the build tree was configured. Each is a valid
// zero-terminated text for the life of the process; a text the build could not tell
// (no git checkout, for example) is empty.
struct BuildInfo {
    const char* version;
    const char* buildDate;
    const char* buildTime;
    const char* configuration;
    const char* revision;
    const char* changeset;
    const char* buildHost;
    const char* revisionDate; // "YYYY-MM-DD hh:mm:ss" of the revision
    const char* buildUser;
};

const BuildInfo& buildInfo();

} // namespace version_info
