// The tune as XM module records, for the shared XM writer.
#pragma once

#include "tools/compose/tune.h"
#include "tools/xmwriter/xm_writer.h"

namespace compose {

xmwriter::XmModule tuneModule(const Tune& tune);

}  // namespace compose
