// A second copy of the engine in a shared library of its own, as each library carries one:
// it attaches to a connection it did not open and runs statements on it.

#include <cstdio>

#include "platform/db/errors.h"
#include "platform/db/session.h"

// Runs `sql` through this copy's session on `db`; 0 on success, else the ORA code with the
// message in `message`.
extern "C" __attribute__((visibility("default"))) int orv_other_copy_execute(orv_db_handle* db, const char* sql,
                                                                              char* message, int size) {
  try {
    auto s = orv::db::Session::Attach(db);
    s->Execute(sql);
    return 0;
  } catch (const orv::db::DbError& e) {
    std::snprintf(message, static_cast<std::size_t>(size), "%s", e.what());
    return e.code();
  }
}
