// OpenGL 1.1, the show's graphics API, with whatever the system's <GL/gl.h>
// needs in front of it (the Windows one relies on declarations from windows.h).
#pragma once

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <GL/gl.h>
