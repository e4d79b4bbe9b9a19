#include "scouting/ui/ScoutPlayerPicker.h"

#include "design/BCMenuOpener.h"
#include "scouting/ui/ScoutingUiKit.h"
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QMenu>

ScoutPlayerPicker::ScoutPlayerPicker(ScoutingWorkspace& workspace, QWidget* parent)
    : BCButton(QString(), QStringLiteral("person.crop.circle"), Variant::ghost, Size::medium, false, false, {}, parent),
      m_workspace(workspace), m_menu(new QMenu(this)) {
    setObjectName(QStringLiteral("scoutPlayerPicker"));
    // The player's number typed on the scouting screen chooses the player (the Scout menu's
    // Jersey Number).
    setProperty("bc.typedKey", true);
    // Its symbol alone, named for assistive technologies.
    setTitle(QStringLiteral("Choose the player"));
    setIconOnly(true);
    BCMenuOpener::opensMenu(this, m_menu);
    setToolTip(QStringLiteral("Choose the player, or type the number"));
    // A Tab stop as the screen's tools are, so a player can be chosen without the pointer
    // where typed digits cannot choose one (after the Quality); Space or Return opens it.
    setFocusPolicy(Qt::TabFocus);
    refresh();
}

void ScoutPlayerPicker::refresh() {
    const auto choices = m_workspace.playerChoices();
    const PendingTouch pending = m_workspace.pending();
    const bool own = pending.side == m_workspace.draft().record.ownSide;
    std::optional<qint64> current;
    if (pending.player && pending.player->number >= 0)
        current = pending.player->number;

    m_menu->clear();
    setEnabled(!choices.isEmpty());
    QList<ScoutingWorkspace::PlayerChoice> onCourt;
    QList<ScoutingWorkspace::PlayerChoice> others;
    for (const auto& choice : choices)
        (choice.onCourt ? onCourt : others).append(choice);

    const bool editing = m_workspace.touchEdit().has_value();
    const auto addChoice = [&](const ScoutingWorkspace::PlayerChoice& choice) {
        QAction* action = m_menu->addAction(choice.label);
        action->setCheckable(true);
        action->setChecked(choice.number ? choice.number == current : !current.has_value());
        const auto number = choice.number;
        connect(action, &QAction::triggered, this, [this, number, editing] {
            if (number)
                m_workspace.input(ScoutingInput::player(*number));
            else if (editing)
                m_workspace.clearTouchEditPlayer();
            else
                m_workspace.clearPlayer();
            // Choosing the chosen player again changes nothing in the workspace, but the
            // menu has unticked it: draw the menu again once this action is done.
            QMetaObject::invokeMethod(this, &ScoutPlayerPicker::refresh, Qt::QueuedConnection);
        });
    };
    if (!onCourt.isEmpty()) {
        m_menu->addSection(QStringLiteral("On court"));
        for (const auto& choice : onCourt)
            addChoice(choice);
        m_menu->addSection(own ? QStringLiteral("Bench") : QStringLiteral("Others"));
    }
    for (const auto& choice : others)
        addChoice(choice);
}
