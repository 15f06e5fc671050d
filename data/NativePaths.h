#pragma once
// Folders whose names are not UTF-8. The windows and most of the game carry paths as Qt strings,
// which hold UTF-8 file names only: a byte that is no UTF-8 (a folder named in Latin-1, say) becomes
// U+FFFD on the way in and '\xef\xbf\xbd' on the way out, and the file is no longer found. Such a
// folder is therefore opened once and named for the rest of the run by the process's own link to it,
// "/proc/self/fd/<n>", whose name is plain ASCII and which every open, rename and listing under it
// reaches as the folder itself. What the player reads is the folder's own name: ShownPaths puts it
// back in a message (where the bytes that are no UTF-8 show as the replacement character).
// No Qt.

#include <string>

namespace tarvelo {

// Keeps `folder` (an existing folder, given by its bytes) open for the rest of the process and
// returns the link that names it, "/proc/self/fd/<n>"; empty when it cannot be opened. The same
// folder given again gets the same link.
std::string FolderLink(const std::string& folder);

// `text` with every link FolderLink made (followed by '/' or the end of a name) replaced by the
// folder's own bytes.
std::string ShownPaths(std::string text);

} // namespace tarvelo
