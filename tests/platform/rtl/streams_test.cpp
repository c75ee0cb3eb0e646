#include "platform/rtl/streams.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/rtl/exceptions.h"

namespace orv::rtl {
namespace {

TEST(TMemoryStream, WritesReadsAndSeeks) {
  TMemoryStream s;
  const std::string data("ab\0cd", 5);
  EXPECT_EQ(s.Write(data.data(), 5), 5);
  EXPECT_EQ(s.Size(), 5);
  EXPECT_EQ(s.Position(), 5);
  EXPECT_EQ(s.Seek(-2, soEnd), 3);
  char buf[8] = {};
  EXPECT_EQ(s.Read(buf, 8), 2);  // fewer at the end
  EXPECT_EQ(std::string(buf, 2), "cd");
  s.SetPosition(1);
  EXPECT_EQ(s.Seek(1, soCurrent), 2);
  s.ReadBuffer(buf, 1);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(s.Bytes(), data);
  EXPECT_THROW(s.ReadBuffer(buf, 5), EReadError);
  EXPECT_THROW(s.Seek(-1, soBeginning), EStreamError);
}

TEST(TMemoryStream, WritingPastTheEndFillsTheGapWithZeros) {
  TMemoryStream s;
  s.Seek(3, soBeginning);
  s.WriteBuffer("x", 1);
  EXPECT_EQ(s.Bytes(), std::string("\0\0\0x", 4));
  s.SetSize(2);
  EXPECT_EQ(s.Position(), 2);
  EXPECT_EQ(s.Size(), 2);
}

TEST(TMemoryStream, CopiesBetweenStreamsAndStrings) {
  TStringStream text("[S]\r\nChecked=True\r\n");
  TMemoryStream blob;
  blob.LoadFromStream(text);
  EXPECT_EQ(blob.Bytes(), text.DataString());
  EXPECT_EQ(blob.Position(), 0);
  TMemoryStream out;
  blob.SaveToStream(out);
  EXPECT_EQ(out.Bytes(), text.DataString());
  text.SetPosition(3);
  EXPECT_EQ(text.ReadString(2), "\r\n");
  text.Seek(0, soEnd);
  text.WriteString("x");
  EXPECT_EQ(text.DataString(), "[S]\r\nChecked=True\r\nx");
  TMemoryStream part;
  text.SetPosition(0);
  EXPECT_EQ(part.CopyFrom(text, 3), 3);
  EXPECT_EQ(part.Bytes(), "[S]");
  EXPECT_THROW(part.CopyFrom(text, 100), EReadError);
}

TEST(TMemoryStream, RoundTripsThroughAFile) {
  const std::filesystem::path path =
      std::filesystem::path(testing::TempDir()) / ("rtl_stream_" + std::to_string(::getpid()) + ".bin");
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  TMemoryStream s;
  s.LoadFromString(bytes);
  s.SaveToFile(path.string());
  TMemoryStream back;
  back.LoadFromFile(path.string());
  EXPECT_EQ(back.Bytes(), bytes);
  std::filesystem::remove(path);
  EXPECT_THROW(back.LoadFromFile(path.string()), EFOpenError);
  EXPECT_THROW(s.SaveToFile((path / "no" / "such").string()), EFCreateError);
}

// A file read at once is read up to its limit: exactly that much is the file, one byte more
// (or a device without end) is refused naming the file and the limit; a missing one says why.
TEST(ReadFileWhole, ReadsUpToItsLimitAndRefusesMore) {
  const std::filesystem::path path =
      std::filesystem::path(testing::TempDir()) / ("rtl_whole_" + std::to_string(::getpid()) + ".txt");
  std::ofstream(path, std::ios::binary) << std::string(100000, 'a');
  EXPECT_EQ(ReadFileWhole(path.string(), 100000).size(), 100000u);
  for (const std::string& arquivo : {path.string(), std::string("/dev/zero")}) {
    try {
      ReadFileWhole(arquivo, 99999);
      ADD_FAILURE() << arquivo << " read";
    } catch (const EReadError& e) {
      EXPECT_EQ(std::string(e.what()), "the file " + arquivo + " is larger than 99999 bytes, the most it may hold");
    }
  }
  std::filesystem::remove(path);
  try {
    ReadFileWhole(path.string(), 10, "the script");
    ADD_FAILURE() << "read";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot read the script " + path.string() + " (No such file or directory)");
  }
}

}  // namespace
}  // namespace orv::rtl
