/*
 * Makes a uniquely named directory for the object's lifetime, with helpers to write, read and
 * inspect files.
 */
#include "testing/temp_dir.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace qn_testing {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qn-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name only after this call.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // With an error code, remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(const std::string& name, const std::string& content) const
{
    const std::filesystem::path file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    return file;
}

std::string TempDir::read(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    // A file that cannot be opened reads as empty text.
    content << in.rdbuf();
    return content.str();
}

unsigned TempDir::modeOf(const std::filesystem::path& path)
{
    struct stat status {};
    ::lstat(path.c_str(), &status);
    // Drops the file type bits but keeps the sticky bit: a folder's 041777 gives 01777.
    return status.st_mode & 07777;
}

} // namespace qn_testing
