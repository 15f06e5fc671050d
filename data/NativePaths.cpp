#include "data/NativePaths.h"

#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tarvelo {
namespace {

struct Links {
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> made; // link, folder
};

Links& TheLinks() {
    static Links links;
    return links;
}

bool EndsAName(const std::string& text, std::size_t at) {
    return at == text.size() || !(text[at] >= '0' && text[at] <= '9');
}

} // namespace

std::string FolderLink(const std::string& folder) {
    Links& links = TheLinks();
    const std::lock_guard lock(links.mutex);
    for (const auto& [link, made] : links.made)
        if (made == folder)
            return link;
    // O_PATH: the folder is only named through the descriptor, never read through it. Kept open
    // for the whole run (closed on exec, so no program the game starts gets it).
    const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    if (::access(link.c_str(), F_OK) != 0) { // no /proc here: the link would lead nowhere
        ::close(fd);
        return {};
    }
    links.made.emplace_back(link, folder);
    return link;
}

std::string ShownPaths(std::string text) {
    Links& links = TheLinks();
    const std::lock_guard lock(links.mutex);
    for (const auto& [link, folder] : links.made) {
        std::size_t at = 0;
        while ((at = text.find(link, at)) != std::string::npos) {
            if (!EndsAName(text, at + link.size())) {
                at += link.size();
                continue;
            }
            text.replace(at, link.size(), folder);
            at += folder.size();
        }
    }
    return text;
}

} // namespace tarvelo
