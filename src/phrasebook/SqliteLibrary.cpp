/*
 * Loads the SQLite module at first need through one function-local TLazyLibrary, and turns its
 * loader's runtime_error into TPhrasebookError so callers catch one type.
 */
#include "SqliteLibrary.h"

#include "LazyLibrary.h"
#include "PhrasebookError.h"
#include "PhrasebookTexts.h"

namespace {

TLazyLibrary& Module()
{
    static TLazyLibrary module(PARLINO_SQLITE_PLUGIN);
    return module;
}

} // namespace

const TSqliteApi& SqliteLibrary()
{
    try {
        const auto api = reinterpret_cast<TSqliteApiFunction>(Module().Symbol(SqliteApiSymbol, SqliteMissingText));
        return *api();
    } catch (const std::runtime_error& Error) {
        throw TPhrasebookError(Error.what());
    }
}

bool SqliteLibraryLoaded()
{
    return Module().Loaded();
}
