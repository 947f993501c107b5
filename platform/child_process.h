// Helper programs run as child processes and fed through pipes: how the capture
// hands its frames and sound to the video encoder.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

struct ChildProcess;

enum class ChildStart { started, notFound, failed };

// Starts the program arguments[0], looked up on the search path, with the
// argument list as it stands: no shell reads it. The child's standard input is
// its input 0; `extraInputs` more pipes reach it as descriptors 3, 4, ... Its
// standard output is ours; what it says on its standard error is kept (see
// childMessage). It does not get the terminal's signals: the caller ends it.
// `child` is null unless started; `error` then says why.
ChildStart startChildProcess(const std::vector<std::string>& arguments, int extraInputs,
                             ChildProcess*& child, std::string& error);

enum class ChildWrite {
    written,
    // The child ended, closed the input, or said something (an error) and
    // then stopped reading it for longer than a healthy child ever pauses.
    childStopped,
    // The program was asked to end (catchEndRequests) while it waited.
    interrupted,
};

// Writes every byte to one of the child's inputs, waiting while its pipe is
// full, but never on a child that has stopped.
ChildWrite writeToChild(ChildProcess* child, int input, const void* bytes, std::size_t count);

// The last line the child wrote on its standard error so far; empty when none.
std::string childMessage(const ChildProcess* child);

// Closes every input and waits for the child to end, reading what it says.
// Returns its exit status; -1 when a signal ended it, or when the program was
// asked to end meanwhile (the child is then stopped). The child stays to be
// asked for its message; releaseChildProcess frees it.
int finishChildProcess(ChildProcess* child);

// Stops the child at once if it still runs, waits for it and frees it.
void releaseChildProcess(ChildProcess* child);

}  // namespace platform
