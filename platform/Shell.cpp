#include "platform/Shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace Platform {
namespace {

// The pointers lead into argv's own strings, so argv must outlive the result and stay unchanged.
// The closing null marks the end of the list for the spawn call.
std::vector<char*> ArgPointers(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

// The full name of the program in the first folder of PATH that has it; empty when none does.
std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

bool OnPath(const std::string& program) { return !FindOnPath(program).empty(); }

// Starts the program in a process that is not ours (its parent ends at once and is reaped here,
// so the program is adopted by init): nothing waits for it and no zombie stays behind. It runs
// in a session of its own with no input. Between fork and exec only async-signal-safe calls.
// 0 when it started, else the error of the fork or the exec.
int StartDetached(const std::string& program, const std::vector<std::string>& argv) {
  auto args = ArgPointers(argv);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return errno;
  pid_t middle = fork();
  if (middle < 0) {
    int error = errno;
    close(report[0]);
    close(report[1]);
    return error;
  }
  if (middle == 0) {
    close(report[0]);
    pid_t child = fork();
    if (child > 0) _exit(0);
    if (child == 0) {
      setsid();
      int null = open("/dev/null", O_RDONLY);
      if (null > 0) {
        dup2(null, STDIN_FILENO);
        close(null);
      }
      execv(program.c_str(), args.data());
    }
    // Here only when the second fork or the exec failed: the error goes to the game.
    int error = errno;
    ssize_t ignored = write(report[1], &error, sizeof error);
    (void)ignored;
    _exit(127);
  }
  close(report[1]);
  // The pipe closes without a word when the exec succeeded.
  int error = 0;
  ssize_t got;
  do {
    got = read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
  }
  return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

std::optional<std::string> RunDialog(const FileDialogSpec& spec, bool save) {
  if (!OnPath("zenity")) {
    std::fprintf(stderr, "(ERROR) No file dialog: zenity is not installed.\r\n");
    return std::nullopt;
  }
  std::vector<std::string> argv = {"zenity", "--file-selection", "--title=" + spec.title};
  if (save) {
    argv.push_back("--save");
    argv.push_back("--confirm-overwrite");
  }
  if (!spec.pattern.empty()) argv.push_back("--file-filter=" + spec.filterName + " | " + spec.pattern);
  auto result = RunProgram(argv);
  // Cancelling makes zenity exit non-zero, which RunProgram reports as nothing.
  if (!result) return std::nullopt;
  std::string path = *result;
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  if (path.empty()) return std::nullopt;
  if (save && !spec.defaultExtension.empty()) {
    // Only a dot after the last slash counts as an extension: with "lvl", /home/a.b/one becomes
    // /home/a.b/one.lvl, while /home/one.txt stays as it is.
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
      path += "." + spec.defaultExtension;
  }
  return path;
}

}  // namespace

bool HasFileDialogs() { return OnPath("zenity"); }

bool IsWebAddress(const std::string& url) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
  // Unsigned, so that UTF-8 bytes are not taken as negative and refused.
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

bool OpenUrl(const std::string& url) {
  if (!IsWebAddress(url)) {
    std::fprintf(stderr, "Refusing to open '%s': not a web address\n", url.c_str());
    return false;
  }
  // Without a desktop xdg-open runs the browser itself and returns only when it ends.
  std::string program = FindOnPath("xdg-open");
  if (program.empty()) {
    std::fprintf(stderr, "(ERROR) Cannot open %s: xdg-open is not installed.\r\n", url.c_str());
    return false;
  }
  if (int error = StartDetached(program, {"xdg-open", url})) {
    std::fprintf(stderr, "(ERROR) Cannot open %s: %s could not be started (%s).\r\n", url.c_str(),
                 program.c_str(), std::strerror(error));
    return false;
  }
  return true;
}

std::optional<std::string> RunProgram(const std::vector<std::string>& argv) {
  if (argv.empty()) return std::nullopt;
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  auto args = ArgPointers(argv);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end before reading, or read would never see the end of the
  // output.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return std::nullopt;
  }
  std::string output;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  // Waiting comes after reading to the end: a child blocked on a full pipe would otherwise never
  // exit.
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

std::optional<std::string> OpenFileDialog(const FileDialogSpec& spec) { return RunDialog(spec, false); }

std::optional<std::string> SaveFileDialog(const FileDialogSpec& spec) { return RunDialog(spec, true); }

}  // namespace Platform
