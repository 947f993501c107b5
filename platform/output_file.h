// Output that replaces a user's file only once all of it is written: the work
// goes to a temporary file or directory beside the target, renamed over it on
// success and removed on failure, so a failed run leaves the old file as it was.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// One output in the making. A device or a pipe (/dev/null, a FIFO) cannot be
// replaced by renaming and holds no user data to lose: it is written in place
// and never removed.
struct OutputFile {
    std::string path;         // where the user wants the output
    std::string writtenPath;  // where the bytes go: a temporary file beside `path`, or `path` itself
    std::string stagingPath;  // the temporary directory beside `path` that holds `writtenPath`
    std::FILE* stream = nullptr;
    bool inPlace = false;
};

// Creates the temporary file (or opens the device) for writing. The temporary
// file keeps the target's name, so that a program told to write it (ffmpeg)
// still learns the format from the extension. False, with the
// system's reason in `why`, when the place cannot be written.
bool openOutputFile(const std::string& path, OutputFile& file, std::string& why);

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
// files are written into a fresh temporary directory beside `path`.
struct OutputDirectory {
    std::string path;         // the directory the user named; it may exist already
    std::string writtenPath;  // the temporary directory the files go to first
};

bool openOutputDirectory(const std::string& path, OutputDirectory& directory, std::string& why);

// Moves the files into `path`: the whole temporary directory when `path` does
// not exist, else file by file over any of the same name. Files of the user's
// that the output does not name stay as they are.
bool commitOutputDirectory(OutputDirectory& directory, std::string& why);

// Removes the temporary directory and what it holds, never `path`.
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
