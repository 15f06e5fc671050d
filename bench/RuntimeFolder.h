#pragma once
// The runtime folder of this build (the game beside its data files), which the benchmarks start the
// game's parts from. Compiled into RuntimeFolder.cpp alone: the benchmarks' own objects then hold no
// path of the clone they were built in, and a fresh clone takes them from the compiler cache.

namespace bench {

const char* RuntimeFolder();

} // namespace bench
