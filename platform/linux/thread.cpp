// Threads on std::thread; the time-critical priority is a real-time FIFO class
// when the process may have one, and the normal class otherwise.
#include "platform/thread.h"

#include <pthread.h>
#include <sched.h>

#include <new>
#include <thread>

namespace platform {

struct Thread {
    std::thread thread;
};

Thread* startTimeCriticalThread(ThreadProcedure procedure, void* argument) {
    Thread* handle = new (std::nothrow) Thread;
    if (handle == nullptr) return nullptr;
    try {
        handle->thread = std::thread(procedure, argument);
    } catch (...) {
        delete handle;
        return nullptr;
    }
    // Without the right to real-time scheduling this fails and the thread keeps
    // the normal class, like a priority the system ignores.
    sched_param parameters{};
    parameters.sched_priority = sched_get_priority_max(SCHED_FIFO);
    pthread_setschedparam(handle->thread.native_handle(), SCHED_FIFO, &parameters);
    return handle;
}

void joinThread(Thread* thread) {
    if (thread == nullptr) return;
    if (thread->thread.joinable()) thread->thread.join();
    delete thread;
}

}  // namespace platform
