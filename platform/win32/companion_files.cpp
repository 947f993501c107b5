// The companion files on Windows: in the working directory alone, by their
// bare names, as the show has always looked for them.
#include "platform/companion_files.h"

#include <windows.h>

#include <cstdio>

namespace platform {

std::vector<std::string> companionDirectories() {
    char directory[MAX_PATH] = "";
    const DWORD length = GetCurrentDirectoryA(MAX_PATH, directory);
    return {length > 0 && length < MAX_PATH ? std::string(directory) : std::string(".")};
}

// Only the working directory is ever given: the bare name is opened there,
// and the font registered by it. A pipe cannot stand in a directory here.
CompanionFile openCompanionFile(const char* name, const std::vector<std::string>& directories) {
    CompanionFile result;
    const std::string where = directories.empty() ? std::string(".") : directories.front();
    const DWORD attributes = GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        result.problem = "is missing from " + where;
        return result;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        result.problem = "in " + where + " is a directory, not a regular file";
        return result;
    }
    // Opened for reading and left open for the life of the process.
    if (!std::fopen(name, "rb")) {
        result.problem = "in " + where + " cannot be opened";
        return result;
    }
    result.path = where + "\\" + name;
    result.openPath = name;
    return result;
}

// GDI judges the file itself when it is registered: a font it cannot use is
// not added.
bool checkCompanionFont(const CompanionFile&, const char*, const char*, size_t, std::string& problem) {
    problem.clear();
    return true;
}

}  // namespace platform
