#pragma once

// The names of the files the library keeps under names of its own, for the modules that read and
// write them and for the settings that name a file, which must not take one of them.

namespace library_files {

// The API configuration document, looked for beside the library, in the temporary directory and
// in the configuration directory.
inline constexpr char kApiConfig[] = "hxcor_api_config.xml";
// The listing archive beside the library.
inline constexpr char kListingArchive[] = "ZkQorin.lst";
// The enclosure identity image in the configuration directory, which start-up reads first.
inline constexpr char kEnclosureStore[] = "enclosure.dat";
// The exclusive lock's name; uni::lockFileName gives its file.
inline constexpr char kExclusiveLock[] = "ZorvatekQorinAPI";

} // namespace library_files
