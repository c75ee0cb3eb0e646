#pragma once
// The bytes a dataset keeps a row in: one tag byte per value, then what the kind needs (a
// Null nothing, a whole number its zigzag varint, a double with a fraction its 8 bytes, a text
// its length and bytes). A listed order of some 230 columns takes about 1.5 KB instead of
// 230 variants of 56 bytes. Decoding gives back the same variant, kind and bits. Internal to
// the data layer.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/rtl/variant.h"

namespace orv::data::codec {

// Appends the encoding of `count` values to `out`.
void Encode(const rtl::Variant* values, std::size_t count, std::string& out);
// Decodes `count` values from `p` into `out`.
void Decode(const std::uint8_t* p, std::size_t count, rtl::Variant* out);
// The value at `index` of an encoded row.
rtl::Variant DecodeAt(const std::uint8_t* p, std::size_t index);
// Where each of `count` values starts, from the row's start (a pass that builds no value).
void Offsets(const std::uint8_t* p, std::size_t count, std::uint32_t* out);
// The value that starts at `p`.
rtl::Variant DecodeValue(const std::uint8_t* p);

}  // namespace orv::data::codec
