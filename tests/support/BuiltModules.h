#pragma once

#include "LazyLibrary.h"

// The modules opened at first use (the detector, the speech engine) lie beside the program in
// the build tree, not beside the test programs.
inline void UseBuiltModules()
{
    static const bool added = (TLazyLibrary::AddFolder(PARLINO_MODULE_DIR), true);
    (void)added;
}
