// showSystemMessage: the program's one way of telling the viewer about a failure.
#pragma once

namespace app {

// A box captioned "Zarvo system message" with an OK button; returns once it is
// dismissed, with the box's result.
int showSystemMessage(const char* text);

}  // namespace app
