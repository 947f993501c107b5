// The show's text slides by name: the one list of them, in the order they are
// built, laid out and drawn.
#pragma once

#include <cstddef>
#include <cstdint>

namespace visuals {

enum class Slide : uint8_t { none, credits, presents, title, poem1, poem2, poem3, poem4, poem5, closing };

inline constexpr std::size_t slideCount = std::size_t(Slide::closing);

// 0 for the first slide (credits) to slideCount - 1 (closing); not for none.
constexpr std::size_t slideIndex(Slide slide) { return std::size_t(slide) - 1; }
constexpr Slide slideAt(std::size_t index) { return Slide(index + 1); }

}  // namespace visuals
