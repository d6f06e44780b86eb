#include "hxcor_api.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace program_exports_test {

// The functions the program defines in its dynamic symbol table, where the loader's lookups of
// a library it loads find them, read from its ELF file.
std::set<std::string> definedDynamicFunctions(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> image {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto at = [&image](size_t offset, size_t size) {
        return offset <= image.size() && size <= image.size() - offset ? image.data() + offset : nullptr;
    };
    Elf64_Ehdr header {};
    const char* start = at(0, sizeof header);
    if (start == nullptr || std::memcmp(start, ELFMAG, SELFMAG) != 0 || start[EI_CLASS] != ELFCLASS64)
        return {};
    std::memcpy(&header, start, sizeof header);
    const auto section = [&](size_t index) {
        Elf64_Shdr found {};
        if (const char* bytes = at(header.e_shoff + index * sizeof found, sizeof found))
            std::memcpy(&found, bytes, sizeof found);
        return found;
    };
    std::set<std::string> functions;
    for (size_t index = 0; index < header.e_shnum; ++index) {
        const Elf64_Shdr symbols = section(index);
        if (symbols.sh_type != SHT_DYNSYM || symbols.sh_entsize != sizeof(Elf64_Sym))
            continue;
        const Elf64_Shdr names = section(symbols.sh_link);
        for (size_t offset = 0; offset + sizeof(Elf64_Sym) <= symbols.sh_size; offset += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol {};
            const char* bytes = at(symbols.sh_offset + offset, sizeof symbol);
            if (bytes == nullptr)
                break;
            std::memcpy(&symbol, bytes, sizeof symbol);
            const char* name = at(names.sh_offset + symbol.st_name, 1);
            if (name != nullptr && symbol.st_name < names.sh_size && symbol.st_shndx != SHN_UNDEF &&
                ELF64_ST_TYPE(symbol.st_info) == STT_FUNC && ELF64_ST_BIND(symbol.st_info) == STB_GLOBAL)
                functions.insert(std::string(name, strnlen(name, names.sh_size - symbol.st_name)));
        }
    }
    return functions;
}

// The library finds what a request spent before its call in the program that loaded it: the
// node server defines the function and offers it there, and nothing else of its own.
TEST(ProgramExports, TheNodeServerOffersTheLibraryWhatARequestSpent)
{
    const std::set<std::string> functions = definedDynamicFunctions(QN_SERVER_PROGRAM);
    ASSERT_FALSE(functions.empty()) << QN_SERVER_PROGRAM << " holds no dynamic symbol table";
    EXPECT_EQ(functions.count(HXCOR_REQUEST_SPENT_HOOK), 1U);
    for (const std::string& name : functions)
        EXPECT_TRUE(name == HXCOR_REQUEST_SPENT_HOOK || name.rfind("__", 0) == 0 || name.rfind("_", 0) == 0)
            << name << " is offered too";
}

} // namespace program_exports_test
