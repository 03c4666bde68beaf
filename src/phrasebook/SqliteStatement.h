#pragma once

#include "SqliteApi.h"

#include <cstdint>
#include <string>

class TSqliteDatabase;

// One prepared statement, finalized with the object. Parameters count from 1, columns from 0.
class TSqliteStatement
{
public:
    TSqliteStatement(TSqliteDatabase& Database, const char* Sql);
    ~TSqliteStatement();
    TSqliteStatement(const TSqliteStatement&) = delete;
    TSqliteStatement& operator=(const TSqliteStatement&) = delete;

    TSqliteStatement& Bind(int Index, const std::string& Text);
    TSqliteStatement& Bind(int Index, int64_t Value);
    // True while there is a row to read; false once done. Throws TSqliteError.
    bool Step();
    // Runs it to its end, and makes it ready for new parameters.
    void Run();
    void Reset();

    std::string Text(int Column) const;
    int64_t Int(int Column) const;

private:
    TSqliteDatabase& FDatabase;
    const TSqliteApi& FApi;
    sqlite3_stmt* FStatement = nullptr;
};
