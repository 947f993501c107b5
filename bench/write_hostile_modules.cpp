// Writes the hostile modules as files, for bench/hostile-cost.sh to play with
// the whole programs.
#include <cstdio>
#include <string>

#include "tools/xmwriter/hostile_modules.h"

// Writes each hostile module to DIRECTORY/fileName.xm, and the directory must already exist. A
// wrong argument count exits 2. The first file that cannot be opened, fully written or closed
// stops the run with exit 1.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_hostile_modules DIRECTORY\n");
        return 2;
    }
    for (const xmwriter::HostileModule& hostile : xmwriter::hostileModules()) {
        const std::string path = std::string(argv[1]) + "/" + hostile.fileName + ".xm";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(hostile.bytes.data(), 1, hostile.bytes.size(), file) != hostile.bytes.size() ||
            std::fclose(file) != 0) {
            std::fprintf(stderr, "write_hostile_modules: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
