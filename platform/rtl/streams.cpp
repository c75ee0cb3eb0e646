#include "platform/rtl/streams.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/rtl/exceptions.h"

namespace orv::rtl {

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  char chunk[8192];
  std::int64_t left = count;
  while (left > 0) {
    std::int64_t n = left < static_cast<std::int64_t>(sizeof chunk) ? left : sizeof chunk;
    source.ReadBuffer(chunk, n);
    WriteBuffer(chunk, n);
    left -= n;
  }
  return count;
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  if (count <= 0 || position_ >= Size()) return 0;
  std::int64_t n = std::min(count, Size() - position_);
  std::memcpy(buffer, bytes_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  if (position_ + count > Size()) bytes_.resize(static_cast<std::size_t>(position_ + count), '\0');
  std::memcpy(bytes_.data() + position_, buffer, static_cast<std::size_t>(count));
  position_ += count;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, SeekOrigin origin) {
  std::int64_t base =
      origin == SeekOrigin::Beginning ? 0 : (origin == SeekOrigin::Current ? position_ : Size());
  if (base + offset < 0) throw EStreamError("Seek before the start of the stream");
  position_ = base + offset;
  return position_;
}

void TMemoryStream::SetSize(std::int64_t size) {
  if (size < 0) throw EStreamError("Negative stream size");
  bytes_.resize(static_cast<std::size_t>(size), '\0');
  if (position_ > size) position_ = size;
}

void TMemoryStream::Clear() {
  bytes_.clear();
  position_ = 0;
}

void TMemoryStream::LoadFromString(std::string_view bytes) {
  bytes_.assign(bytes);
  position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
  Clear();
  CopyFrom(source, 0);
  position_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& path) {
  if (!std::ifstream(path, std::ios::binary))
    throw EFOpenError("Cannot open file \"" + path + "\". " + std::strerror(errno));
  LoadFromString(ReadFileWhole(path, kMaxFileBytes));
}

std::string ReadFileWhole(const std::string& path, std::size_t limit, std::string_view what) {
  const std::string nome = std::string(what) + " " + path;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EFOpenError("cannot read " + nome + " (" + std::strerror(errno) + ")");
  std::string data;
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof buffer);
    const auto n = static_cast<std::size_t>(in.gcount());
    if (data.size() + n > limit)
      throw EReadError(nome + " is larger than " + std::to_string(limit) + " bytes, the most it may hold");
    data.append(buffer, n);
  }
  if (in.bad()) throw EReadError("cannot read " + nome + " (" + std::strerror(errno) + ")");
  return data;
}

void TMemoryStream::SaveToStream(TStream& target) const { target.WriteBuffer(bytes_.data(), Size()); }

void TMemoryStream::SaveToFile(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw EFCreateError("Cannot create file \"" + path + "\". " + std::strerror(errno));
  out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
  out.flush();
  if (!out) throw EWriteError("Stream write error");
}

std::string TStringStream::ReadString(std::int64_t count) {
  std::int64_t n = std::max<std::int64_t>(0, std::min(count, Size() - Position()));
  std::string out(static_cast<std::size_t>(n), '\0');
  Read(out.data(), n);
  return out;
}

}  // namespace orv::rtl
