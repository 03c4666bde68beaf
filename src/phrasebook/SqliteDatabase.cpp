/*
 * Wraps one SQLite connection reached only through the TSqliteApi table. Fail is where an SQLite
 * code becomes a TSqliteError carrying the user's sentence; Exec and Write report through it, and
 * so does TSqliteStatement. Write brackets its work between BEGIN IMMEDIATE and COMMIT and rolls
 * back on any exception.
 */
#include "SqliteDatabase.h"

#include "PhrasebookError.h"
#include "PhrasebookTexts.h"

#include <cstdio>
#include <exception>

namespace {

std::string Format(const char* Pattern, const std::string& Value)
{
    // snprintf with no buffer returns the length, so the string is sized exactly. The terminator
    // then lands on the string's own closing null, hence size() + 1.
    std::string text(std::snprintf(nullptr, 0, Pattern, Value.c_str()), '\0');
    std::snprintf(text.data(), text.size() + 1, Pattern, Value.c_str());
    return text;
}

} // namespace

TSqliteDatabase::TSqliteDatabase(const TSqliteApi& Api, const std::string& FileName, int BusyMs) : FApi(Api)
{
    const int code = FApi.Open(FileName.c_str(), &FHandle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        // A failed open may still leave a handle, and that handle holds the more specific message;
        // it is closed either way, and closing a null handle does nothing.
        const std::string reason = FHandle ? FApi.ErrorMessage(FHandle) : FApi.ErrorText(code);
        FApi.Close(FHandle);
        FHandle = nullptr;
        throw TSqliteError(code, Format(CannotWriteText, reason));
    }
    FApi.BusyTimeout(FHandle, BusyMs);
}

TSqliteDatabase::~TSqliteDatabase()
{
    FApi.Close(FHandle);
}

void TSqliteDatabase::Fail(int Code) const
{
    // The extended code is taken only when it refines the same primary code, for example
    // SQLITE_IOERR_WRITE (778) for SQLITE_IOERR (10, 778 & 0xff). The switch, like
    // TSqliteError::Broken, looks only at the low byte.
    const int extended = FApi.ExtendedErrorCode(FHandle);
    if (extended != SQLITE_OK && (extended & 0xff) == (Code & 0xff))
        Code = extended;
    switch (Code & 0xff) {
    case SQLITE_FULL:
        throw TSqliteError(Code, DiskFullText);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        throw TSqliteError(Code, FApi.ErrorText(Code));
    case SQLITE_IOERR:
        throw TSqliteError(Code, Format(WriteFailedText, FApi.ErrorMessage(FHandle)));
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        throw TSqliteError(Code, Format(CannotWriteText, FApi.ErrorMessage(FHandle)));
    default:
        throw TSqliteError(Code, std::string("The phrasebook failed: ") + FApi.ErrorMessage(FHandle) + ".");
    }
}

void TSqliteDatabase::Exec(const char* Sql)
{
    char* message = nullptr;
    const int code = FApi.Exec(FHandle, Sql, nullptr, nullptr, &message);
    // The message is not used; it is freed at once, and freeing null is allowed.
    FApi.Free(message);
    if (code != SQLITE_OK)
        Fail(code);
}

void TSqliteDatabase::Write(const std::function<void()>& Work)
{
    Exec("BEGIN IMMEDIATE");
    try {
        Work();
        Exec("COMMIT");
    } catch (...) {
        // Nothing to undo when the commit itself already ended the transaction.
        FApi.Exec(FHandle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

int64_t TSqliteDatabase::LastInsertId() const
{
    return FApi.LastInsertRowId(FHandle);
}

int64_t TSqliteDatabase::Changes() const
{
    return FApi.Changes(FHandle);
}
