#pragma once
// Where the suites find the repository, the runtime folder the build lays out and the build's
// tools. The paths are compiled into BuildPaths.cpp alone: the suites' own objects then hold no path
// of the clone they were built in, so a fresh clone reuses them from the compiler cache.

namespace buildpaths {

// The repository's root folder.
const char* SourceDir();
// The runtime folder of this build (the game beside its data files).
const char* GameDir();
// The generator of the runtime files (tools/assets).
const char* GenAssetsTool();
// The writer of the shipped Opt.dat and Rec.dat (tools/datafiles).
const char* DataFilesTool();

} // namespace buildpaths
