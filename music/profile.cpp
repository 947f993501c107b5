// Profile names as the tools take them on the command line.
#include "music/profile.h"

#include <cstring>

namespace music {

const char* profileName(Profile profile) { return profile == Profile::show ? "show" : "tracker"; }

bool parseProfile(const char* text, Profile& profile) {
    if (std::strcmp(text, "show") == 0) {
        profile = Profile::show;
        return true;
    }
    if (std::strcmp(text, "tracker") == 0) {
        profile = Profile::tracker;
        return true;
    }
    return false;
}

}  // namespace music
