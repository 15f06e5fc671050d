// libFuzzer target: any byte string as Opt.dat.

#include "../FuzzChecks.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// Writes each input as Opt.dat and aborts with the fault that CheckSettingsFile reports.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The process id keeps fuzzing processes from sharing one file.
    static const auto file =
        std::filesystem::temp_directory_path() / ("tarvelo-fuzz-opt-" + std::to_string(::getpid()));
    // About one input in 64 also asks for a save round trip.
    const bool roundTrip = size > 1 && data[1] % 64 == 0;
    const std::string fault = datafuzz::CheckSettingsFile(file, data, size, roundTrip);
    if (!fault.empty()) {
        std::fprintf(stderr, "fault: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
