// The store's module: the only code linked against SQLite, opened at the first save or search.
#include "SqliteApi.h"

extern "C" __attribute__((visibility("default"))) const TSqliteApi* ParlinoSqliteApi()
{
    static const TSqliteApi api = {
        sqlite3_open_v2,  sqlite3_close_v2, sqlite3_errmsg,     sqlite3_errstr,       sqlite3_extended_errcode,
        sqlite3_busy_timeout, sqlite3_exec, sqlite3_free,       sqlite3_prepare_v2,   sqlite3_step,
        sqlite3_reset,    sqlite3_finalize, sqlite3_bind_text,  sqlite3_bind_int64,   sqlite3_column_text,
        sqlite3_column_bytes, sqlite3_column_int64, sqlite3_changes, sqlite3_last_insert_rowid,
    };
    return &api;
}
