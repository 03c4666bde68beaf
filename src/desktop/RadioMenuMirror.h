#pragma once

#include "RadioMenu.h"

#include <functional>

class QAction;
class QMenu;

// Keeps the radio entries of Menu in step with its model after Change at Index; new entries go
// in front of Tail, or at the end when Tail is null. Click runs when an entry is chosen, with its
// index.
void MirrorRadioMenu(QMenu* Menu, QAction* Tail, const TRadioMenu& Model, TRadioMenuChange Change, int Index,
                     const std::function<void(int)>& Click);
