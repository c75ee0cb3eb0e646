#include "platform/db/params.h"

#include "platform/db/lexer.h"

namespace orv::db {

Param& Params::Set(std::string_view name, Value v, ParamDir dir) {
  if (Param* p = Find(name)) {
    p->value = std::move(v);
    p->dir = dir;
    return *p;
  }
  items_.push_back(Param{std::string(name), std::move(v), dir});
  return items_.back();
}

Param* Params::Find(std::string_view name) {
  for (Param& p : items_)
    if (EqualsNoCase(p.name, name)) return &p;
  return nullptr;
}

const Param* Params::Find(std::string_view name) const {
  for (const Param& p : items_)
    if (EqualsNoCase(p.name, name)) return &p;
  return nullptr;
}

}  // namespace orv::db
