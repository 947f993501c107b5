// The modules the benchmarks and the peer comparisons play: the embedded tune
// and two busier ones written with the XM writer, 16 and 32 channels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/xmwriter/xm_writer.h"

namespace benchmodules {

struct NamedModule {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Every channel plays: notes every one to four rows, eight instruments with
// forward, ping-pong and no loops, volume envelopes with sustain and loops,
// panning envelopes, fade-outs and key-offs, the volume column. No effects, so
// that players agree on what the module means.
std::vector<uint8_t> busyModule(int channels, int bpm);
xmwriter::XmModule busyModuleRecord(int channels, int bpm);

// The embedded module, then the 16- and 32-channel busy ones.
std::vector<NamedModule> benchmarkModules();

}  // namespace benchmodules
