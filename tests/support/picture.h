// Pictures and files the show's program wrote, read back for comparison.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(uint32_t x, uint32_t y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

// An empty picture when the file is missing or no PNG.
Picture readPng(const std::string& path);

std::string readBytes(const std::string& path);

}  // namespace testsupport
