/*
 * Starts a program again as a child on Linux and carries descriptors to it as plain decimal text
 * in its arguments. The parent makes the shared memory before it spawns, then reads the pipe to
 * its end and waits for the exit state; the child opens the memory and writes its result through
 * the numbers it was given. This works because a spawned process keeps the numbers of descriptors
 * not marked close-on-exec. Spawning and waiting also maintain the process id that the interrupt
 * handler kills, so that handler and the child objects share state.
 */
#ifndef _WIN32
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>

#include "simhost/host/modulefile.h"
#include "simhost/host/usertext.h"
#include "simhost/validate/child/process.h"

extern char **environ;

namespace simhost::validate {

namespace {

// A descriptor number given as text, or none.
std::optional<int> descriptorNamed(const std::string &text) {
  const std::optional<std::uint64_t> number = parseUnsigned(text);
  // The bound keeps the cast within int: 1048576 still passes, 1048577 gives none.
  if (!number || *number > 1u << 20) return std::nullopt;
  return static_cast<int>(*number);
}

// The child that runs now, for an interrupt to stop, and the folder it
// removes; both read in a signal handler.
volatile sig_atomic_t runningChild = 0;
char interruptFolder[4096];

}  // namespace

std::string thisProgram() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.string();
}

void *makeInheritedMemory(std::size_t size, std::string &handle) {
  // Without MFD_CLOEXEC: the children started later keep the descriptor.
  const int fd = memfd_create("simhost-validate", 0);
  if (fd < 0) return nullptr;
  void *memory = nullptr;
  // A new memfd has length zero, so it needs its size before the mapping can be used.
  if (ftruncate(fd, static_cast<off_t>(size)) == 0)
    memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (!memory || memory == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  // The descriptor stays open in this process, since a child started later can inherit it only
  // while it is open.
  handle = std::to_string(fd);
  return memory;
}

void *openInheritedMemory(const std::string &handle, std::size_t size, std::string &error) {
  const std::optional<int> fd = descriptorNamed(handle);
  struct stat file {};
  if (!fd || fstat(*fd, &file) != 0) {
    error = "not a descriptor this process holds open";
    return nullptr;
  }
  // A memfd counts as a regular file. The size is checked because touching mapped pages past the
  // file's end raises SIGBUS.
  if (!S_ISREG(file.st_mode) || file.st_size < static_cast<off_t>(size)) {
    error = "not shared memory of " + std::to_string(size) + " bytes";
    return nullptr;
  }
  void *memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, *fd, 0);
  if (memory == MAP_FAILED) {
    error = std::string("cannot be mapped: ") + std::strerror(errno);
    return nullptr;
  }
  // The mapping outlives the descriptor.
  close(*fd);
  return memory;
}

ChildProcess::ChildProcess(const std::string &program, const std::vector<std::string> &args) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    error_ = std::string("cannot make a pipe: ") + std::strerror(errno);
    return;
  }
  // Only the child's end stays open across its start.
  fcntl(ends[1], F_SETFD, 0);
  std::vector<std::string> given = args;
  // With write end 7, "--out={result-pipe}" becomes "--out=7"; only the first PIPE in each
  // argument is replaced.
  for (std::string &arg : given)
    if (const std::size_t at = arg.find(PIPE); at != std::string::npos)
      arg.replace(at, std::strlen(PIPE), std::to_string(ends[1]));
  // These pointers lead into program and given, so neither may change until posix_spawn returns.
  std::vector<char *> argv;
  argv.push_back(const_cast<char *>(program.c_str()));
  for (std::string &arg : given) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  // While the parent held its own copy of the write end, readAll would never see the end of the
  // pipe.
  close(ends[1]);
  if (failed != 0) {
    close(ends[0]);
    error_ = "cannot start " + program + ": " + std::strerror(failed);
    return;
  }
  pid_ = pid;
  pipe_ = ends[0];
  runningChild = pid;
}

ChildProcess::~ChildProcess() {
  // Killing first keeps the wait from lasting as long as the child's work; the wait then reaps it,
  // leaving no zombie.
  if (pid_ > 0 && !waited_) {
    stop();
    wait();
  }
  if (pipe_ >= 0) close(pipe_);
}

std::string ChildProcess::readAll() {
  std::string text;
  char buffer[4096];
  while (pipe_ >= 0) {
    const ssize_t got = read(pipe_, buffer, sizeof buffer);
    // An interrupted read is retried; end of file or another error ends the loop with the text
    // gathered so far.
    if (got > 0)
      text.append(buffer, static_cast<std::size_t>(got));
    else if (got == 0 || errno != EINTR)
      break;
  }
  return text;
}

void ChildProcess::stop() {
  if (pid_ > 0 && !waited_) kill(pid_, SIGKILL);
}

Ending ChildProcess::wait() {
  Ending ending;
  // A second call gets the default Ending, status -1 and not crashed, so the caller must keep the
  // first result.
  if (pid_ <= 0 || waited_) return ending;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0)
    if (errno != EINTR) return ending;
  waited_ = true;
  // A child started later may have taken this slot, and its id must stay for the handler.
  if (runningChild == pid_) runningChild = 0;
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    // The name comes without its prefix, "SEGV" for 11, and is null for a number without one.
    const char *name = sigabbrev_np(signal);
    ending.crashed = true;
    ending.how = "signal " + std::to_string(signal) +
                 (name ? std::string(" (SIG") + name + ")" : std::string());
  } else if (WIFEXITED(status)) {
    ending.status = WEXITSTATUS(status);
    ending.how = "exit status " + std::to_string(ending.status);
  }
  return ending;
}

std::string greetParent(const std::string &pipe) {
  const std::optional<int> fd = descriptorNamed(pipe);
  struct stat file {};
  if (!fd || fstat(*fd, &file) != 0) return "not a descriptor this process holds open";
  if (!S_ISFIFO(file.st_mode)) return "not a pipe";
  return {};
}

bool writeToParent(const std::string &pipe, const std::string &text) {
  const std::optional<int> fd = descriptorNamed(pipe);
  if (!fd) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(*fd, text.data() + done, text.size() - done);
    // A pipe may take only part of the text, so the loop goes on from done; empty text writes
    // nothing and succeeds.
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    done += static_cast<std::size_t>(wrote);
  }
  close(*fd);
  return done == text.size();
}

std::string libraryOpenError(const std::string &path) {
  // This comes first because dlopen already runs the library's initialisers.
  if (std::string fault = moduleFileFault(path); !fault.empty()) return fault;
  if (void *library = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL)) {
    dlclose(library);
    return {};
  }
  const char *why = dlerror();
  return why ? why : "unknown error";
}

namespace {

// Makes only async-signal-safe calls; rmdir fails on a folder that still holds files, which leaves
// them in place.
void onInterrupt(int signal) {
  if (const pid_t child = runningChild; child > 0) kill(child, SIGKILL);
  if (interruptFolder[0]) rmdir(interruptFolder);
  // The handler was reset as it was entered: the signal, raised again, ends
  // the process once this returns.
  raise(signal);
}

}  // namespace

void removeFolderOnInterrupt(const std::string &folder) {
  static struct sigaction before[2];
  static bool caught = false;
  const int signals[2] = {SIGINT, SIGTERM};
  // The old handlers go back before the folder text changes, so onInterrupt never reads it half
  // written, and before never records onInterrupt itself.
  if (caught) {
    for (int i = 0; i < 2; ++i) sigaction(signals[i], &before[i], nullptr);
    caught = false;
  }
  interruptFolder[0] = '\0';
  // A path of 4095 bytes still fits with its terminator; a longer one leaves no handler installed.
  if (folder.empty() || folder.size() >= sizeof interruptFolder) return;
  std::memcpy(interruptFolder, folder.c_str(), folder.size() + 1);
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  // Neither signal runs the handler while the other one does.
  for (const int signal : signals) sigaddset(&action.sa_mask, signal);
  for (int i = 0; i < 2; ++i) {
    sigaction(signals[i], nullptr, &before[i]);
    // A signal this process was started ignoring (a background job's
    // SIGINT) stays ignored.
    if (before[i].sa_handler != SIG_IGN) sigaction(signals[i], &action, nullptr);
  }
  caught = true;
}

void endAtOnceOnCrash() {}

}  // namespace simhost::validate
#endif
