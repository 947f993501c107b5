// The show's message queue for a backend whose system has no queue of its own
// that takes a quit request (SDL, a web page): the messages the backend
// translated, the posted quit request that comes out once nothing else is
// queued, and the window procedure they are dispatched to. Standard C++ alone.
#pragma once

#include <deque>

#include "platform/window.h"

namespace platform {

class MessageQueue {
public:
    // Where dispatch hands the messages, with its context; null drops them.
    void setProcedure(WindowProcedure procedure, void* context);
    // Forgets the messages, the quit request and the procedure.
    void clear();

    void push(const WindowMessage& message);
    void postQuit();
    // The oldest message; else, once, `quit` when one was posted. False when
    // there is neither.
    bool take(WindowMessage& message);
    // The quit request alone, for a backend that keeps its messages in a
    // queue of the system's and takes them from there first.
    bool takeQuit(WindowMessage& message);
    // Hands the message to the procedure: true when it handled it.
    bool dispatch(const WindowMessage& message) const;

private:
    std::deque<WindowMessage> queued;
    bool quitPosted = false;
    WindowProcedure procedure = nullptr;
    void* procedureContext = nullptr;
};

}  // namespace platform
