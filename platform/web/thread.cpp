// Threads in a page: none. A second thread needs memory shared between
// workers, which a browser grants only to a page served with isolation
// headers; the sound's device refills from its own callback instead.
#include "platform/thread.h"

namespace platform {

Thread* startTimeCriticalThread(ThreadProcedure, void*) { return nullptr; }

void joinThread(Thread*) {}

}  // namespace platform
