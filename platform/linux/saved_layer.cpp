// Saved layers in framebuffer objects (OpenGL 3.0, or ARB_framebuffer_object
// in a compatibility context), copied into the frame with glBlitFramebuffer.
// The layer's texture is blue-green-red-alpha, the layout Mesa gives a window,
// and upside down: Mesa's software rasteriser then copies the layer row by row
// into the frame instead of drawing it as a textured quad.
#include "platform/saved_layer.h"

#include <SDL.h>

#include <cstdio>
#include <new>

#include "platform/gl.h"

namespace platform {
namespace {

// GL 3.0 names, not in every gl.h.
constexpr GLenum framebuffer = 0x8D40;
constexpr GLenum readFramebuffer = 0x8CA8;
constexpr GLenum drawFramebuffer = 0x8CA9;
constexpr GLenum colorAttachment0 = 0x8CE0;
constexpr GLenum framebufferComplete = 0x8CD5;
constexpr GLenum bgra = 0x80E1;

using GenFramebuffers = void (*)(GLsizei, GLuint*);
using DeleteFramebuffers = void (*)(GLsizei, const GLuint*);
using BindFramebuffer = void (*)(GLenum, GLuint);
using FramebufferTexture2D = void (*)(GLenum, GLenum, GLenum, GLuint, GLint);
using CheckFramebufferStatus = GLenum (*)(GLenum);
using BlitFramebuffer = void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
using BlendFuncSeparate = void (*)(GLenum, GLenum, GLenum, GLenum);

struct FramebufferFunctions {
    GenFramebuffers gen = nullptr;
    DeleteFramebuffers del = nullptr;
    BindFramebuffer bind = nullptr;
    FramebufferTexture2D attachTexture = nullptr;
    CheckFramebufferStatus status = nullptr;
    BlitFramebuffer blit = nullptr;
    BlendFuncSeparate blendSeparate = nullptr;

    // GLX hands out an address for any name, so the GL's own word decides.
    bool load() {
        int major = 0;
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (version == nullptr || std::sscanf(version, "%d", &major) != 1) return false;
        if (major < 3 && !SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object")) return false;
        gen = reinterpret_cast<GenFramebuffers>(SDL_GL_GetProcAddress("glGenFramebuffers"));
        del = reinterpret_cast<DeleteFramebuffers>(SDL_GL_GetProcAddress("glDeleteFramebuffers"));
        bind = reinterpret_cast<BindFramebuffer>(SDL_GL_GetProcAddress("glBindFramebuffer"));
        attachTexture = reinterpret_cast<FramebufferTexture2D>(SDL_GL_GetProcAddress("glFramebufferTexture2D"));
        status = reinterpret_cast<CheckFramebufferStatus>(SDL_GL_GetProcAddress("glCheckFramebufferStatus"));
        blit = reinterpret_cast<BlitFramebuffer>(SDL_GL_GetProcAddress("glBlitFramebuffer"));
        // OpenGL 1.4, so present wherever 3.0 or the extension is.
        blendSeparate = reinterpret_cast<BlendFuncSeparate>(SDL_GL_GetProcAddress("glBlendFuncSeparate"));
        return gen && del && bind && attachTexture && status && blit && blendSeparate;
    }
};

}  // namespace

struct SavedLayer {
    FramebufferFunctions gl;
    GLuint framebufferName = 0;
    GLuint texture = 0;
    int32_t width = 0;
    int32_t height = 0;
};

SavedLayer* createSavedLayer(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* layer = new (std::nothrow) SavedLayer;
    if (layer == nullptr) return nullptr;
    if (!layer->gl.load()) {
        delete layer;
        return nullptr;
    }
    layer->width = width;
    layer->height = height;

    // Errors of earlier calls would read as this allocation's.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGenTextures(1, &layer->texture);
    glBindTexture(GL_TEXTURE_2D, layer->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Unsized, with the window's layout as the data's: the GL keeps it in that
    // layout, and the copy into the frame needs no conversion.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, bgra, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, GLuint(boundTexture));
    const bool allocated = glGetError() == GL_NO_ERROR;

    layer->gl.gen(1, &layer->framebufferName);
    layer->gl.bind(framebuffer, layer->framebufferName);
    layer->gl.attachTexture(framebuffer, colorAttachment0, GL_TEXTURE_2D, layer->texture, 0);
    const bool complete = layer->gl.status(framebuffer) == framebufferComplete;
    layer->gl.bind(framebuffer, 0);
    if (!allocated || !complete) {
        destroySavedLayer(layer);
        return nullptr;
    }
    return layer;
}

void destroySavedLayer(SavedLayer* layer) {
    if (layer == nullptr) return;
    if (layer->framebufferName != 0) layer->gl.del(1, &layer->framebufferName);
    if (layer->texture != 0) glDeleteTextures(1, &layer->texture);
    delete layer;
}

bool beginDrawingLayer(SavedLayer* layer) {
    if (layer == nullptr) return false;
    layer->gl.bind(drawFramebuffer, layer->framebufferName);
    return true;
}

void endDrawingLayer(SavedLayer* layer) {
    if (layer == nullptr) return;
    layer->gl.bind(drawFramebuffer, 0);
}

bool beginAccumulatingLayer(SavedLayer* layer) {
    if (!beginDrawingLayer(layer)) return false;
    GLfloat clearColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    // All of it: a scissor the frame had would leave the last frame's layer
    // in the rest.
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    if (scissored) glEnable(GL_SCISSOR_TEST);
    layer->gl.blendSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    return true;
}

void bindLayerTexture(SavedLayer* layer) {
    if (layer == nullptr) return;
    glBindTexture(GL_TEXTURE_2D, layer->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // GL 1.2's GL_CLAMP_TO_EDGE: the layer's border is not the frame's.
    constexpr GLint clampToEdge = 0x812F;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, clampToEdge);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, clampToEdge);
}

void copyLayerToFrame(SavedLayer* layer, int32_t left, int32_t bottom) {
    if (layer == nullptr) return;
    // A scissored blit is drawn as a quad; the copy proper needs none.
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (scissored) glDisable(GL_SCISSOR_TEST);
    layer->gl.bind(readFramebuffer, layer->framebufferName);
    // Turned the right way up here. Mesa keeps a window's rows top first and a
    // texture's bottom first: the two flips cancel and the copy is a copy.
    layer->gl.blit(0, layer->height, layer->width, 0, left, bottom, left + layer->width, bottom + layer->height,
                   GL_COLOR_BUFFER_BIT, GL_NEAREST);
    layer->gl.bind(readFramebuffer, 0);
    if (scissored) glEnable(GL_SCISSOR_TEST);
}

}  // namespace platform
