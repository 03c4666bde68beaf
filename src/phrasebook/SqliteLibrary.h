#pragma once

#include "SqliteApi.h"

// SQLite, opened at the first call through the program's first-use loader; throws
// TPhrasebookError naming the package to install when it cannot be had.
const TSqliteApi& SqliteLibrary();

// Whether this process has opened it already.
bool SqliteLibraryLoaded();
