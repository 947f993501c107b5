// The module data source: installed callbacks and the open-file layer over them.
#include "music/module_source.h"

namespace music {

FileCallbacks fileCallbacks(FileOpen open, FileClose close, FileRead read, FileSeek seek,
                            FileTell tell) {
    // Any null callback yields a default FileCallbacks with all five null, so complete(), which
    // tests only open, is false for it.
    if (open && close && read && seek && tell) return FileCallbacks{open, close, read, seek, tell};
    return FileCallbacks{};
}

ModuleFile* openModuleFile(const FileCallbacks& callbacks, const char* name) {
    if (!callbacks.complete()) return nullptr;
    auto* file = new ModuleFile{callbacks, nullptr};
    file->handle = callbacks.open(name);
    // A failed open frees the struct without calling close, since there is no handle to close.
    if (!file->handle) {
        delete file;
        return nullptr;
    }
    return file;
}

void closeModuleFile(ModuleFile* file) {
    if (!file) return;
    // The close callback's return value is discarded, and the struct is freed whatever it reports.
    file->callbacks.close(file->handle);
    delete file;
}

int32_t readModuleFile(void* buffer, int32_t count, ModuleFile* file) {
    if (!file) return 0;
    // Returns whatever the read callback reports, unchecked against count.
    return file->callbacks.read(buffer, count, file->handle);
}

void seekModuleFile(ModuleFile* file, int32_t offset, uint8_t mode) {
    if (!file) return;
    file->callbacks.seek(file->handle, offset, mode);
}

int32_t tellModuleFile(ModuleFile* file) {
    if (!file) return 0;
    return file->callbacks.tell(file->handle);
}

}  // namespace music
