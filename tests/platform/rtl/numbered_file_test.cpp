// Files handed to a spool folder: numbered past what is there, never over one another.
#include "platform/rtl/numbered_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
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

// A print job holds the orders' data: the owner's alone, or the deployment's group's, whatever
// the umask; a group that does not exist leaves nothing behind.
TEST_F(NumberedFile, AJobIsTheOwnersAloneOrTheDataGroupsToo) {
  const mode_t antes = ::umask(0);
  struct stat st {};
  ::unsetenv("ORV_DATA_GROUP");
  ASSERT_EQ(::stat(WriteNumberedFile(folder.string(), "job", ".prn", "dados").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  group* meu = ::getgrgid(::getegid());
  ASSERT_NE(meu, nullptr);
  ::setenv("ORV_DATA_GROUP", meu->gr_name, 1);
  ASSERT_EQ(::stat(WriteNumberedFile(folder.string(), "job", ".prn", "dados").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0660u);
  EXPECT_EQ(st.st_gid, ::getegid());
  ::setenv("ORV_DATA_GROUP", "orv_grupo_que_nao_existe", 1);
  try {
    WriteNumberedFile(folder.string(), "job", ".prn", "dados");
    ADD_FAILURE() << "written";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("ORV_DATA_GROUP: no group \"orv_grupo_que_nao_existe\""), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
  ::unsetenv("ORV_DATA_GROUP");
  ::umask(antes);
}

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
