#pragma once
// Program start without a shell: the program and its arguments are an argv vector.
#include <sys/types.h>
#include <string>
#include <vector>

namespace platform {

// Starts `program` with `args` (argv[0] is `program` itself, then `args`) in `folder`
// (the current directory when empty). The child inherits no descriptor beyond
// stdin/stdout/stderr. Returns the child's pid, or -1 on failure (an empty program,
// a program that cannot be executed, a folder that cannot be entered). A program
// without '/' is looked up in PATH; a relative one with '/' is taken against the
// current directory of the caller, not `folder`. The child starts with no blocked
// signals and default signal actions. The child is not waited for by this call.
// On Windows: CreateProcessW with the resolved program path (a bare name is looked up
// in PATH only, with ".exe" added), the arguments quoted so the C runtime and
// CommandLineToArgvW split them back unchanged (-1 for a zero byte in one, or a quote
// in the program path), and only the standard handles inherited.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& folder);

// Waits for a child started by StartProgram. Returns its exit status (0..255),
// 128 + signal number when it was killed, or -1 on failure. On Windows an exit code
// above 255 (an exception's status) reads 255.
int WaitProgram(pid_t pid);

// True when a process with this pid exists.
bool ProcessAlive(pid_t pid);

// True when the process runs with the effective user id 0 (on Windows: elevated).
bool RunningAsRoot();

}  // namespace platform
