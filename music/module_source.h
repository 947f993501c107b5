// Where the player's module bytes come from: the five input callbacks a host
// hands the loader, and the null-safe open-file layer the loader reads through.
#pragma once

#include <cstdint>

namespace music {

using FileOpen = void* (*)(const char* name);
using FileClose = int32_t (*)(void* handle);
using FileRead = int32_t (*)(void* buffer, int32_t count, void* handle);
using FileSeek = void* (*)(void* handle, int32_t offset, uint8_t mode);
using FileTell = int32_t (*)(void* handle);

// A source of modules: all five set, or none.
struct FileCallbacks {
    FileOpen open = nullptr;
    FileClose close = nullptr;
    FileRead read = nullptr;
    FileSeek seek = nullptr;
    FileTell tell = nullptr;

    bool complete() const { return open != nullptr; }
};

inline constexpr uint8_t seekFromStart = 0;
inline constexpr uint8_t seekFromCurrent = 1;
inline constexpr uint8_t seekFromEnd = 2;

// All five, or, when any one is null, none.
FileCallbacks fileCallbacks(FileOpen open, FileClose close, FileRead read, FileSeek seek,
                            FileTell tell);

struct ModuleFile {
    FileCallbacks callbacks;
    void* handle = nullptr;
};

// Null when the callbacks are not complete or the open callback fails.
ModuleFile* openModuleFile(const FileCallbacks& callbacks, const char* name);
void closeModuleFile(ModuleFile* file);
// Bytes actually copied; 0 for a null file.
int32_t readModuleFile(void* buffer, int32_t count, ModuleFile* file);
void seekModuleFile(ModuleFile* file, int32_t offset, uint8_t mode);
int32_t tellModuleFile(ModuleFile* file);

}  // namespace music
