#pragma once
// Byte streams for BLOB contents: an abstract TStream with a position, and TMemoryStream,
// which keeps its bytes in memory. TStringStream is a memory stream made from and read as
// a text.

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::rtl {

enum class SeekOrigin { Beginning, Current, End };
inline constexpr SeekOrigin soBeginning = SeekOrigin::Beginning;
inline constexpr SeekOrigin soCurrent = SeekOrigin::Current;
inline constexpr SeekOrigin soEnd = SeekOrigin::End;

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads up to count bytes at the position into buffer and moves past them; returns how
  // many were read (fewer at the end).
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  // Writes count bytes at the position, growing the stream as needed; returns count.
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  // Moves the position and returns it. A position before the start throws EStreamError;
  // one past the end is allowed (a later write fills the gap with zero bytes).
  virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;
  virtual std::int64_t Size() const = 0;
  virtual void SetSize(std::int64_t size) = 0;

  std::int64_t Position() { return Seek(0, SeekOrigin::Current); }
  void SetPosition(std::int64_t position) { Seek(position, SeekOrigin::Beginning); }
  // Read exactly count bytes or throw EReadError "Stream read error".
  void ReadBuffer(void* buffer, std::int64_t count);
  void WriteBuffer(const void* buffer, std::int64_t count);
  // Copies count bytes from the source's position (count 0: the whole source, from its
  // start); returns the count copied. Throws EReadError when the source has fewer.
  std::int64_t CopyFrom(TStream& source, std::int64_t count);
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  void SetSize(std::int64_t size) override;

  // The whole contents, whatever the position.
  const std::string& Bytes() const { return bytes_; }
  void Clear();

  // Replace the contents and set the position to 0. LoadFromFile throws EFOpenError
  // "Cannot open file "<name>". <reason>".
  void LoadFromString(std::string_view bytes);
  void LoadFromStream(TStream& source);
  void LoadFromFile(const std::string& path);
  // The most LoadFromFile reads (a logo, a settings file); a larger file is refused.
  static constexpr std::size_t kMaxFileBytes = 64u << 20;
  // Write the whole contents. SaveToFile replaces the file and throws EFCreateError
  // "Cannot create file "<name>". <reason>".
  void SaveToStream(TStream& target) const;
  void SaveToFile(const std::string& path) const;

 private:
  std::string bytes_;
  std::int64_t position_ = 0;
};

class TStringStream : public TMemoryStream {
 public:
  explicit TStringStream(std::string_view text = {}) { LoadFromString(text); }
  const std::string& DataString() const { return Bytes(); }
  // Writes the text at the position.
  void WriteString(std::string_view text) {
    WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
  }
  // Reads up to count bytes as text from the position.
  std::string ReadString(std::int64_t count);
};

// The whole of a file that is read at once (a script, a settings file), at most `limit` bytes
// of it. what names the file in the messages: EFOpenError "cannot read <what> <path> (<the
// system's reason>)" when it cannot be read, EReadError "<what> <path> is larger than <limit>
// bytes, the most it may hold" when it holds more (read no farther than that): a device such as
// /dev/zero is refused, not read whole.
std::string ReadFileWhole(const std::string& path, std::size_t limit, std::string_view what = "the file");

}  // namespace orv::rtl
