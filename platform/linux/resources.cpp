// Resources linked into the executable by the build: a table of id, address and
// size that the generated assembly (one .incbin per resource) provides.
#include "platform/resources.h"

namespace {

struct EmbeddedResource {
    int64_t id;
    const uint8_t* data;  // null ends the table
    int64_t size;
};

}  // namespace

extern "C" const EmbeddedResource morrowfade_embedded_resources[];

namespace platform {

ResourceBytes findResource(int id) {
    for (const EmbeddedResource* r = morrowfade_embedded_resources; r->data; ++r)
        if (r->id == id) return {r->data, static_cast<uint32_t>(r->size)};
    return {};
}

}  // namespace platform
