// Threads on CreateThread with SetThreadPriority(THREAD_PRIORITY_TIME_CRITICAL).
#include "platform/thread.h"

#include <windows.h>

#include <new>

namespace platform {

// The started thread reads this record, so it must live until joinThread has waited for the thread
// to end.
struct Thread {
    HANDLE handle = nullptr;
    ThreadProcedure procedure = nullptr;
    void* argument = nullptr;
};

namespace {

// Runs on the new thread: calls the caller's procedure with its argument and always exits with
// code 0.
DWORD WINAPI threadEntry(LPVOID parameter) {
    auto* thread = static_cast<Thread*>(parameter);
    thread->procedure(thread->argument);
    return 0;
}

}  // namespace

Thread* startTimeCriticalThread(ThreadProcedure procedure, void* argument) {
    // The procedure and argument are set before CreateThread, so the new thread reads them already
    // filled in.
    Thread* thread = new (std::nothrow) Thread{nullptr, procedure, argument};
    if (thread == nullptr) return nullptr;
    thread->handle = CreateThread(nullptr, 0, threadEntry, thread, 0, nullptr);
    if (thread->handle == nullptr) {
        delete thread;
        return nullptr;
    }
    // A refused priority leaves the thread at the normal one; it still runs.
    SetThreadPriority(thread->handle, THREAD_PRIORITY_TIME_CRITICAL);
    return thread;
}

// Null is ignored; otherwise this blocks until the procedure returns, then frees the handle and
// the record.
void joinThread(Thread* thread) {
    if (thread == nullptr) return;
    WaitForSingleObject(thread->handle, INFINITE);
    CloseHandle(thread->handle);
    delete thread;
}

}  // namespace platform
