// Output that replaces a user's file only once all of it is written: the work
// goes to a temporary file or directory on the target's own file system,
// renamed into place on success and removed on failure, so a failed or
// interrupted run leaves the user's files as they were and nothing of its own.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// One output in the making. A device or a pipe (/dev/null, a FIFO) cannot be
// replaced by renaming and holds no user data to lose: it is written in place
// and never removed. A symbolic link is written through: the file it points at
// is the one replaced, and the link stays.
struct OutputFile {
    std::string path;         // where the user wants the output
    std::string targetPath;   // `path` with its symbolic links followed: the file replaced
    std::string writtenPath;  // where the bytes go: a temporary file beside the target, or the device itself
    std::string stagingPath;  // the temporary directory beside the target that holds `writtenPath`
    std::FILE* stream = nullptr;
    bool inPlace = false;
};

// Creates the temporary file (or opens the device) for writing. The temporary
// file keeps the target's name, so that a program told to write it (ffmpeg)
// still learns the format from the extension; without `openStream` only the
// place is made ready, for such a program to open `writtenPath` itself. False,
// with the system's reason in `why`, when the place cannot be written.
bool openOutputFile(const std::string& path, OutputFile& file, std::string& why, bool openStream = true);

// Closes the stream and puts the temporary file in the target's place. False,
// with the reason, when either fails; the temporary file is then removed.
bool commitOutputFile(OutputFile& file, std::string& why);

// Closes the stream and removes the temporary file; the target is not touched.
// Does nothing for a file already committed or abandoned.
void abandonOutputFile(OutputFile& file);

// Abandons the output unless it was committed.
class OutputFileGuard {
public:
    explicit OutputFileGuard(OutputFile& file) : file(file) {}
    ~OutputFileGuard() { abandonOutputFile(file); }
    OutputFileGuard(const OutputFileGuard&) = delete;
    OutputFileGuard& operator=(const OutputFileGuard&) = delete;

private:
    OutputFile& file;
};

// A directory of several outputs (a capture's frames), made the same way: the
// files are written into a fresh temporary directory, inside the target when
// it exists (it may be a mount point, with nothing "beside" it on its file
// system), else beside it. Missing directories on the way to the target are
// made, and taken away again with the output unless it is committed.
struct OutputDirectory {
    std::string path;         // the directory the user named; it may exist already
    std::string targetPath;   // `path` with its symbolic links followed
    std::string writtenPath;  // the temporary directory the files go to first
    std::vector<std::string> madeDirectories;  // made on the way to the target, outermost first
    bool intoExisting = false;                 // the target exists; the files are moved in one by one
    // The names, in an existing target, of an earlier output of the same kind:
    // they make one set with the new files and are replaced as a whole. Null:
    // only files of the same name as a new one are replaced.
    bool (*ofTheSet)(const std::string& name) = nullptr;
};

bool openOutputDirectory(const std::string& path, OutputDirectory& directory, std::string& why);

// Puts the files in place: the whole temporary directory is renamed to the
// target when it did not exist; else the earlier set's files (same-named ones
// and those `ofTheSet` names) are moved aside, the new ones moved in, and the
// old ones removed only once every new one is in: a failure on the way puts
// the earlier set back. Files of the user's outside the set stay as they are.
bool commitOutputDirectory(OutputDirectory& directory, std::string& why);

// Removes the temporary directory and what it holds, and the directories made
// on the way to the target; never the target's own files.
void abandonOutputDirectory(OutputDirectory& directory);

// Abandons the directory's output unless it was committed.
class OutputDirectoryGuard {
public:
    explicit OutputDirectoryGuard(OutputDirectory& directory) : directory(directory) {}
    ~OutputDirectoryGuard() { abandonOutputDirectory(directory); }
    OutputDirectoryGuard(const OutputDirectoryGuard&) = delete;
    OutputDirectoryGuard& operator=(const OutputDirectoryGuard&) = delete;

private:
    OutputDirectory& directory;
};

}  // namespace platform
