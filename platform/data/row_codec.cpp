#include "platform/data/row_codec.h"

#include <cmath>
#include <cstring>

namespace orv::data::codec {
namespace {

// Tags: a VarType for the general form of each kind, and short forms of their own.
enum : std::uint8_t {
  kWholeDouble = 32,  // a double holding a whole number: its varint
  kWholeDate = 33,    // a date at midnight: its day's varint
  kTrue = 34,         // Boolean true (varBoolean alone is false)
};

void PutVarint(std::uint64_t v, std::string& out) {
  while (v >= 0x80) {
    out += static_cast<char>((v & 0x7f) | 0x80);
    v >>= 7;
  }
  out += static_cast<char>(v);
}

void PutSigned(std::int64_t v, std::string& out) {
  PutVarint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63), out);
}

void PutDouble(double d, std::string& out) {
  char b[8];
  std::memcpy(b, &d, 8);
  out.append(b, 8);
}

std::uint64_t GetVarint(const std::uint8_t*& p) {
  std::uint64_t v = 0;
  int shift = 0;
  while (*p & 0x80) {
    v |= static_cast<std::uint64_t>(*p++ & 0x7f) << shift;
    shift += 7;
  }
  return v | (static_cast<std::uint64_t>(*p++) << shift);
}

std::int64_t GetSigned(const std::uint8_t*& p) {
  const std::uint64_t z = GetVarint(p);
  return static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
}

double GetDouble(const std::uint8_t*& p) {
  double d;
  std::memcpy(&d, p, 8);
  p += 8;
  return d;
}

// A double that is a whole number a varint keeps exactly (not -0).
bool Whole(double d) { return d == std::trunc(d) && std::fabs(d) < 9007199254740992.0 && !(d == 0 && std::signbit(d)); }

void EncodeOne(const rtl::Variant& v, std::string& out) {
  const rtl::VarType t = v.Type();
  switch (t) {
    case rtl::varEmpty:
    case rtl::varNull: out += static_cast<char>(t); return;
    case rtl::varBoolean: out += static_cast<char>(v.AsBoolean() ? kTrue : rtl::varBoolean); return;
    case rtl::varDouble:
    case rtl::varDate: {
      const double d = t == rtl::varDate ? v.AsDateTime() : v.AsDouble();
      if (Whole(d)) {
        out += static_cast<char>(t == rtl::varDate ? kWholeDate : kWholeDouble);
        PutSigned(static_cast<std::int64_t>(d), out);
      } else {
        out += static_cast<char>(t);
        PutDouble(d, out);
      }
      return;
    }
    case rtl::varSingle:
      out += static_cast<char>(t);
      PutDouble(v.AsDouble(), out);
      return;
    case rtl::varCurrency:
      out += static_cast<char>(t);
      PutSigned(v.AsCurrency().scaled, out);
      return;
    case rtl::varString: {
      const std::string& s = v.StringRef();
      out += static_cast<char>(t);
      PutVarint(s.size(), out);
      out += s;
      return;
    }
    default:  // the integer kinds
      out += static_cast<char>(t);
      PutSigned(v.AsInt64(), out);
      return;
  }
}

rtl::Variant DecodeOne(const std::uint8_t*& p) {
  const std::uint8_t tag = *p++;
  switch (tag) {
    case rtl::varEmpty: return rtl::Variant();
    case rtl::varNull: return rtl::Variant::Null();
    case rtl::varBoolean: return rtl::Variant(false);
    case kTrue: return rtl::Variant(true);
    case kWholeDouble: return rtl::Variant(static_cast<double>(GetSigned(p)));
    case kWholeDate: return rtl::Variant::FromDateTime(static_cast<double>(GetSigned(p)));
    case rtl::varDouble: return rtl::Variant(GetDouble(p));
    case rtl::varDate: return rtl::Variant::FromDateTime(GetDouble(p));
    case rtl::varSingle: return rtl::Variant(static_cast<float>(GetDouble(p)));
    case rtl::varCurrency: return rtl::Variant(rtl::Currency::FromScaled(GetSigned(p)));
    case rtl::varString: {
      const std::size_t n = GetVarint(p);
      rtl::Variant v(std::string_view(reinterpret_cast<const char*>(p), n));
      p += n;
      return v;
    }
    case rtl::varSmallInt: return rtl::Variant::FromSmallInt(static_cast<std::int16_t>(GetSigned(p)));
    case rtl::varInteger: return rtl::Variant(static_cast<int>(GetSigned(p)));
    case rtl::varShortInt: return rtl::Variant::FromShortInt(static_cast<std::int8_t>(GetSigned(p)));
    case rtl::varByte: return rtl::Variant::FromByte(static_cast<std::uint8_t>(GetSigned(p)));
    case rtl::varWord: return rtl::Variant::FromWord(static_cast<std::uint16_t>(GetSigned(p)));
    case rtl::varLongWord: return rtl::Variant::FromLongWord(static_cast<std::uint32_t>(GetSigned(p)));
    default: return rtl::Variant(static_cast<long long>(GetSigned(p)));  // varInt64
  }
}

// Steps over one encoded value.
void Skip(const std::uint8_t*& p) {
  const std::uint8_t tag = *p++;
  switch (tag) {
    case rtl::varEmpty:
    case rtl::varNull:
    case rtl::varBoolean:
    case kTrue: return;
    case rtl::varDouble:
    case rtl::varDate:
    case rtl::varSingle: p += 8; return;
    case rtl::varString: {
      const std::size_t n = GetVarint(p);
      p += n;
      return;
    }
    default: GetVarint(p); return;
  }
}

}  // namespace

void Encode(const rtl::Variant* values, std::size_t count, std::string& out) {
  for (std::size_t i = 0; i < count; ++i) EncodeOne(values[i], out);
}

void Decode(const std::uint8_t* p, std::size_t count, rtl::Variant* out) {
  for (std::size_t i = 0; i < count; ++i) out[i] = DecodeOne(p);
}

rtl::Variant DecodeAt(const std::uint8_t* p, std::size_t index) {
  for (std::size_t i = 0; i < index; ++i) Skip(p);
  return DecodeOne(p);
}

void Offsets(const std::uint8_t* p, std::size_t count, std::uint32_t* out) {
  const std::uint8_t* start = p;
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = static_cast<std::uint32_t>(p - start);
    Skip(p);
  }
}

rtl::Variant DecodeValue(const std::uint8_t* p) { return DecodeOne(p); }

}  // namespace orv::data::codec
