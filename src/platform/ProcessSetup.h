#pragma once
#include <cstddef>
#include <string>

namespace alertwell {

// What the program's start-up asks of the operating system, one
// implementation per system under src/platform/<system>/.

// The folder of the running program's file; that of `argv0`, made
// absolute, when the system cannot tell.
std::string ExecutableDirectory(const char* argv0);

// Sets a variable in this process's environment, replacing its value.
void SetProcessEnvironment(const std::string& name, const std::string& value);

// Start-up and every save that reads the file afresh (the one at shut-down)
// take blocks of megabytes and free them again; keeping such blocks in the
// heap lets them be used again instead of being mapped and touched afresh,
// without which the shut-down save takes half as long again (glibc only;
// elsewhere nothing).
void KeepLargeBlocksInHeap();

// Gives the pages of freed heap blocks back to the system: what start-up
// read and parsed is freed once the templates are made, and would otherwise
// stay resident for as long as the program runs, some 2.5 MB at 10,000
// templates and 7 MB at 32,767 (glibc; elsewhere nothing).
void ReleaseFreedHeap();

// Beyond the file-size limit a write then fails and the save reports it;
// the default action would end the program with the templates unsaved and
// its temporary copy and lock left behind.
void IgnoreFileSizeLimitSignal();

// The signals that ask the program to end (SIGTERM, SIGINT, SIGHUP) each
// put a byte into a pipe, so that the event loop can close the window the
// way its close button does. Returns the pipe's read end, non-blocking, or
// -1 where there is no such signal or no pipe could be made.
int CatchCloseSignals();

// Reads away what the signals put into the pipe `fd`.
void DrainCloseSignals(int fd);

// Readies the standard streams for the command-line modes (--generate,
// --help, errors): on Windows a window program started from a console has
// none unless they were redirected, so it writes to that console; and they
// write bytes as they are, so that the code's CR LF does not become CR CR LF.
// Elsewhere they are ready already.
void PrepareStandardStreams();

}  // namespace alertwell
