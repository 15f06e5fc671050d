// libFuzzer target: any byte string as Rec.dat; its last bytes also serve as a typed password. The
// password and the added player cost a digest each, so only a share of the inputs asks for them.

#include "../FuzzChecks.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto file =
        std::filesystem::temp_directory_path() / ("tarvelo-fuzz-rec-" + std::to_string(::getpid()));
    const std::size_t tail = std::min<std::size_t>(size, 24);
    std::optional<std::string> typed;
    if (size > 0 && data[0] % 16 == 0)
        typed.emplace(reinterpret_cast<const char*>(data + size - tail), tail);
    const bool typeStored = size % 2 == 1;
    const bool roundTrip = size > 1 && data[1] % 64 == 0;
    const std::string fault = datafuzz::CheckRegistryFile(file, data, size, typed, typeStored, roundTrip);
    if (!fault.empty()) {
        std::fprintf(stderr, "fault: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
