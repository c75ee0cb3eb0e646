// Files handed to a spool folder: numbered past what is there, never over one another.
#include "platform/rtl/numbered_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace orv::rtl {
namespace {

namespace fs = std::filesystem;

class NumberedFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("orv_spool_" + std::to_string(getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path folder;
};

TEST_F(NumberedFile, NumbersPastTheFilesThereAndIgnoresNamesThatAreNoNumber) {
  EXPECT_EQ(fs::path(WriteNumberedFile(folder.string(), "job", ".txt", "a")).filename(), "1-job.txt");
  for (const char* name : {"99999999999999999999-huge.txt", "12x-odd.txt", "-dash.txt", "notes.txt", "41-old.txt"})
    std::ofstream(folder / name) << "x";
  const fs::path second = WriteNumberedFile(folder.string(), "job", ".txt", "segundo");
  EXPECT_EQ(second.filename(), "42-job.txt");
  EXPECT_EQ(Read(second), "segundo");
  std::ofstream(folder / "123456789-big.txt") << "x";
  EXPECT_EQ(fs::path(WriteNumberedFile(folder.string(), "job", ".txt", "")).filename(), "123456790-job.txt");
  for (const auto& e : fs::directory_iterator(folder))
    EXPECT_NE(e.path().filename().string()[0], '.') << "a temporary file left behind";
}

TEST_F(NumberedFile, WritersInSeveralProcessesNeverOverwriteEachOther) {
  constexpr int kWriters = 4, kFiles = 20;
  std::vector<pid_t> pids;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        for (int f = 0; f < kFiles; ++f)
          WriteNumberedFile(folder.string(), "job", ".txt", std::to_string(w) + "/" + std::to_string(f));
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::set<std::string> contents;
  int files = 0;
  for (const auto& e : fs::directory_iterator(folder)) {
    ++files;
    contents.insert(Read(e.path()));
  }
  EXPECT_EQ(files, kWriters * kFiles);
  EXPECT_EQ(contents.size(), static_cast<std::size_t>(kWriters * kFiles)) << "a job was overwritten";
}

}  // namespace
}  // namespace orv::rtl
