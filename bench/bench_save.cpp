// What saving the player's progress costs: the write of each file with its flush to disk, as the
// writing thread does it, and what the user-interface thread pays to hand a state over (a copy).

#include "data/PlayerRegistry.h"
#include "data/Settings.h"
#include "session/PlayerFileWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <stdlib.h>

namespace {

std::filesystem::path ScratchFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvelo-bench-XXXXXX").string();
        return std::filesystem::path(::mkdtemp(pattern.data()));
    }();
    return folder;
}

tarvelo::PlayerRegistry SomePlayers() {
    tarvelo::PlayerRegistry registry([] { return 7u; });
    registry.AddPlayer("Anna", "secret");
    return registry;
}

// One atomic write of Rec.dat: a temporary file, its flush to disk, the rename, the folder's flush.
void BM_WriteRegistry(benchmark::State& state) {
    const tarvelo::PlayerRegistry registry = SomePlayers();
    for (auto _ : state)
        tarvelo::SavePlayerRegistry(registry, ScratchFolder() / "Rec.dat");
}
BENCHMARK(BM_WriteRegistry)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteSettings(benchmark::State& state) {
    tarvelo::SettingsRecord settings;
    for (auto _ : state)
        tarvelo::SaveSettings(settings, ScratchFolder() / "Opt.dat");
}
BENCHMARK(BM_WriteSettings)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a change costs the user-interface thread: the state handed to the writing thread.
void BM_HandOverRegistry(benchmark::State& state) {
    const tarvelo::PlayerRegistry registry = SomePlayers();
    session::PlayerFileWriter writer(ScratchFolder(), [](const session::WriteOutcome&) {});
    for (auto _ : state)
        writer.Put(registry);
    writer.Finish();
}
BENCHMARK(BM_HandOverRegistry)->Unit(benchmark::kMicrosecond);

// From a change to its confirmation: the state handed over and written with its flush, the
// user-interface thread waiting until it is on disk, as the game does before the screen says it is
// done. Argument: an extra delay of the disk before each write, in milliseconds (0: this disk as it
// is; 3: a slow flush).
void BM_ChangeToConfirmation(benchmark::State& state) {
    const tarvelo::PlayerRegistry registry = SomePlayers();
    session::PlayerFileWriter writer(ScratchFolder(), [](const session::WriteOutcome&) {});
    const auto delay = std::chrono::milliseconds(state.range(0));
    writer.SetBeforeWrite([delay] { std::this_thread::sleep_for(delay); });
    for (auto _ : state) {
        writer.Put(registry);
        writer.Finish();
    }
}
BENCHMARK(BM_ChangeToConfirmation)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
