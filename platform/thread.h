// Threads for work that must not wait: the music feeder.
#pragma once

namespace platform {

struct Thread;
using ThreadProcedure = void (*)(void* argument);

// Runs procedure(argument) on a new thread at the highest priority the system
// grants (time-critical where it can). Null when no thread could be started.
Thread* startTimeCriticalThread(ThreadProcedure procedure, void* argument);

// Waits until the thread's procedure has returned and releases the handle.
void joinThread(Thread* thread);

}  // namespace platform
