// Small modules, one or a few per effect of the XM effect and volume columns and
// per instrument feature, for setting our tracker profile beside the peers: a
// few rows on one or two channels, playing looped square and saw waves whose
// pitch and volume the traces and the band measure can follow.
#pragma once

#include <string>
#include <vector>

#include "tools/xmwriter/xm_writer.h"

namespace agreement {

// Whose playing a fixture is held to. Where libopenmpt and libxmp differ,
// libopenmpt decides.
enum class Authority {
    both,     // the peers agree: ours must match libxmp's ticks and both renders
    openmpt,  // they differ: ours must match libopenmpt's rows and render
};

struct EffectFixture {
    std::string name;  // the effect, e.g. "4xy vibrato"
    xmwriter::XmModule module;
    Authority authority = Authority::both;
    std::string why;   // one line: where the peers part, when they do
};

std::vector<EffectFixture> effectFixtures();

}  // namespace agreement
