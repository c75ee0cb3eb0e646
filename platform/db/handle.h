#ifndef ORV_DB_HANDLE_H
#define ORV_DB_HANDLE_H
/* The hand-over handle of an open database connection: what the host gives a library (DBSync)
 * so that the library's own copy of the engine runs on the host's connection. Plain C, read the
 * same way by every copy of the engine; it belongs to the session that opened the connection
 * and lives as long as the connection. Nothing above the engine looks inside it. */

#ifdef __cplusplus
extern "C" {
#endif

enum { ORV_DB_HANDLE_MAGIC = 0x4f525644, ORV_DB_HANDLE_ABI = 2 };
enum { ORV_DB_SQLITE = 1, ORV_DB_POSTGRES = 2 };

/* What the engine copy that opened a server connection keeps of it on the client and every
 * copy reaches: the statement trace and the failure injection of tests (session.h). Strings
 * returned stay valid until the next call. */
struct orv_db_services {
  unsigned abi; /* ORV_DB_HANDLE_ABI */
  int (*tracing)(void* context);
  void (*set_tracing)(void* context, int on);
  void (*trace)(void* context, const char* text);
  const char* (*trace_text)(void* context); /* the entries, each ended by 0x1E */
  void (*clear_trace)(void* context);
  int (*failures_on)(void* context);
  /* Counts a statement about to run: the injected "ORA-nnnnn: text", or "" */
  const char* (*check_failure)(void* context, const char* oracle, const char* translated, int client);
  void (*start_failures)(void* context);
  void (*arm_failure)(void* context, char kind, long long n, int all, const char* what, const char* error);
  long long (*failure_count)(void* context, int all);
  void (*clear_failures)(void* context);
  /* A query reading its rows off the connection as the server sends them holds it: before any
   * other statement uses the connection, `release(owner)` reads the rest into the query's own
   * buffer. `in_transaction`: whether the query runs inside one (the connection says only that
   * it is busy). hold(context, owner, NULL, 0) drops the owner's hold. */
  void (*hold)(void* context, void* owner, void (*release)(void* owner), int in_transaction);
  void (*yield)(void* context); /* the holder, if any, releases the connection */
  int (*held)(void* context);   /* -1: free; else the holder's in_transaction */
};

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
