#pragma once
// Maps the PostgreSQL server's failures (SQLSTATE and the fields of its error report) to the
// Oracle errors the system's code expects.

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace orv::db {

class DbError;

// The Oracle error for a failed result (null: the connection's own failure). An error raised
// by the ORV schema or a package routine as "ORA-nnnnn: text" passes through.
DbError ErrorFromServer(const PGresult* result, const PGconn* conn);

}  // namespace orv::db
