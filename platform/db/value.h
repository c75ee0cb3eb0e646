#pragma once
// A database value as the engine hands it across its interface: Oracle's kinds as the
// system's code sees them. Dates are day numbers (days since 1899-12-30, time as fraction).

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orv::db {

struct DateValue {
  double days = 0;
  bool operator==(const DateValue&) const = default;
};

using BlobData = std::vector<std::uint8_t>;

class Value {
 public:
  enum class Kind { Null, Integer, Float, Text, Date, Blob };

  Value() = default;
  static Value Null() { return {}; }
  static Value Integer(std::int64_t v) { return Value(Rep(v)); }
  static Value Float(double v) { return Value(Rep(v)); }
  // Oracle keeps no empty strings: an empty text is Null.
  static Value Text(std::string v) { return v.empty() ? Value() : Value(Rep(std::move(v))); }
  static Value Date(double days) { return Value(Rep(DateValue{days})); }
  static Value Bytes(BlobData v) { return Value(Rep(std::move(v))); }

  Kind kind() const { return static_cast<Kind>(rep_.index()); }
  bool is_null() const { return kind() == Kind::Null; }
  bool is_number() const { return kind() == Kind::Integer || kind() == Kind::Float; }

  // Accessors convert where Oracle would; a Null reads as 0 or "".
  std::int64_t as_integer() const;
  double as_double() const;
  // Text as Oracle's default conversion writes it ("1234", "2.5"; dates "YYYY-MM-DD HH24:MI:SS").
  std::string as_text() const;
  double as_date() const;  // day number
  // The text of a Text value without copying; empty for other kinds.
  std::string_view text_view() const {
    return kind() == Kind::Text ? std::string_view(std::get<std::string>(rep_)) : std::string_view();
  }
  const BlobData& as_blob() const;

  bool operator==(const Value&) const = default;

 private:
  using Rep = std::variant<std::monostate, std::int64_t, double, std::string, DateValue, BlobData>;
  explicit Value(Rep r) : rep_(std::move(r)) {}
  Rep rep_;
};

// Oracle's rendering of a number as text: integers without a fraction, no trailing zeros,
// up to 15 significant digits, the given decimal separator.
std::string NumberToText(double v, char decimal = '.');

// A value as the console and the engine's case files print it: Null empty, numbers as
// NumberToText, dates "YYYY-MM-DD HH24:MI:SS", text as is, BLOBs as their bytes.
std::string CellText(const Value& v);

}  // namespace orv::db
