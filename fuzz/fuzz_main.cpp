// The libFuzzer entry of the program that holds every harness (QN_FUZZ): it runs the harness
// it is named after, as fuzzers/fuzz_<harness>, a link to the program.

#include "fuzz_target.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz_main {

fuzz::Entry chosenHarness = nullptr;

std::string harnessName(const std::string& program)
{
    const std::string name = program.substr(program.find_last_of('/') + 1);
    const std::string prefix = "fuzz_";
    return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

} // namespace fuzz_main

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** argv)
{
    const std::string name = fuzz_main::harnessName((*argv)[0]);
    fuzz_main::chosenHarness = fuzz::findTarget(name);
    if (fuzz_main::chosenHarness == nullptr) {
        std::string names;
        for (const std::string& known : fuzz::targetNames())
            names += " " + known;
        std::fprintf(stderr, "no fuzz harness named %s (the harnesses:%s)\n", name.c_str(), names.c_str());
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz_main::chosenHarness(data, size);
}
