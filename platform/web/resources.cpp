// What the program carries, in a page: the files of the page's data package,
// under /resources/ by id, read into memory at the first request.
#include "platform/resources.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace platform {

ResourceBytes findResource(int id) {
    // Kept for the life of the page, as a linked-in resource is.
    static std::map<int, std::vector<uint8_t>> loaded;
    auto found = loaded.find(id);
    if (found == loaded.end()) {
        std::vector<uint8_t> bytes;
        const std::string path = "/resources/" + std::to_string(id);
        if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
            uint8_t buffer[65536];
            size_t count = 0;
            while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + count);
            std::fclose(file);
        }
        found = loaded.emplace(id, std::move(bytes)).first;
    }
    if (found->second.empty()) return {};
    return {found->second.data(), uint32_t(found->second.size())};
}

}  // namespace platform
