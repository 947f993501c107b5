// A picture of one song's agreement for people to look at: the three loudness
// envelopes over time, and beneath them where ours departs from the peers and
// where the peers differ from each other.
#pragma once

#include <string>

#include "bench/agreement_measures.h"
#include "bench/song_renders.h"

namespace agreement {

// Colours: ours black, libopenmpt blue, libxmp orange, envelopes in dB from
// 40 below to 10 above each side's own whole-song level; a faint line every
// 10 s; where the peers agree, libopenmpt's line covers libxmp's. The first
// strip is red where ours departs from peers that agree, the second grey as
// far as the peers' bands differ, each judged over a second around the
// column. False when the file cannot be written.
bool writeAgreementPlot(const std::string& path, const Measured (&m)[sideCount]);

}  // namespace agreement
