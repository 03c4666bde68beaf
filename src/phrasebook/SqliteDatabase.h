#pragma once

#include "SqliteApi.h"

#include <cstdint>
#include <functional>
#include <string>

// One connection to a database file, closed with the object. Every failure becomes a
// TSqliteError whose text the user can read.
class TSqliteDatabase
{
public:
    // Opens FileName, made when missing; waits up to BusyMs for another process's lock.
    TSqliteDatabase(const TSqliteApi& Api, const std::string& FileName, int BusyMs);
    ~TSqliteDatabase();
    TSqliteDatabase(const TSqliteDatabase&) = delete;
    TSqliteDatabase& operator=(const TSqliteDatabase&) = delete;

    void Exec(const char* Sql);
    // Work in one transaction that holds the write lock from its start (so that a busy file is
    // waited for rather than failed on half-way); rolled back when Work throws.
    void Write(const std::function<void()>& Work);
    int64_t LastInsertId() const;
    int64_t Changes() const;

    const TSqliteApi& Api() const { return FApi; }
    sqlite3* Handle() const { return FHandle; }
    [[noreturn]] void Fail(int Code) const;

private:
    const TSqliteApi& FApi;
    sqlite3* FHandle = nullptr;
};
