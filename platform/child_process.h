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
// standard output and error are ours. `child` is null unless started; `error`
// then says why.
ChildStart startChildProcess(const std::vector<std::string>& arguments, int extraInputs,
                             ChildProcess*& child, std::string& error);

// Writes every byte to one of the child's inputs, waiting while its pipe is
// full. False when the child has stopped reading (it ended or closed it).
bool writeToChild(ChildProcess* child, int input, const void* bytes, std::size_t count);

// Closes every input, waits for the child to end and releases it. Returns its
// exit status; -1 when a signal ended it.
int finishChildProcess(ChildProcess* child);

}  // namespace platform
