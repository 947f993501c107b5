// What the Windows executable carries, read back from the built morrowfade.exe
// under Wine: the settings dialog's extended template value by value, the icon,
// and the tune and picture exactly as the host tree made them.
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Where the build put the executable and the host tree's resource files, as
// Unix paths: Wine's drive Z: is the Unix root.
std::string windowsPath(const char* unixPath) { return std::string("Z:").append(unixPath); }

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class ExecutableResources : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = LoadLibraryExA(windowsPath(MORROWFADE_WINDOWS_EXE).c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << MORROWFADE_WINDOWS_EXE;
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }

    std::vector<uint8_t> resource(int id, LPCSTR type) {
        HRSRC info = FindResourceA(module_, MAKEINTRESOURCEA(id), type);
        if (!info) return {};
        const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module_, info)));
        return {data, data + SizeofResource(module_, info)};
    }

    HMODULE module_ = nullptr;
};

// Reads a DLGTEMPLATEEX in the order its fields are laid out.
class TemplateReader {
public:
    explicit TemplateReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    uint16_t word() {
        uint16_t value = 0;
        if (at_ + 2 <= bytes_.size()) std::memcpy(&value, &bytes_[at_], 2);
        at_ += 2;
        return value;
    }
    uint32_t dword() {
        const uint32_t low = word();
        return low | uint32_t(word()) << 16;
    }
    int16_t coordinate() { return int16_t(word()); }
    // A name or an ordinal: "#n" for ordinal n, the text otherwise.
    std::string nameOrOrdinal() {
        const uint16_t first = word();
        if (first == 0xFFFF) return "#" + std::to_string(word());
        std::string text;
        for (uint16_t c = first; c != 0; c = word()) text += char(c);
        return text;
    }
    void alignToDword() { at_ = (at_ + 3) & ~size_t(3); }

private:
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
};

// A predefined window class may be stored by name or by its ordinal.
std::string predefinedClass(std::string stored) {
    if (stored == "#128") return "BUTTON";
    if (stored == "#130") return "STATIC";
    if (stored == "#133") return "COMBOBOX";
    for (char& c : stored) c = char(std::toupper(static_cast<unsigned char>(c)));
    return stored;
}

struct Control {
    std::string className;
    uint32_t id, style, extendedStyle;
    int16_t x, y, width, height;
    std::string text;
};

TEST_F(ExecutableResources, SettingsDialogIsTheExtendedTemplateOfTheTable) {
    const std::vector<uint8_t> bytes = resource(102, MAKEINTRESOURCEA(5) /* RT_DIALOG */);
    ASSERT_FALSE(bytes.empty());
    TemplateReader reader(bytes);
    EXPECT_EQ(reader.word(), 1);       // version
    EXPECT_EQ(reader.word(), 0xFFFF);  // the extended template's signature
    EXPECT_EQ(reader.dword(), 0u);     // help id
    EXPECT_EQ(reader.dword(), uint32_t(WS_EX_STATICEDGE));
    EXPECT_EQ(reader.dword(), uint32_t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER | DS_SETFONT));
    const uint16_t count = reader.word();
    ASSERT_EQ(count, 6);
    EXPECT_EQ(reader.coordinate(), 0);
    EXPECT_EQ(reader.coordinate(), 0);
    EXPECT_EQ(reader.coordinate(), 139);
    EXPECT_EQ(reader.coordinate(), 71);
    EXPECT_EQ(reader.nameOrOrdinal(), "");  // no menu
    EXPECT_EQ(reader.nameOrOrdinal(), "");  // the standard dialog class
    EXPECT_EQ(reader.nameOrOrdinal(), "");  // empty caption
    EXPECT_EQ(reader.word(), 8);            // points
    EXPECT_EQ(reader.word(), 0);            // weight
    const uint16_t italicAndCharset = reader.word();
    EXPECT_EQ(italicAndCharset & 0xFF, 0);        // not italic
    EXPECT_EQ(italicAndCharset >> 8, DEFAULT_CHARSET);
    EXPECT_EQ(reader.nameOrOrdinal(), "Verdana");

    const std::string button = "BUTTON", staticText = "STATIC", comboBox = "COMBOBOX";
    const uint32_t child = WS_CHILD | WS_VISIBLE;
    const Control expected[] = {
        {button, 1003, child | WS_TABSTOP | BS_DEFPUSHBUTTON | BS_CENTER | BS_VCENTER | BS_FLAT, 0, 70, 26, 65, 19,
         "Action"},
        {button, 1002, child | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | BS_FLAT, 0, 70, 49, 65, 18,
         "Boring"},
        {comboBox, 1000, child | CBS_DROPDOWNLIST, 0, 5, 26, 60, 80, ""},
        {button, 1001, child | WS_TABSTOP | BS_AUTOCHECKBOX | BS_LEFT | BS_VCENTER | BS_FLAT, WS_EX_RIGHT, 2, 45, 58,
         8, "Fullscreen"},
        {staticText, 0xFFFFFFFF, child | WS_GROUP | SS_CENTER | SS_CENTERIMAGE | SS_SUNKEN, 0, 5, 5, 130, 15,
         "-- 0x14 Morrowfade --"},
        {button, 1004, child | WS_TABSTOP | BS_AUTOCHECKBOX | BS_LEFT | BS_VCENTER | BS_FLAT, WS_EX_RIGHT, 2, 59, 58,
         8, "Sound"},
    };
    for (const Control& want : expected) {
        SCOPED_TRACE(want.text.empty() ? std::string("mode list") : want.text);
        reader.alignToDword();
        EXPECT_EQ(reader.dword(), 0u);  // help id
        EXPECT_EQ(reader.dword(), want.extendedStyle);
        EXPECT_EQ(reader.dword(), want.style);
        EXPECT_EQ(reader.coordinate(), want.x);
        EXPECT_EQ(reader.coordinate(), want.y);
        EXPECT_EQ(reader.coordinate(), want.width);
        EXPECT_EQ(reader.coordinate(), want.height);
        EXPECT_EQ(reader.dword(), want.id);
        EXPECT_EQ(predefinedClass(reader.nameOrOrdinal()), want.className);
        EXPECT_EQ(reader.nameOrOrdinal(), want.text);
        EXPECT_EQ(reader.word(), 0);  // no creation data
    }
}

TEST_F(ExecutableResources, IconHasSeveralSizes) {
    // The group lists the images: a 6-byte header, then 14 bytes an entry.
    const std::vector<uint8_t> group = resource(101, MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */);
    ASSERT_GE(group.size(), 6u);
    const uint16_t images = uint16_t(group[4] | group[5] << 8);
    EXPECT_GE(images, 3);
    HICON small = static_cast<HICON>(LoadImageA(module_, MAKEINTRESOURCEA(101), IMAGE_ICON, 16, 16, 0));
    HICON large = static_cast<HICON>(LoadImageA(module_, MAKEINTRESOURCEA(101), IMAGE_ICON, 48, 48, 0));
    EXPECT_NE(small, nullptr);
    EXPECT_NE(large, nullptr);
    if (small) DestroyIcon(small);
    if (large) DestroyIcon(large);
}

TEST_F(ExecutableResources, TuneAndPictureAreTheHostTreesFiles) {
    const std::vector<uint8_t> tune = resource(105, MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    const std::vector<uint8_t> picture = resource(115, MAKEINTRESOURCEA(10));
    ASSERT_FALSE(tune.empty());
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(tune == fileBytes(windowsPath(MORROWFADE_HOST_RESOURCES "/module.xm")));
    EXPECT_TRUE(picture == fileBytes(windowsPath(MORROWFADE_HOST_RESOURCES "/background.jpg")));
    EXPECT_EQ(std::string(tune.begin(), tune.begin() + 17), "Extended Module: ");
    EXPECT_EQ(picture[0], 0xFF);
    EXPECT_EQ(picture[1], 0xD8);  // a JPEG's start of image
}

}  // namespace
