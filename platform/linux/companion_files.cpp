// The companion files on Linux: looked for beside the working directory, the
// executable and the installed data, opened without waiting, regular files only.
#include "platform/companion_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/linux/regular_file.h"

namespace platform {
namespace {

const char* kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

// "A", "A and B", "A, B and C".
std::string inWords(const std::vector<std::string>& directories) {
    std::string words;
    for (size_t i = 0; i < directories.size(); ++i) {
        if (i > 0) words += i + 1 == directories.size() ? " and " : ", ";
        words += directories[i];
    }
    return words;
}

}  // namespace

std::vector<std::string> companionDirectories() {
    std::vector<std::string> directories;
    const auto add = [&directories](const std::filesystem::path& directory) {
        const std::string text = directory.string();
        if (!text.empty() && std::find(directories.begin(), directories.end(), text) == directories.end()) {
            directories.push_back(text);
        }
    };
    std::error_code error;
    add(std::filesystem::current_path(error));
    // The link names the executable itself, whatever name or link started it.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) add(executable.parent_path());
    add(MORROWFADE_DATA_DIR);
    return directories;
}

CompanionFile openCompanionFile(const char* name, const std::vector<std::string>& directories) {
    CompanionFile result;
    for (const std::string& directory : directories) {
        const std::string path = (std::filesystem::path(directory) / name).string();
        const RegularFileOpen opened = openRegularFile(path.c_str());
        if (opened.mode != 0) {
            result.problem = "in " + directory + " is " + kindOf(opened.mode) + ", not a regular file";
            return result;
        }
        if (opened.descriptor < 0) {
            if (opened.error == ENOENT || opened.error == ENOTDIR) continue;
            result.problem = "in " + directory + " cannot be opened: " + std::strerror(opened.error);
            return result;
        }
        result.path = path;
        // The descriptor's own name opens the very file checked here, for
        // fontconfig and FreeType as for anyone; it stays open for them.
        result.openPath = "/proc/self/fd/" + std::to_string(opened.descriptor);
        return result;
    }
    result.problem = "is missing from " + inWords(directories);
    return result;
}

}  // namespace platform
