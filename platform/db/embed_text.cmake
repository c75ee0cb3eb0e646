# Writes OUT, a C++ source defining orv::db::kPgEngineSql as the text of IN (a raw string
# literal), so that programs need no file at run time.
file(READ "${IN}" text)
string(FIND "${text}" ")orvsql\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} contains the raw-string delimiter")
endif()
file(WRITE "${OUT}" "// Generated from platform/db/pg_engine.sql by embed_text.cmake.\nnamespace orv::db {\nextern const char* const kPgEngineSql;\nconst char* const kPgEngineSql = R\"orvsql(${text})orvsql\";\n}  // namespace orv::db\n")
