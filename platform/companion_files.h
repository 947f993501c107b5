// The show's companion files, the font its slides are set in and the marker
// that must exist: where they are looked for, and whether the font will serve.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

inline constexpr const char* companionFontName = "CYRN____.TTF";
inline constexpr const char* markerFileName = "donotdelete";

// The directories looked in, in order. Always the working directory first;
// on Windows that is all. On Linux then the directory of the executable (a
// build tree, an unpacked archive) and the installed data directory, so that
// a program started from a menu or another directory finds its files. Each
// directory once, absolute.
std::vector<std::string> companionDirectories();

struct CompanionFile {
    // Where it was found, as the messages name it; empty when it was not.
    std::string path;
    // What to hand the system's font and file calls: the file that was
    // checked, not whatever a name may point to by the time they open it.
    std::string openPath;
    // Why it cannot be used, in words that follow the file's name in a
    // sentence: "is missing from A, B and C", "in A is a FIFO, not a regular
    // file". Empty when it was found.
    std::string problem;

    bool found() const { return !path.empty(); }
};

// The first directory holding something by that name decides: a regular file
// there is opened, without waiting, and stays open for the life of the process
// (its content is never needed for the marker); anything else there (a FIFO,
// whose opening would wait for a writer, a device, a directory) is refused.
CompanionFile openCompanionFile(const char* name, const std::vector<std::string>& directories);

// Whether the font found sets `text` (code page 1251 bytes) in the face
// `faceName`: a face of that name with an outline for every character that
// is not blank. A font cut short opens as readily as a whole one and its lost
// glyphs come out empty, so the glyphs are what tells. False with the reason,
// in words that follow the file's path, in `problem`.
bool checkCompanionFont(const CompanionFile& font, const char* faceName, const char* text, size_t textBytes,
                        std::string& problem);

}  // namespace platform
