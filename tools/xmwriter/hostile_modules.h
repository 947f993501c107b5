// Modules made to cost far more than their size, one of each known class: the
// hostile-module test bounds what each costs and the cost benchmark prints it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xmwriter {

struct HostileModule {
    std::string name;            // what makes it costly
    std::string fileName;        // for the benchmark's files
    std::vector<uint8_t> bytes;
    size_t fixedBytes = 0;       // what the format lets it cost beyond its size (blank patterns)
};

std::vector<HostileModule> hostileModules();

}  // namespace xmwriter
