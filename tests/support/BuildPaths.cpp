/*
 * Each function returns a path compiled in through a macro the build defines for this file.
 */
#include "tests/support/BuildPaths.h"

namespace buildpaths {

const char* SourceDir() { return TARVELO_SOURCE_DIR; }
const char* GameDir() { return TARVELO_GAME_DIR; }
const char* GenAssetsTool() { return TARVELO_GENASSETS_TOOL; }
const char* DataFilesTool() { return TARVELO_DATAFILES_TOOL; }

} // namespace buildpaths
