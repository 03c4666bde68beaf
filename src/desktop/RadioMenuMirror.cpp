/*
 * Applies one change of a radio model to the menu's single exclusive QActionGroup, creating the
 * group on first use. Cleared deletes the group's actions, and Added inserts one action for Index
 * in front of Tail with the model's caption and check state. Checked checks the action at Index
 * and unchecks all the others.
 */
#include "RadioMenuMirror.h"

#include "QtText.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

void MirrorRadioMenu(QMenu* Menu, QAction* Tail, const TRadioMenu& Model, TRadioMenuChange Change, int Index,
                     const std::function<void(int)>& Click)
{
    // The radio entries are the actions of the menu's one group, in menu order.
    auto* group = Menu->findChild<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly);
    if (!group) {
        group = new QActionGroup(Menu);
        group->setExclusive(true);
    }
    switch (Change) {
    case TRadioMenuChange::Cleared:
        for (QAction* action : group->actions())
            delete action;
        break;
    case TRadioMenuChange::Added: {
        auto* action = new QAction(FromBytes(Model.Caption(Index)), group);
        action->setCheckable(true);
        action->setChecked(Model.Checked(Index));
        Menu->insertAction(Tail, action);
        // Index is captured when the entry is added, so a click reports the position the entry had
        // then.
        QObject::connect(action, &QAction::triggered, Menu, [Click, Index] { Click(Index); });
        break;
    }
    case TRadioMenuChange::Checked: {
        const QList<QAction*> actions = group->actions();
        for (qsizetype i = 0; i < actions.size(); ++i)
            actions[i]->setChecked(i == Index);
        break;
    }
    }
}
