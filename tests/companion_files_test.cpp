// The companion files: the places looked in and their order, what stands
// there that is refused without waiting, the fonts that serve; and the
// programs that write files, which refuse to without them, in one line and
// leaving nothing behind.
#include "platform/companion_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/picture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildOptions;
using testsupport::ChildProcess;
using testsupport::TemporaryDirectory;

// MORROWFADE_BIN_DIR must expand to a string, because it is joined into a std::string path.
// otherFace depends on a real system font at that fixed path, used as a font with a face other
// than the one wanted.
const std::string builtFont = std::string(MORROWFADE_BIN_DIR) + "/CYRN____.TTF";
const std::string otherFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// "wb" creates or truncates the file and writes the bytes unchanged. A failed open ends only this
// helper, and the caller goes on.
void writeFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// What a download cut short leaves: the file's first bytes.
void writeCutFont(const std::string& path) { writeFile(path, testsupport::readBytes(builtFont).substr(0, 10240)); }

// Each text's "{0}", "{1}"... replaced by the places given.
std::string withPlaces(const std::string& text, const std::vector<std::string>& places) {
    // Each "{d}" whose digit d is below places.size() is replaced by places[d], and i skips past
    // the brace pair. For example, "in {1} is" with places a, b, c gives "in b is". Only
    // single-digit placeholders are recognised.
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        // The bounds test comes first so text[i + 2] is never read past the end. When there is no
        // match, place is set to places.size(), which sends the character to the copy branch. A
        // digit out of range has the same effect.
        const size_t place = i + 2 < text.size() && text[i] == '{' && text[i + 2] == '}' ? size_t(text[i + 1] - '0') : places.size();
        if (place < places.size()) {
            result += places[place];
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

// Entry is what each place holds under the looked-up name: nothing, a regular file, a named pipe,
// or a directory.
enum class Entry { none, file, fifo, directory };

// A FIFO or directory in an earlier place refuses the lookup outright, even when later places hold
// regular files.
TEST(CompanionLookup, TheFirstDirectoryHoldingTheNameDecides) {
    const struct {
        const char* what;
        Entry entries[3];
        int foundIn;  // -1: not found
        const char* problem;
    } cases[] = {
        {"everywhere", {Entry::file, Entry::file, Entry::file}, 0, ""},
        {"beside the executable", {Entry::none, Entry::file, Entry::file}, 1, ""},
        {"in the data directory", {Entry::none, Entry::none, Entry::file}, 2, ""},
        {"nowhere", {Entry::none, Entry::none, Entry::none}, -1, "is missing from {0}, {1} and {2}"},
        {"a FIFO first", {Entry::fifo, Entry::file, Entry::file}, -1, "in {0} is a FIFO, not a regular file"},
        {"a directory first", {Entry::none, Entry::directory, Entry::file}, -1,
         "in {1} is a directory, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new root for each case keeps entries from carrying over into the next case.
        TemporaryDirectory root;
        std::vector<std::string> places;
        for (int i = 0; i < 3; ++i) {
            places.push_back(root.path() + "/place" + std::to_string(i));
            fs::create_directory(places.back());
            const std::string path = places.back() + "/donotdelete";
            // The contents name their place, so reading them back shows which place was opened.
            if (c.entries[i] == Entry::file) writeFile(path, "the one in place " + std::to_string(i));
            if (c.entries[i] == Entry::fifo) {
                ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            }
            if (c.entries[i] == Entry::directory) fs::create_directory(path);
        }
        // A FIFO opened the ordinary way would wait here for a writer.
        const platform::CompanionFile found = platform::openCompanionFile("donotdelete", places);
        if (c.foundIn < 0) {
            EXPECT_FALSE(found.found());
            // A refusal must match the whole expected message, with the real paths put in.
            EXPECT_EQ(found.problem, withPlaces(c.problem, places));
            continue;
        }
        ASSERT_TRUE(found.found()) << found.problem;
        EXPECT_EQ(found.path, places[size_t(c.foundIn)] + "/donotdelete");
        // The name handed on opens the file that was checked, even once
        // another has taken its name.
        fs::remove(found.path);
        // A new file now holds the old name. The test still expects the old contents through
        // openPath.
        writeFile(found.path, "put there since");
        EXPECT_EQ(testsupport::readBytes(found.openPath), "the one in place " + std::to_string(c.foundIn));
    }
}

// The expected order is the canonical working directory, then the canonical program directory,
// then MORROWFADE_DATA_DIR unchanged. A working directory that equals the program's appears only
// once.
TEST(CompanionLookup, WorkingDirectoryThenTheExecutablesThenTheInstalledData) {
    // The current directory is process-wide, so it is restored before any assertion runs, leaving
    // later tests where they began.
    const fs::path before = fs::current_path();
    TemporaryDirectory elsewhere;
    fs::current_path(elsewhere.path());
    const std::vector<std::string> fromElsewhere = platform::companionDirectories();
    // Started in its own directory, the program looks there once.
    fs::current_path(MORROWFADE_BIN_DIR);
    const std::vector<std::string> fromItsOwn = platform::companionDirectories();
    fs::current_path(before);

    // canonical resolves symlinks and relative parts, so both sides compare the same spelling of
    // the paths.
    const std::string bin = fs::canonical(MORROWFADE_BIN_DIR).string();
    EXPECT_EQ(fromElsewhere,
              (std::vector<std::string>{fs::canonical(elsewhere.path()).string(), bin, MORROWFADE_DATA_DIR}));
    EXPECT_EQ(fromItsOwn, (std::vector<std::string>{bin, MORROWFADE_DATA_DIR}));
}

TEST(CompanionFont, ServesOnlyWithItsFaceAndEveryLetter) {
    TemporaryDirectory dir;
    writeCutFont(dir.path() + "/cut.ttf");
    writeFile(dir.path() + "/words.txt", "no font at all");
    const struct {
        const char* what;
        std::string file;
        const char* problem;  // empty: it serves
    } cases[] = {
        {"the build's font", builtFont, ""},
        {"its first 10 KB", dir.path() + "/cut.ttf", "cannot be used: it names no face (cut short?); the slides need CyrillicRibbon"},
        {"another face", otherFace, "cannot be used: its face is DejaVu Sans, not CyrillicRibbon"},
        {"not a font", dir.path() + "/words.txt", "cannot be used: it is not a font"},
    };
    // Latin and Cyrillic, as the slides have them (code page 1251).
    const std::string text = "Morrowfade, \xc6\xe8\xe7\xed\xfc \xe8 \xf1\xec\xe5\xf0\xf2\xfc";
    // Each file's parent is the only place searched. The file must be found before its font can be
    // checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file(c.file);
        const platform::CompanionFile font =
            platform::openCompanionFile(file.filename().c_str(), {file.parent_path().string()});
        ASSERT_TRUE(font.found()) << font.problem;
        std::string problem;
        // The check must return true exactly when the case expects an empty problem. It must also
        // fill in the problem text word for word.
        EXPECT_EQ(platform::checkCompanionFont(font, "CyrillicRibbon", text.data(), text.size(), problem),
                  *c.problem == '\0');
        EXPECT_EQ(problem, c.problem);
    }
}

// The programs that write files, run from a working directory of their own, as
// a copy with or without the build's companion files beside it.
TEST(CompanionFilesProgram, WritingFilesNeedsBothAndSaysWhyInOneLine) {
    // Each case copies the executable into a fresh directory. With `beside`, the build's companion
    // files go next to the copy. The working directory holds the font and marker that the case
    // names.
    enum class Font { none, whole, cut, fifo };
    const struct {
        const char* what;
        Font font;       // in the working directory
        Entry marker;    // in the working directory
        bool beside;     // both files beside the program
        std::vector<std::string> args;
        int exitCode;
        const char* line;  // {0} the working directory, {1} the program's, {2} the installed data
        const char* output;
    } cases[] = {
        {"found beside the program", Font::none, Entry::none, true, {"--frame", "30", "-o", "x.png"}, 0, "", "x.png"},
        {"the working directory's first", Font::cut, Entry::file, true, {"--frame", "30", "-o", "x.png"}, 1,
         "morrowfade: the font file {0}/CYRN____.TTF cannot be used: it names no face (cut short?); the slides "
         "need CyrillicRibbon",
         "x.png"},
        {"nowhere", Font::none, Entry::none, false, {"--frame", "30", "-o", "x.png"}, 1,
         "morrowfade: the font file CYRN____.TTF is missing from {0}, {1} and {2}", "x.png"},
        {"the font a FIFO", Font::fifo, Entry::file, true, {"--frame", "30", "-o", "x.png"}, 1,
         "morrowfade: the font file CYRN____.TTF in {0} is a FIFO, not a regular file", "x.png"},
        {"the marker a FIFO", Font::whole, Entry::fifo, true, {"--capture", "c.wav", "--seconds", "1"}, 1,
         "morrowfade: the marker file donotdelete in {0} is a FIFO, not a regular file", "c.wav"},
        {"no marker, the sound alone", Font::whole, Entry::none, false, {"--capture", "c.wav", "--seconds", "1"}, 1,
         "morrowfade: the marker file donotdelete is missing from {0}, {1} and {2}", "c.wav"},
        {"the font cut short, a video", Font::cut, Entry::file, false, {"--capture", "c.mp4", "--seconds", "1"}, 1,
         "morrowfade: the font file {0}/CYRN____.TTF cannot be used: it names no face (cut short?); the slides "
         "need CyrillicRibbon",
         "c.mp4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryDirectory work, programDir;
        const std::string program = testsupport::copyProgram(programDir.path(), MORROWFADE_EXE);
        if (c.beside) testsupport::prepareShowDirectory(programDir.path(), MORROWFADE_EXE);
        const std::string font = work.path() + "/CYRN____.TTF";
        if (c.font == Font::whole) fs::copy_file(builtFont, font);
        if (c.font == Font::cut) writeCutFont(font);
        if (c.font == Font::fifo) {
            ASSERT_EQ(mkfifo(font.c_str(), 0600), 0);
        }
        const std::string marker = work.path() + "/donotdelete";
        if (c.marker == Entry::file) writeFile(marker, "");
        if (c.marker == Entry::fifo) {
            ASSERT_EQ(mkfifo(marker.c_str(), 0600), 0);
        }
        // The names present before the run are saved, so a refused run can be shown to add
        // nothing.
        std::set<std::string> before;
        for (const auto& entry : fs::directory_iterator(work.path())) before.insert(entry.path().filename());

        ChildOptions options;
        options.args = {program};
        options.args.insert(options.args.end(), c.args.begin(), c.args.end());
        options.workingDirectory = work.path();
        // An empty DISPLAY names no X display to the child.
        options.environment = {"DISPLAY="};
        ChildProcess child(options);
        // A companion file opened the ordinary way would hang the program at a FIFO.
        EXPECT_EQ(child.waitForExit(60), c.exitCode) << child.standardError();
        // A successful run is only checked for having made its output file.
        if (c.exitCode == 0) {
            EXPECT_TRUE(fs::exists(work.path() + "/" + c.output));
            continue;
        }
        // The places are listed in the order they are searched, matching {0}, {1} and {2} in the
        // expected line.
        const std::vector<std::string> places = {fs::canonical(work.path()).string(),
                                                 fs::canonical(programDir.path()).string(), MORROWFADE_DATA_DIR};
        // Standard error must be exactly one line: the expected message and a single newline.
        EXPECT_EQ(child.standardError(), withPlaces(c.line, places) + "\n");
        std::set<std::string> after;
        for (const auto& entry : fs::directory_iterator(work.path())) after.insert(entry.path().filename());
        // Comparing the sets shows that no file appeared, the named output included.
        EXPECT_EQ(after, before) << "nothing made, " << c.output << " included";
    }
}

}  // namespace
