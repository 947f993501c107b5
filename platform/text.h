// Fonts for the text slides: the companion font file made available to the
// process under its face name.
#pragma once

namespace platform {

// Registers a font file from the working directory for this process; returns
// the number of faces added, 0 when the file is missing or unusable.
int addFontResource(const char* fileName);
// Tells the running programs that the set of fonts changed.
void broadcastFontChange();

}  // namespace platform
