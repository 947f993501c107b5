// Options that take a value are given once: given twice, which value is meant
// cannot be told, and the last one would silently win.
#pragma once

#include <cstdio>
#include <set>
#include <string>

// False after saying so on standard error ("xmtool COMMAND: -o is given
// twice; give it once"), when `option` was seen before.
inline bool firstTimeGiven(const char* command, const std::string& option, std::set<std::string>& given) {
    if (given.insert(option).second) return true;
    std::fprintf(stderr, "xmtool %s: %s is given twice; give it once\n", command, option.c_str());
    return false;
}
