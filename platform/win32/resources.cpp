// RCDATA resources of the executable itself: FindResourceA with no module,
// LoadResource, LockResource and SizeofResource. Nothing is ever released: a
// module's resources stay mapped while the module is loaded.
#include "platform/resources.h"

#include <windows.h>

namespace platform {

ResourceBytes findResource(int id) {
    HRSRC info = FindResourceA(nullptr, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    if (info == nullptr) return {};
    HGLOBAL loaded = LoadResource(nullptr, info);
    if (loaded == nullptr) return {};
    const void* data = LockResource(loaded);
    if (data == nullptr) return {};
    return {static_cast<const uint8_t*>(data), uint32_t(SizeofResource(nullptr, info))};
}

}  // namespace platform
