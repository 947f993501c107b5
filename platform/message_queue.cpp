// The portable message queue.
#include "platform/message_queue.h"

namespace platform {

void MessageQueue::setProcedure(WindowProcedure newProcedure, void* context) {
    procedure = newProcedure;
    procedureContext = context;
}

void MessageQueue::clear() {
    queued.clear();
    quitPosted = false;
    procedure = nullptr;
    procedureContext = nullptr;
}

void MessageQueue::push(const WindowMessage& message) { queued.push_back(message); }

void MessageQueue::postQuit() { quitPosted = true; }

// Queued messages always come before the quit request: with three messages waiting and a quit
// posted, the quit comes out on the fourth take.
bool MessageQueue::take(WindowMessage& message) {
    if (queued.empty()) return takeQuit(message);
    message = queued.front();
    queued.pop_front();
    return true;
}

bool MessageQueue::takeQuit(WindowMessage& message) {
    if (!quitPosted) return false;
    quitPosted = false;
    // The message is cleared first, so no field of the caller's earlier message stays in the quit
    // message.
    message = WindowMessage{};
    message.kind = MessageKind::quit;
    return true;
}

bool MessageQueue::dispatch(const WindowMessage& message) const {
    // With no procedure set, the message counts as unhandled instead of being called through null.
    // clear() also removes the procedure.
    return procedure != nullptr && procedure(procedureContext, message);
}

}  // namespace platform
