// Outputs that replace a user's file only when complete, in standard C++ alone:
// the same code serves both systems. A temporary directory beside the target
// is made with create_directory, which fails when the name is taken, so two
// runs never share one and nothing of the user's is ever inside it.
#include "platform/output_file.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// Windows' devices have reserved names in every folder and with any extension
// ("NUL", "nul.wav", "\\.\COM1"), and the file system calls find no file there.
bool isWindowsDevice(const fs::path& path) {
    const std::string text = path.string();
    if (text.rfind("\\\\.\\", 0) == 0) return true;
    std::string stem = path.filename().string();
    stem = stem.substr(0, stem.find('.'));
    for (char& c : stem) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const char* name : {"NUL", "CON", "PRN", "AUX", "CONIN$", "CONOUT$"}) {
        if (stem == name) return true;
    }
    return stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) && stem[3] >= '1' &&
           stem[3] <= '9';
}
#endif

// A device or a pipe is written where it is: renaming over it would replace
// the node itself (as root, /dev/null with a plain file).
bool isDeviceOrPipe(const fs::path& path) {
#ifdef _WIN32
    if (isWindowsDevice(path)) return true;
#endif
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) return false;
    return fs::is_character_file(status) || fs::is_block_file(status) || fs::is_fifo(status) ||
           fs::is_socket(status);
}

// A fresh directory beside `target`, hidden, with a name no other run holds.
bool makeStagingDirectory(const fs::path& target, std::string& staging, std::string& why) {
    fs::path parent = target.parent_path();
    if (parent.empty()) parent = ".";
    const std::string name = target.filename().string();
    std::error_code error;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const fs::path candidate = parent / ("." + name + ".part" + std::to_string(attempt));
        if (fs::create_directory(candidate, error)) {
            staging = candidate.string();
            return true;
        }
        if (error) {
            why = error.message();
            return false;
        }
    }
    why = "too many unfinished outputs beside it";
    return false;
}

void removeStaging(std::string& staging) {
    if (staging.empty()) return;
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    staging.clear();
}

// The new file takes the place of the old one with the old one's permissions.
void keepPermissions(const fs::path& from, const fs::path& onto) {
    std::error_code error;
    const fs::file_status old = fs::status(onto, error);
    if (!error && fs::is_regular_file(old)) fs::permissions(from, old.permissions(), error);
}

}  // namespace

bool openOutputFile(const std::string& path, OutputFile& file, std::string& why) {
    file = OutputFile{};
    file.path = path;
    file.inPlace = isDeviceOrPipe(path);
    if (file.inPlace) {
        file.writtenPath = path;
    } else {
        std::error_code error;
        if (fs::is_directory(path, error)) {
            why = "is a directory";
            return false;
        }
        if (!makeStagingDirectory(path, file.stagingPath, why)) return false;
        file.writtenPath = (fs::path(file.stagingPath) / fs::path(path).filename()).string();
    }
    file.stream = std::fopen(file.writtenPath.c_str(), "wb");
    if (file.stream == nullptr) {
        why = std::strerror(errno);
        removeStaging(file.stagingPath);
        return false;
    }
    return true;
}

bool commitOutputFile(OutputFile& file, std::string& why) {
    bool closed = true;
    if (file.stream != nullptr) {
        closed = std::fclose(file.stream) == 0;
        if (!closed) why = std::strerror(errno);
        file.stream = nullptr;
    }
    if (closed && !file.inPlace) {
        keepPermissions(file.writtenPath, file.path);
        std::error_code error;
        fs::rename(file.writtenPath, file.path, error);
        if (error) {
            why = error.message();
            closed = false;
        }
    }
    removeStaging(file.stagingPath);
    file.writtenPath.clear();
    return closed;
}

void abandonOutputFile(OutputFile& file) {
    if (file.stream != nullptr) std::fclose(file.stream);
    file.stream = nullptr;
    removeStaging(file.stagingPath);
    file.writtenPath.clear();
}

bool openOutputDirectory(const std::string& path, OutputDirectory& directory, std::string& why) {
    directory = OutputDirectory{};
    directory.path = path;
    std::error_code error;
    if (fs::exists(path, error) && !fs::is_directory(path, error)) {
        why = "exists and is not a directory";
        return false;
    }
    const fs::path target = fs::path(path).has_filename() ? fs::path(path) : fs::path(path).parent_path();
    fs::create_directories(target.parent_path().empty() ? fs::path(".") : target.parent_path(), error);
    if (error) {
        why = error.message();
        return false;
    }
    return makeStagingDirectory(target, directory.writtenPath, why);
}

bool commitOutputDirectory(OutputDirectory& directory, std::string& why) {
    std::error_code error;
    if (!fs::exists(directory.path, error)) {
        fs::rename(directory.writtenPath, directory.path, error);
        if (!error) {
            directory.writtenPath.clear();
            return true;
        }
    }
    error.clear();
    for (const fs::directory_entry& entry : fs::directory_iterator(directory.writtenPath, error)) {
        const fs::path onto = fs::path(directory.path) / entry.path().filename();
        keepPermissions(entry.path(), onto);
        fs::rename(entry.path(), onto, error);
        if (error) break;
    }
    if (error) why = error.message();
    removeStaging(directory.writtenPath);
    return !error;
}

void abandonOutputDirectory(OutputDirectory& directory) { removeStaging(directory.writtenPath); }

}  // namespace platform
