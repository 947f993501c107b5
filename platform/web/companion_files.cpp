// The companion files in a page: the files its data package brings into the
// page's working directory. Nothing there is a pipe or a device.
#include "platform/companion_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace platform {

std::vector<std::string> companionDirectories() {
    std::error_code error;
    const std::string directory = std::filesystem::current_path(error).string();
    return {directory.empty() ? std::string("/") : directory};
}

CompanionFile openCompanionFile(const char* name, const std::vector<std::string>& directories) {
    CompanionFile result;
    for (const std::string& directory : directories) {
        const std::string path = (std::filesystem::path(directory) / name).string();
        struct stat status {};
        if (stat(path.c_str(), &status) != 0) continue;
        if (!S_ISREG(status.st_mode)) {
            result.problem = "in " + directory + " is not a regular file";
            return result;
        }
        result.path = result.openPath = path;
        return result;
    }
    result.problem = "is missing from " + (directories.empty() ? std::string("/") : directories.front());
    return result;
}

}  // namespace platform
