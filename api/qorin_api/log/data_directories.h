#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// The library's directories, found from environment variables with fixed fall-backs. Nothing
// is cached: every call reads the environment and the file system again. Existence tests
// that fail for another reason than a missing entry throw std::filesystem::filesystem_error.
namespace uni {

// The configuration base: $ZORVATEK_QORIN_CONFIG_DIR/Qorin, else $ZORVATEK_HOME/Qorin, else
// /etc/Zorvatek/Qorin when /etc/Zorvatek exists, else $HOME/Zorvatek/Qorin; only the first
// available is used. Created (mode 0755) when missing. 0, or ERROR_COULD_NOT_DETERMINE_CONFIG_PATH
// when out is empty, or ERROR_COULD_NOT_CREATE_PATH.
int32_t getConfigDirectory(std::string& out);

// The first writable of $<variable>/Qorin<subPath>, $ZORVATEK_HOME/Qorin<subPath>,
// /var/opt/Zorvatek/Qorin<subPath> (when /var/opt/Zorvatek exists) and
// $HOME/Zorvatek/Qorin<subPath>, created (mode 0755) when missing. out is left as it came
// when none is writable; the result is ERROR_COULD_NOT_DETERMINE_COMPONENT_PATH when out is
// then empty, else 0.
int32_t resolveDataDirectory(std::string& out, const std::string& subPath, const char* variableName);

int32_t getBackupDirectory(std::string& out);    // ZORVATEK_QORIN_BACKUP_DIR, "/Backup"
int32_t getHwTestDirectory(std::string& out);    // ZORVATEK_QORIN_HWTEST_DIR, "/HWTest_Results"
int32_t getSystemXmlDirectory(std::string& out); // ZORVATEK_QORIN_SYSTEM_DIR, "/SystemXML"
int32_t getLogDirectory(std::string& out);       // ZORVATEK_QORIN_LOG_DIR, "/LogFiles"
// The files a client names (client_file_paths.h), apart from every file the library keeps;
// "/ClientFiles" without a variable of its own, so it lies beside the data directories of
// ZORVATEK_HOME, /var/opt/Zorvatek or HOME. It is the first of these that exists (whatever it
// is: the caller judges it), else the first that can be made. No write probe decides, so a
// full disk leaves it where it is and a client's files stay in one folder. 0, or
// ERROR_COULD_NOT_DETERMINE_COMPONENT_PATH with out untouched.
int32_t getClientFileDirectory(std::string& out);
// The same folder when it exists, without making it.
int32_t findClientFileDirectory(std::string& out);
// Driver start-up's directories in its order: the configuration base, then the log, system XML,
// hardware-check and backup directories, each resolved as above into a text of its own. Stops at
// the first failure: its code, with what failed in failure (the path and the system's reason,
// or each refused candidate with its reason). 0 when all are there; replaced then holds, for
// each directory taken after others were refused, the refused ones with what named them and
// their reasons, and the one taken instead.
int32_t resolveStartUpDirectories(std::string& failure, std::vector<std::string>& replaced);
// The names of the four folders above ("LogFiles", "SystemXML", "HWTest_Results", "Backup"),
// which start-up makes below each base, the configuration directory among them, and of the
// client folder ("ClientFiles"), made beside them on a client's first file.
std::vector<std::string> dataFolderNames();
// $ZORVATEK_PERSISTANCE as it is (not checked, not created), else the system XML directory.
int32_t getPersistenceDirectory(std::string& out);

// The candidates in the order they are tried, without touching the file system beyond the
// existence test of the fixed base.
std::string configDirectoryCandidate(); // empty when none is available
std::vector<std::string> dataDirectoryCandidates(const std::string& subPath, const char* variableName);

// The absolute path of the object file that holds the library's code (not its directory),
// cut to size - 1 characters; null for a null or empty buffer, or when the loader cannot tell.
char* getApiLibraryDirectory(char* buffer, uint64_t size);
// The system's temporary directory; null for a null buffer or when it does not fit with its
// terminating zero (the buffer is then untouched).
char* getTempDirectory(char* buffer, uint64_t size);
std::string getTempDirectoryPath();

// Creates the directory and its missing parents with mode 0755 (less the umask); existing
// ones are left as they are.
std::error_code createDataDirectories(const std::filesystem::path& directory);

// Seam: a directory that stands for "/" in the fixed fall-backs /etc/Zorvatek and
// /var/opt/Zorvatek. Empty in production. Returns the previous one.
std::string setFallbackRoot(std::string root);

} // namespace uni
