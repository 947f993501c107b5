// The show's own Russian verse and its closing words, as code page 1251 lines
// for the poem slides and the closing slide.
#pragma once

#include <cstddef>

namespace visuals {

inline constexpr std::size_t poemLineCount = 20;
inline constexpr std::size_t closingLineCount = 2;

// Zero-terminated code page 1251 bytes; index 0..19 and 0..1.
const char* poemLine(std::size_t index);
const char* closingLine(std::size_t index);

}  // namespace visuals
