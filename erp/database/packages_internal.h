#pragma once
// What the package files of the reference database share: how a routine is declared and how its
// body runs its own statements. Internal to erp/database.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/errors.h"
#include "platform/db/routines.h"
#include "platform/db/session.h"

namespace orv::erp::paquete {

inline db::RoutineParam In(const char* name, const char* type) { return {name, db::ParamDir::In, type, false, {}}; }
inline db::RoutineParam InOut(const char* name, const char* type) {
  return {name, db::ParamDir::InOut, type, false, {}};
}
// A trailing IN parameter that a call may leave out: it is then Null.
inline db::RoutineParam Optional(const char* name, const char* type) {
  return {name, db::ParamDir::In, type, true, db::Value::Null()};
}

// What a routine does to the database. A block that calls one that writes takes the write lock
// before it starts; a block calling only readers does not, so that it never waits for a writer.
// A function reads (it is called from SQL, where it may not write); a procedure writes unless it
// only reads or sets the session's own values (SoLeitura).
enum class Efeito { Grava, SoLeitura };

inline db::Routine Function(const char* name, const char* type, std::vector<db::RoutineParam> params,
                            db::RoutineBody body) {
  db::Routine r{{name, true, type, std::move(params)}, std::move(body)};
  r.signature.writes = false;
  return r;
}

inline db::Routine Procedure(const char* name, std::vector<db::RoutineParam> params, db::RoutineBody body,
                             Efeito efeito = Efeito::Grava) {
  db::Routine r{{name, false, "", std::move(params)}, std::move(body)};
  r.signature.writes = efeito == Efeito::Grava;
  return r;
}

// The bodies' own statements are nested: the session's trace keeps only what the client sent.
inline db::Value Select(db::RoutineCall& c, std::string_view sql, const db::Params& p = {}) {
  std::optional<db::Value> v = c.session.QueryValue(sql, p, db::Origin::Nested);
  return v ? *v : db::Value::Null();
}

inline void Run(db::RoutineCall& c, std::string_view sql, db::Params p = {}) {
  c.session.Execute(sql, p, db::Origin::Nested);
}

// An application error, as RAISE_APPLICATION_ERROR(-20001, texto) raises it.
[[noreturn]] inline void Recusa(const std::string& texto) { throw db::DbError(20001, texto); }

// The routines of each area's own package file, appended by PackageRoutines().
std::vector<db::Routine> RotinasLiberacao();  // packages_liberacao.cpp
std::vector<db::Routine> RotinasRomaneio();   // packages_romaneio.cpp

}  // namespace orv::erp::paquete
