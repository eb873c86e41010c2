// This program started again as a check's child: a pipe it writes its result
// into, memory it shares with the parent, and how it ended. One interface;
// posix_spawn and waitpid on Linux (process_posix.cpp), CreateProcess
// and exit codes on Windows (process_windows.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace simhost::validate {

// The file of the running program, to start again.
std::string thisProgram();

// Memory that every child started afterwards can open: its address (none
// when it cannot be made) and the text a child opens it by.
void *makeInheritedMemory(std::size_t size, std::string &handle);
// The parent's memory in a child, by the text the parent gave; none, with
// why in error, when the text names no such memory of at least size bytes.
// Only what is mapped is closed.
void *openInheritedMemory(const std::string &handle, std::size_t size, std::string &error);

// How a child ended.
struct Ending {
  bool crashed = false;  // by a signal or an exception, not by exiting
  int status = -1;       // the exit status; -1 when crashed or unknown
  // "signal 11 (SIGSEGV)", "exception 0xC0000005 (access violation)", "exit status 3"
  std::string how = "exit status -1";
  // "crashed with signal 11 (SIGSEGV)", "exit status 3"
  std::string text() const { return crashed ? "crashed with " + how : how; }
};

class ChildProcess {
 public:
  // Stands in an argument for the result pipe.
  static constexpr const char *PIPE = "{result-pipe}";

  // Starts program with args; PIPE in an argument becomes the text by which
  // the child opens the write end of a pipe this process reads. The
  // child inherits the standard streams and the inherited memory.
  ChildProcess(const std::string &program, const std::vector<std::string> &args);
  ~ChildProcess();  // stops a child still running and waits for it
  ChildProcess(const ChildProcess &) = delete;
  ChildProcess &operator=(const ChildProcess &) = delete;

  // Empty when the child runs; otherwise why it could not be started.
  const std::string &error() const { return error_; }
  // Reads what the child writes into the pipe until every writer closed it.
  std::string readAll();
  // Stops the child at once.
  void stop();
  // Waits for the child to end.
  Ending wait();

 private:
  std::string error_;
  bool waited_ = false;
#ifdef _WIN32
  void *process_ = nullptr;
  void *pipe_ = nullptr;
#else
  int pid_ = -1;
  int pipe_ = -1;
#endif
};

// In a child, first: opens the pipe the parent named and says who it is
// (Windows, where the parent may know the child only so); "", or why the
// text names no pipe this process can write its result into.
std::string greetParent(const std::string &pipe);
// In a child: writes text into the pipe the parent named, then closes it;
// false when that cannot be done.
bool writeToParent(const std::string &pipe, const std::string &text);

// Why the system cannot open the library file at path, or "" when it opens
// (its symbols bound as late as the system allows; closed again). A file
// the loader must not be given (moduleFileFault) is not opened.
std::string libraryOpenError(const std::string &path);

// While folder is not empty: SIGINT or SIGTERM (on Windows, Ctrl+C and the
// console's closing) stop the child that runs, remove folder when it is
// empty and end the process as the signal does. "" takes that back.
void removeFolderOnInterrupt(const std::string &folder);

// In a child: a crash ends the process at once with the fault's own status,
// for the parent to report, with no debugger or dialog in between (Windows);
// the default action of the signal does that already elsewhere.
void endAtOnceOnCrash();

}  // namespace simhost::validate
