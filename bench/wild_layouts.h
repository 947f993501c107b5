// The layouts real songs are found in that FastTracker 2 itself never wrote:
// files cut short after the last instrument used, instruments of more than 16
// samples, the 1.02 layout, ADPCM-packed samples, pattern data cut short, an
// empty order list. Each is a busy module saved that way, so that its loudness
// over time can be set beside a peer's rendering of the same bytes.
#pragma once

#include <vector>

#include "bench/bench_modules.h"

namespace benchmodules {

std::vector<NamedModule> wildLayoutModules();

}  // namespace benchmodules
