#pragma once

#include <sqlite3.h>

// The part of SQLite the store uses, handed over by the module that alone links against the
// library (sqlite/SqliteModule.cpp), so that a start never maps it. Only the declarations of
// sqlite3.h are used on this side.
struct TSqliteApi
{
    decltype(&sqlite3_open_v2) Open;
    decltype(&sqlite3_close_v2) Close;
    decltype(&sqlite3_errmsg) ErrorMessage;
    decltype(&sqlite3_errstr) ErrorText;
    decltype(&sqlite3_extended_errcode) ExtendedErrorCode;
    decltype(&sqlite3_busy_timeout) BusyTimeout;
    decltype(&sqlite3_exec) Exec;
    decltype(&sqlite3_free) Free;
    decltype(&sqlite3_prepare_v2) Prepare;
    decltype(&sqlite3_step) Step;
    decltype(&sqlite3_reset) Reset;
    decltype(&sqlite3_finalize) Finalize;
    decltype(&sqlite3_bind_text) BindText;
    decltype(&sqlite3_bind_int64) BindInt64;
    decltype(&sqlite3_column_text) ColumnText;
    decltype(&sqlite3_column_bytes) ColumnBytes;
    decltype(&sqlite3_column_int64) ColumnInt64;
    decltype(&sqlite3_changes) Changes;
    decltype(&sqlite3_last_insert_rowid) LastInsertRowId;
};

// The module's one export: extern "C" const TSqliteApi* ParlinoSqliteApi().
constexpr const char* SqliteApiSymbol = "ParlinoSqliteApi";
using TSqliteApiFunction = const TSqliteApi* (*)();
