/*
 * Checks the calls that start other programs: opening a web address, running a program with
 * arguments, and the file dialogs. The tests steer which programs are found through PATH, which
 * belongs to the whole process, so each change has to be undone afterwards. For the browser tests
 * a script stands in for xdg-open; its files are polled, because it runs on after the call has
 * returned.
 */
#include "platform/Shell.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "support/ScratchDir.h"

TEST(Shell, OnlyPlainWebAddressesMayBeOpened) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // The refused rows include an upper-case scheme and a line break after a good start, so the
  // check is exact in case and covers more than the beginning.
  const Case cases[] = {
      {"http://example.org/reg.php", true},
      {"https://example.org/a?b=c&d", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"HTTP://example.org", false},
      {"http://example.org/\nrm -rf ~", false},
      {"", false},
      {"--help", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Platform::IsWebAddress(c.url), c.allowed) << c.url;
  EXPECT_FALSE(Platform::OpenUrl("file:///etc/passwd"));
}

TEST(Shell, ProgramsGetTheirArgumentsWithoutAShell) {
  // printf reuses its format for each argument left, so every argument comes back with a bar
  // behind it. A shell in between would have expanded $(echo no) and ended the command at the
  // semicolon.
  auto out = Platform::RunProgram({"printf", "%s|", "a b", "$(echo no)", ";", "*"});
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, "a b|$(echo no)|;|*|");
  EXPECT_FALSE(Platform::RunProgram({"false"}).has_value());
  EXPECT_FALSE(Platform::RunProgram({"/no/such/program"}).has_value());
  EXPECT_FALSE(Platform::RunProgram({}).has_value());
}

TEST(Shell, AFileDialogWithoutZenityCountsAsCancelled) {
  const char* path = std::getenv("PATH");
  std::string saved = path ? path : "";
  setenv("PATH", "/nonexistent", 1);
  Platform::FileDialogSpec spec{"Open level", "Level files", "*.lvl", "lvl"};
  EXPECT_FALSE(Platform::OpenFileDialog(spec).has_value());
  EXPECT_FALSE(Platform::SaveFileDialog(spec).has_value());
  setenv("PATH", saved.c_str(), 1);
}

namespace {

// PATH starting with a folder that holds the given xdg-open stand-in, and standard error going
// to a file, while this lives.
class OpenerStandIn {
 public:
  explicit OpenerStandIn(const std::string& script) {
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    dir_.Write("bin/xdg-open", script);
    std::filesystem::permissions(dir_.Path() + "/bin/xdg-open", std::filesystem::perms::owner_all);
    setenv("PATH", (dir_.Path() + "/bin:" + savedPath_).c_str(), 1);
    // Buffered text belongs to the old standard error and has to leave before the descriptor
    // changes. Replacing the descriptor itself also catches what child processes write.
    std::fflush(stderr);
    savedErr_ = ::dup(STDERR_FILENO);
    int log = ::open((dir_.Path() + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(log, STDERR_FILENO);
    ::close(log);
  }
  ~OpenerStandIn() {
    std::fflush(stderr);
    ::dup2(savedErr_, STDERR_FILENO);
    ::close(savedErr_);
    setenv("PATH", savedPath_.c_str(), 1);
  }

  std::string Dir() const { return dir_.Path(); }
  std::string Read(const std::string& name) const {
    std::fflush(stderr);
    std::ifstream in(dir_.Path() + "/" + name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Waits (at most 20 s) until the stand-in has written the file.
  std::string WaitFor(const std::string& name) const {
    for (int i = 0; i < 200; ++i) {
      std::string text = Read(name);
      // The shell creates the file before echo fills it, so only a closing line break shows that
      // the line is complete.
      if (!text.empty() && text.back() == '\n') return text;
      ::usleep(100 * 1000);
    }
    return {};
  }

 private:
  Testing::ScratchDir dir_;
  std::string savedPath_;
  int savedErr_ = -1;
};

pid_t ParentOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  // The program name stands in parentheses and may itself hold spaces or ')', so the last one
  // counts. From "42 (a) b) S 1" this leaves "S 1" and gives parent 1.
  size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(line.substr(close + 2));
  char state = 0;
  pid_t parent = -1;
  rest >> state >> parent;
  return parent;
}

}  // namespace

// A browser that runs in the foreground (xdg-open without a desktop) does not hold the caller:
// the call returns while it still runs, and it is no child of the game.
TEST(Shell, OpenUrlReturnsWhileTheBrowserRuns) {
  // exec keeps the process number, so pid.txt names the running sleep. It is written after
  // args.txt, so the arguments are complete by then.
  OpenerStandIn standIn(
      "#!/bin/sh\necho \"$@\" >\"$(dirname \"$0\")/../args.txt\"\n"
      "echo $$ >\"$(dirname \"$0\")/../pid.txt\"\nexec sleep 20\n");
  EXPECT_TRUE(Platform::OpenUrl("https://example.org/a?b=c"));
  std::string pidText = standIn.WaitFor("pid.txt");
  ASSERT_FALSE(pidText.empty()) << "the stand-in never ran";
  pid_t browser = std::stoi(pidText);
  EXPECT_EQ(::kill(browser, 0), 0) << "the call waited for the browser to end";
  EXPECT_NE(ParentOf(browser), ::getpid());
  EXPECT_EQ(standIn.WaitFor("args.txt"), "https://example.org/a?b=c\n");
  ::kill(browser, SIGTERM);
  // Nothing of ours is left to reap.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(standIn.Read("stderr.txt"), "");
}

TEST(Shell, OpenUrlLogsWhenTheOpenerCannotStart) {
  {
    // The file exists and may be executed, but its interpreter does not exist, so the start itself
    // fails.
    OpenerStandIn standIn("#!/no/such/interpreter\n");
    EXPECT_FALSE(Platform::OpenUrl("http://example.org/"));
    std::string log = standIn.Read("stderr.txt");
    EXPECT_NE(log.find("(ERROR) Cannot open http://example.org/: " + standIn.Dir() +
                       "/bin/xdg-open could not be started"),
              std::string::npos)
        << log;
  }
  {
    OpenerStandIn standIn("#!/bin/sh\n");
    setenv("PATH", "/nonexistent", 1);
    EXPECT_FALSE(Platform::OpenUrl("http://example.org/"));
    EXPECT_NE(standIn.Read("stderr.txt")
                  .find("(ERROR) Cannot open http://example.org/: xdg-open is not installed."),
              std::string::npos);
  }
  {
    // One that starts and fails on its own is not waited for.
    OpenerStandIn standIn("#!/bin/sh\nexit 3\n");
    EXPECT_TRUE(Platform::OpenUrl("http://example.org/"));
  }
}
