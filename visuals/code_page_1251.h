// Compile-time conversion of UTF-8 text into code page 1251 bytes, so that the
// Cyrillic lines stay readable in the source and reach the rasteriser as bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/text.h"

namespace visuals {

// Lines of text in code page 1251, each zero-terminated, in one block.
template <std::size_t CapacityBytes, std::size_t MaxLines>
struct CodePage1251Lines {
    char bytes[CapacityBytes] = {};
    uint16_t lineStart[MaxLines] = {};
    uint16_t lineLength[MaxLines] = {};
    std::size_t lineCount = 0;

    constexpr const char* line(std::size_t index) const { return bytes + lineStart[index]; }
};

// Plain constexpr: they run only inside toCodePage1251Lines, which is consteval,
// and clang 14 refuses a consteval call on its parameters there.
constexpr char32_t decodeUtf8(const char8_t* text, std::size_t& at) {
    const unsigned lead = text[at++];
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t code = lead & (0x3F >> extra);
    while (extra-- > 0) code = (code << 6) | (text[at++] & 0x3F);
    return code;
}

constexpr char encodeCodePage1251(char32_t code) {
    if (code < 0x80) return char(code);
    for (unsigned i = 0; i < 128; ++i) {
        if (platform::codePage1251High[i] == code && code != 0) return char(0x80 + i);
    }
    throw "this character has no code page 1251 byte";
}

// Splits at '\n'; a compile error names a character the code page lacks.
template <std::size_t MaxLines, std::size_t N>
consteval auto toCodePage1251Lines(const char8_t (&utf8)[N]) {
    CodePage1251Lines<N, MaxLines> out{};
    std::size_t written = 0;
    std::size_t at = 0;
    out.lineStart[0] = 0;
    out.lineCount = 1;
    while (at < N - 1) {
        const char32_t code = decodeUtf8(utf8, at);
        if (code == U'\n') {
            out.lineLength[out.lineCount - 1] = uint16_t(written - out.lineStart[out.lineCount - 1]);
            out.bytes[written++] = 0;
            if (out.lineCount == MaxLines) throw "more lines than the table holds";
            out.lineStart[out.lineCount++] = uint16_t(written);
        } else {
            out.bytes[written++] = encodeCodePage1251(code);
        }
    }
    out.lineLength[out.lineCount - 1] = uint16_t(written - out.lineStart[out.lineCount - 1]);
    return out;
}

}  // namespace visuals
