/*
 * Hands out the path held in TARVELO_GAME_DIR, fixed when this file is compiled.
 */
#include "bench/RuntimeFolder.h"

namespace bench {

const char* RuntimeFolder() { return TARVELO_GAME_DIR; }

} // namespace bench
