#include "platform/report/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/report/pdf.h"
#include "platform/report/report.h"
#include "platform/rtl/deployment.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numbered_file.h"

namespace orv::report {

namespace fs = std::filesystem;

namespace {

void WriteWhole(const fs::path& target, const std::string& bytes) {
  fs::path temporary = target;
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw rtl::EFCreateError("Cannot create file \"" + target.string() + "\"");
    }
  }
  fs::rename(temporary, target);
}

std::string SafeName(const std::string& title) {
  std::string name;
  for (unsigned char c : title) name += (std::isalnum(c) || c == '-' || c == '_') ? static_cast<char>(c) : '_';
  return name.empty() ? "job" : name;
}

}  // namespace

void SpoolFolderSink::Submit(const PrintJob& job) {
  try {
    last_ = rtl::WriteNumberedFile(folder_, SafeName(job.Title), job.Raw.empty() ? ".pdf" : ".prn", job.PrinterBytes());
  } catch (const std::runtime_error& e) {
    throw rtl::EFCreateError(e.what());
  }
}

void FileSink::Submit(const PrintJob& job) { WriteWhole(path_, job.PrinterBytes()); }

void DeviceSink::Submit(const PrintJob& job) {
  // O_APPEND without O_CREAT: a port takes one job after the other, and a missing one is an error.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open the printer " + path_ + ": " + std::strerror(errno));
  const std::string& bytes = job.PrinterBytes();
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int e = errno;
      ::close(fd);
      throw std::runtime_error("cannot write to the printer " + path_ + ": " + std::strerror(e));
    }
    sent += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) throw std::runtime_error("cannot write to the printer " + path_ + ": " + std::strerror(errno));
}

CommandSink::CommandSink(std::vector<std::string> argv) : argv_(std::move(argv)) {
  if (argv_.empty() || argv_[0].empty()) throw std::invalid_argument("a print command needs a program");
}

namespace {

// Closes a descriptor once.
struct Fd {
  int fd = -1;
  ~Fd() { Close(); }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// SIGPIPE blocked on this thread while a child's pipe is written (a child that ends early
// must not end the host); a pending one is taken away afterwards.
struct SemSigpipe {
  sigset_t antes{};
  SemSigpipe() {
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &s, &antes);
  }
  ~SemSigpipe() {
    sigset_t s, pendentes;
    sigemptyset(&s);
    sigaddset(&s, SIGPIPE);
    sigpending(&pendentes);
    if (sigismember(&pendentes, SIGPIPE) == 1) {
      const timespec zero{0, 0};
      sigtimedwait(&s, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &antes, nullptr);
  }
};

}  // namespace

void CommandSink::Submit(const PrintJob& job) {
  int in[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error(std::string("cannot start the print command: ") + std::strerror(errno));
  Fd in_r{in[0]}, in_w{in[1]};
  if (::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error(std::string("cannot start the print command: ") + std::strerror(errno));
  Fd err_r{err[0]}, err_w{err[1]};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_r.fd, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, err_w.fd, 2);
  std::vector<char*> argv;
  for (const std::string& a : argv_) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start the print command " + argv_[0] + ": " + std::strerror(rc));
  in_r.Close();
  err_w.Close();

  std::string errors;
  {
    SemSigpipe sem_sigpipe;
    const std::string& bytes = job.PrinterBytes();
    std::size_t sent = 0;
    if (bytes.empty()) in_w.Close();
    // Feeds the job and reads the command's errors as they come, so neither side blocks.
    while (in_w.fd >= 0 || err_r.fd >= 0) {
      pollfd fds[2];
      nfds_t n = 0;
      if (in_w.fd >= 0) fds[n++] = {in_w.fd, POLLOUT, 0};
      if (err_r.fd >= 0) fds[n++] = {err_r.fd, POLLIN, 0};
      if (::poll(fds, n, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (nfds_t i = 0; i < n; ++i) {
        if (fds[i].revents == 0) continue;
        if (fds[i].fd == in_w.fd) {
          const ssize_t w = ::write(in_w.fd, bytes.data() + sent, bytes.size() - sent);
          if (w > 0) sent += static_cast<std::size_t>(w);
          if ((w < 0 && errno != EINTR && errno != EAGAIN) || sent == bytes.size()) in_w.Close();
        } else {
          char buf[512];
          const ssize_t r = ::read(err_r.fd, buf, sizeof buf);
          if (r > 0 && errors.size() < 4000) errors.append(buf, static_cast<std::size_t>(r));
          if (r == 0 || (r < 0 && errno != EINTR && errno != EAGAIN)) err_r.Close();
        }
      }
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  while (!errors.empty() && (errors.back() == '\n' || errors.back() == ' ')) errors.pop_back();
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
  std::ostringstream why;
  why << "the print command " << argv_[0] << " failed ("
      << (WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                            : "signal " + std::to_string(WTERMSIG(status)))
      << ")";
  if (!errors.empty()) why << ": " << errors;
  throw std::runtime_error(why.str());
}

std::unique_ptr<PrintSink> DeploymentPrinter() {
  const std::optional<std::string> value = rtl::Deployment(rtl::kPrinter);
  if (!value) return nullptr;
  const std::string& v = *value;
  auto bad = [&] {
    return std::invalid_argument(std::string(rtl::kPrinter.Name) + " must be device:PATH or command:PROGRAM ARGUMENTS, not \"" + v + "\"");
  };
  if (v.rfind("device:", 0) == 0) {
    const std::string path = v.substr(7);
    if (path.empty()) throw bad();
    return std::make_unique<DeviceSink>(path);
  }
  if (v.rfind("command:", 0) == 0) {
    std::vector<std::string> argv;
    std::istringstream words(v.substr(8));
    for (std::string w; words >> w;) argv.push_back(w);
    if (argv.empty()) throw bad();
    return std::make_unique<CommandSink>(std::move(argv));
  }
  throw bad();
}

void PrintDocument(const Document& document, PrintSink& sink, int copies, int first, int last) {
  PrintJob job;
  job.Title = document.Title;
  job.Copies = copies;
  for (const Page& page : document.Pages)
    if ((first <= 0 || page.Number >= first) && (last <= 0 || page.Number <= last)) job.Pages.push_back(page);
  job.PageCount = static_cast<int>(job.Pages.size());
  job.Pdf = RenderPdf(document, first, last);
  sink.Submit(job);
}

void PrintReport(TReport& report, int copies, int first, int last) {
  if (report.Printer == nullptr) throw std::runtime_error("No printer is set for the report");
  PrintDocument(report.Prepare(), *report.Printer, copies, first, last);
}

}  // namespace orv::report
