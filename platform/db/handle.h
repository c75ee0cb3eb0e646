#ifndef ORV_DB_HANDLE_H
#define ORV_DB_HANDLE_H
/* The hand-over handle of an open database connection: what the host gives a library (DBSync)
 * so that the library's own copy of the engine runs on the host's connection. Plain C, read the
 * same way by every copy of the engine; it belongs to the session that opened the connection
 * and lives as long as the connection. Nothing above the engine looks inside it. */

#ifdef __cplusplus
extern "C" {
#endif

enum { ORV_DB_HANDLE_MAGIC = 0x4f525644, ORV_DB_HANDLE_ABI = 1 };
enum { ORV_DB_SQLITE = 1, ORV_DB_POSTGRES = 2 };

struct orv_db_services;

struct orv_db_handle {
  unsigned magic;      /* ORV_DB_HANDLE_MAGIC */
  unsigned abi;        /* ORV_DB_HANDLE_ABI */
  unsigned backend;    /* ORV_DB_SQLITE or ORV_DB_POSTGRES */
  void* connection;    /* sqlite3* or PGconn* */
  /* PostgreSQL: the connection's client-side state (statement trace, failure injection), kept
   * by the engine copy that opened it and reached by every copy through these functions. */
  const struct orv_db_services* services;
  void* services_context;
};

#ifdef __cplusplus
}
#endif

#endif
