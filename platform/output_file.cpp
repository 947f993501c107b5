// Outputs that replace a user's file only when complete, in standard C++ alone:
// the same code serves both systems. A temporary directory on the target's
// file system is made with create_directory, which fails when the name is
// taken, so two runs never share one and nothing of the user's is ever inside
// it; a rename within one file system is what makes the commit whole.
#include "platform/output_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/process.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#endif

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

// Opens the output for writing. A FIFO's open waits for a reader, in a call
// that a caught signal only restarts: it is tried without waiting until a
// reader comes, and given up at an end request.
std::FILE* openForWriting(const std::string& path, std::string& why) {
#ifndef _WIN32
    std::error_code error;
    if (fs::is_fifo(path, error)) {
        for (;;) {
            const int descriptor = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (descriptor >= 0) {
                fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
                std::FILE* stream = fdopen(descriptor, "wb");
                if (stream == nullptr) {
                    why = std::strerror(errno);
                    close(descriptor);
                }
                return stream;
            }
            if (errno != ENXIO && errno != EINTR) break;
            if (endRequest() != 0) {
                why = "interrupted";
                return nullptr;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        why = std::strerror(errno);
        return nullptr;
    }
#endif
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    if (stream == nullptr) why = std::strerror(errno);
    return stream;
}

// `path` with the symbolic links of its last part followed, so that the file
// replaced is the one the link points at and the link itself stays. The
// directories on the way are the system's to follow.
fs::path followLinks(fs::path path) {
    // As many hops as the system itself follows before it gives up on a loop.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) break;
        const fs::path next = fs::read_symlink(path, error);
        if (error) break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

// A fresh hidden directory named after `name` inside `parent`, with a name no
// other run holds.
bool makeStagingDirectory(fs::path parent, const std::string& name, std::string& staging, std::string& why) {
    if (parent.empty()) parent = ".";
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

// The missing directories on the way to `directory`, made one by one and
// noted outermost first, so that exactly these can be taken away again.
bool makeParents(const fs::path& directory, std::vector<std::string>& made, std::string& why) {
    std::vector<fs::path> missing;
    std::error_code error;
    for (fs::path p = directory; !p.empty() && !fs::exists(p, error); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto p = missing.rbegin(); p != missing.rend(); ++p) {
        if (!fs::create_directory(*p, error) && error) {
            why = error.message();
            return false;
        }
        made.push_back(p->string());
    }
    return true;
}

void removeMadeDirectories(std::vector<std::string>& made) {
    std::error_code ignored;
    // Innermost first; one that holds anything now is not ours alone and stays.
    for (auto p = made.rbegin(); p != made.rend(); ++p) fs::remove(*p, ignored);
    made.clear();
}

struct Move {
    fs::path from, to;
};

// Undoes renames, the last first; the best that can be done when a commit
// fails halfway.
void moveBack(std::vector<Move>& moves) {
    for (auto m = moves.rbegin(); m != moves.rend(); ++m) {
        std::error_code ignored;
        fs::rename(m->to, m->from, ignored);
    }
    moves.clear();
}

// Moves the new files from the staging directory into the existing target as
// one set: the earlier set's files go aside into the staging directory first,
// so that a failure can put them back, and leave with it at the end.
bool commitIntoExisting(OutputDirectory& directory, std::string& why) {
    const fs::path target = directory.targetPath;
    const fs::path staging = directory.writtenPath;
    const fs::path aside = staging / ".replaced";
    std::error_code error;
    std::vector<std::string> newNames;
    for (const fs::directory_entry& entry : fs::directory_iterator(staging, error)) {
        newNames.push_back(entry.path().filename().string());
    }
    if (!error) fs::create_directory(aside, error);
    std::vector<Move> setAside, movedIn;
    for (const fs::directory_entry& entry : fs::directory_iterator(target, error)) {
        if (error) break;
        const std::string name = entry.path().filename().string();
        std::error_code ignored;
        const bool sameName = std::find(newNames.begin(), newNames.end(), name) != newNames.end();
        const bool earlierSet = directory.ofTheSet != nullptr && directory.ofTheSet(name) &&
                                fs::is_regular_file(entry.symlink_status(ignored));
        if (sameName || earlierSet) setAside.push_back({entry.path(), aside / name});
    }
    std::vector<Move> done;
    for (const Move& m : setAside) {
        if (error) break;
        fs::rename(m.from, m.to, error);
        if (!error) done.push_back(m);
    }
    setAside = done;
    for (const std::string& name : newNames) {
        if (error) break;
        const Move m{staging / name, target / name};
        for (const Move& old : setAside) {
            if (old.from == m.to) keepPermissions(m.from, old.to);
        }
        fs::rename(m.from, m.to, error);
        if (!error) movedIn.push_back(m);
    }
    if (error) {
        why = error.message();
        moveBack(movedIn);
        moveBack(setAside);
        return false;
    }
    return true;
}

}  // namespace

bool openOutputFile(const std::string& path, OutputFile& file, std::string& why, bool openStream) {
    file = OutputFile{};
    file.path = path;
    file.targetPath = followLinks(path).string();
    file.inPlace = isDeviceOrPipe(file.targetPath);
    if (file.inPlace) {
        file.writtenPath = file.targetPath;
    } else {
        std::error_code error;
        if (fs::is_directory(file.targetPath, error)) {
            why = "is a directory";
            return false;
        }
        const fs::path target = file.targetPath;
        if (!makeStagingDirectory(target.parent_path(), target.filename().string(), file.stagingPath, why)) {
            return false;
        }
        file.writtenPath = (fs::path(file.stagingPath) / target.filename()).string();
    }
    if (!openStream) return true;
    file.stream = openForWriting(file.writtenPath, why);
    if (file.stream == nullptr) {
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
        keepPermissions(file.writtenPath, file.targetPath);
        std::error_code error;
        fs::rename(file.writtenPath, file.targetPath, error);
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
    const auto ofTheSet = directory.ofTheSet;
    directory = OutputDirectory{};
    directory.ofTheSet = ofTheSet;
    directory.path = path;
    fs::path target = fs::path(path).has_filename() ? fs::path(path) : fs::path(path).parent_path();
    target = followLinks(target);
    directory.targetPath = target.string();
    std::error_code error;
    if (fs::exists(target, error)) {
        if (!fs::is_directory(target, error)) {
            why = "exists and is not a directory";
            return false;
        }
        directory.intoExisting = true;
        return makeStagingDirectory(target, target.filename().string(), directory.writtenPath, why);
    }
    if (!makeParents(target.parent_path(), directory.madeDirectories, why) ||
        !makeStagingDirectory(target.parent_path(), target.filename().string(), directory.writtenPath, why)) {
        removeMadeDirectories(directory.madeDirectories);
        return false;
    }
    return true;
}

bool commitOutputDirectory(OutputDirectory& directory, std::string& why) {
    std::error_code error;
    bool committed = false;
    if (!directory.intoExisting) {
        fs::rename(directory.writtenPath, directory.targetPath, error);
        if (error) {
            why = error.message();
        } else {
            directory.writtenPath.clear();
            committed = true;
        }
    } else {
        committed = commitIntoExisting(directory, why);
    }
    removeStaging(directory.writtenPath);
    if (committed) {
        directory.madeDirectories.clear();
    } else {
        removeMadeDirectories(directory.madeDirectories);
    }
    return committed;
}

void abandonOutputDirectory(OutputDirectory& directory) {
    removeStaging(directory.writtenPath);
    removeMadeDirectories(directory.madeDirectories);
}

}  // namespace platform
