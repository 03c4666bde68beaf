/*
 * Wraps one prepared statement on a TSqliteDatabase, which must outlive it, and hands every
 * failing code to the database's Fail, so errors carry the user's sentence.
 */
#include "SqliteStatement.h"

#include "SqliteDatabase.h"

TSqliteStatement::TSqliteStatement(TSqliteDatabase& Database, const char* Sql)
    : FDatabase(Database), FApi(Database.Api())
{
    const int code = FApi.Prepare(Database.Handle(), Sql, -1, &FStatement, nullptr);
    if (code != SQLITE_OK)
        FDatabase.Fail(code);
}

TSqliteStatement::~TSqliteStatement()
{
    FApi.Finalize(FStatement);
}

TSqliteStatement& TSqliteStatement::Bind(int Index, const std::string& Text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so Text may go away once Bind returns.
    const int code = FApi.BindText(FStatement, Index, Text.data(), static_cast<int>(Text.size()), SQLITE_TRANSIENT);
    if (code != SQLITE_OK)
        FDatabase.Fail(code);
    return *this;
}

TSqliteStatement& TSqliteStatement::Bind(int Index, int64_t Value)
{
    const int code = FApi.BindInt64(FStatement, Index, Value);
    if (code != SQLITE_OK)
        FDatabase.Fail(code);
    return *this;
}

bool TSqliteStatement::Step()
{
    const int code = FApi.Step(FStatement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    // Reset before throwing, so the statement is not left halfway through a step.
    FApi.Reset(FStatement);
    FDatabase.Fail(code);
}

void TSqliteStatement::Run()
{
    while (Step()) {
    }
    // After the last row the statement is reset, so it can be bound and run again; the bound
    // values stay until rebound.
    Reset();
}

void TSqliteStatement::Reset()
{
    FApi.Reset(FStatement);
}

std::string TSqliteStatement::Text(int Column) const
{
    const auto* text = reinterpret_cast<const char*>(FApi.ColumnText(FStatement, Column));
    // A NULL column gives a null pointer and so an empty string; the byte count is read after the
    // text, as SQLite asks.
    return text ? std::string(text, static_cast<std::size_t>(FApi.ColumnBytes(FStatement, Column))) : std::string();
}

int64_t TSqliteStatement::Int(int Column) const
{
    return FApi.ColumnInt64(FStatement, Column);
}
