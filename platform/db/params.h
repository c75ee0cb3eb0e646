#pragma once
// Bind variables handed to a statement: by name (case-insensitive, as Oracle binds them), with a
// direction for PL/SQL OUT binds, which the engine writes back after a block runs.

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/value.h"

namespace orv::db {

enum class ParamDir { In, Out, InOut };

struct Param {
  std::string name;  // without the colon; "1" for :1
  Value value;
  ParamDir dir = ParamDir::In;
};

class Params {
 public:
  Params() = default;
  Params(std::initializer_list<Param> init) : items_(init) {}

  // Adds or replaces the bind `name`.
  Param& Set(std::string_view name, Value v, ParamDir dir = ParamDir::In);
  Param* Find(std::string_view name);
  const Param* Find(std::string_view name) const;
  std::size_t size() const { return items_.size(); }
  Param& operator[](std::size_t i) { return items_[i]; }
  const Param& operator[](std::size_t i) const { return items_[i]; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<Param> items_;
};

}  // namespace orv::db
