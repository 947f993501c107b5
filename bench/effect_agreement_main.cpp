// effect_agreement: the effect fixtures played by ours, libopenmpt and libxmp, a
// report per fixture of where they part.
//   effect_agreement [--profile show|tracker] [--write DIR] [NAME-PART...]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/effect_agreement.h"
#include "tools/xmwriter/xm_writer.h"

int main(int argc, char** argv) {
    music::Profile profile = music::Profile::tracker;
    std::string writeDirectory;
    std::vector<std::string> wanted;
    // Options and name parts may come in any order. A --profile whose value parseProfile rejects,
    // or a --write with no directory after it, drops through to the dash branch and prints the
    // usage.
    for (int k = 1; k < argc; ++k) {
        if (!std::strcmp(argv[k], "--profile") && k + 1 < argc && music::parseProfile(argv[k + 1], profile)) {
            ++k;
        } else if (!std::strcmp(argv[k], "--write") && k + 1 < argc) {
            writeDirectory = argv[++k];
        } else if (argv[k][0] == '-') {
            std::fprintf(stderr,
                         "usage: effect_agreement [--profile show|tracker] [--write DIR] [NAME-PART...]\n"
                         "Only the fixtures whose names contain one of the NAME-PARTs, when given;\n"
                         "--write DIR: also save each fixture as DIR/NAME.xm to play elsewhere.\n");
            return 2;
        } else {
            wanted.push_back(argv[k]);
        }
    }
    std::printf("profile %s; measures: ours-openmpt ours-xmp (openmpt-xmp); rows against libopenmpt,\n"
                "ticks against libxmp\n\n",
                music::profileName(profile));
    int passed = 0, failed = 0;
    for (const agreement::EffectFixture& fixture : agreement::effectFixtures()) {
        bool chosen = wanted.empty();
        // With no NAME-PARTs every fixture runs. With them, a fixture runs when any part is a
        // plain substring of its name, so "Fxx" picks both the speed fixture and the tempo
        // fixture.
        for (const std::string& w : wanted) chosen = chosen || fixture.name.find(w) != std::string::npos;
        if (!chosen) continue;
        // The module is written before the comparison, whatever its result, so a fixture that
        // fails still leaves its .xm to replay elsewhere.
        if (!writeDirectory.empty()) {
            const std::vector<uint8_t> bytes = xmwriter::writeXm(fixture.module);
            std::ofstream out(writeDirectory + "/" + fixture.name + ".xm", std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        const agreement::FixtureReport report = agreement::compareFixture(fixture, profile);
        std::fputs(agreement::describe(report).c_str(), stdout);
        ++(report.passed() ? passed : failed);
    }
    std::printf("\n%d passed, %d failed\n", passed, failed);
    // Exit 0 when nothing failed, which includes a run where no name matched, and 1 when any
    // chosen fixture failed; 2 above is kept for a bad command line.
    return failed == 0 ? 0 : 1;
}
