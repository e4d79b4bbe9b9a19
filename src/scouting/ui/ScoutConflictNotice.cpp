/*
 * Keeps one fixed warning label in step with the library: each stateChanged signal leads to a new
 * check for conflicts, which shows or hides the label. Separately, showing the parent widget
 * starts a cancellable task that listens on the draft's topic and has the library refresh its
 * server copy on each change. Hiding the parent cancels that task, so listening depends on the
 * parent's visibility and not on the label's own.
 */
#include "scouting/ui/ScoutConflictNotice.h"

#include "base/Uuids.h"
#include "design/BCComponentKit.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/library/MatchUpdates.h"
#include "scouting/ui/ScoutingUiKit.h"

#include <QEvent>

ScoutConflictNotice::ScoutConflictNotice(MatchScoutLibrary& library, QUuid draftID, QString teamID, QString eventID,
                                         QWidget* parent)
    : QLabel(parent), m_library(&library), m_draftID(draftID), m_teamID(std::move(teamID)),
      m_eventID(std::move(eventID)) {
    setObjectName(QStringLiteral("scoutConflictNotice"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setContentsMargins(10, 4, 10, 4);
    BCKit::followTextSize(this, [] { return BC::font(BC::TextStyle::footnote, QFont::DemiBold); });
    setScoutLabelColor(this, BC::Assets::primaryText);
    setText(text);
    connect(&library, &MatchScoutLibrary::stateChanged, this, &ScoutConflictNotice::refresh);
    if (parent)
        parent->installEventFilter(this);
    refresh();
}

// The draft built here carries just the identifiers for the lookup. Once the library is gone the
// answer is no conflict, so the label hides.
void ScoutConflictNotice::refresh() {
    MatchScoutDraft draft;
    draft.id = m_draftID;
    draft.teamID = m_teamID;
    draft.eventID = m_eventID;
    const bool conflict = m_library && m_library->hasConflicts(draft);
    setVisible(conflict);
}

// Spontaneous events come from the window system, such as minimising, and neither start nor stop
// the task. The event is passed on to QLabel and not consumed.
bool ScoutConflictNotice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && !event->spontaneous()) {
        if (event->type() == QEvent::Show && !m_follow.isRunning())
            follow();
        else if (event->type() == QEvent::Hide)
            m_follow.cancel();
    }
    return QLabel::eventFilter(watched, event);
}

void ScoutConflictNotice::follow() {
    // The draft's own topic tells only of its versions changing, not of every save.
    QPointer<MatchScoutLibrary> library = m_library;
    if (!library)
        return;
    const QStringList topics{QStringLiteral("drafts:") + library->store().accountID() + u':' + uuidText(m_draftID)};
    MatchScoutDraft draft;
    draft.id = m_draftID;
    draft.teamID = m_teamID;
    draft.eventID = m_eventID;
    const MatchUpdates::CredentialsSource credentials =
        MatchUpdates::credentialsFrom([library]() -> MobileAPI* { return library ? &library->api() : nullptr; });
    // The coroutine runs on after follow() returns, so it holds copies and a guarded library
    // pointer, checked before each refresh.
    m_follow = TaskHandle([credentials, topics, library, draft](CancellationToken token) -> QCoro::Task<void> {
        MatchUpdates::OnChange onChange = [library, draft]() -> QCoro::Task<void> {
            if (library)
                co_await library->refreshServerCopy(draft);
        };
        co_await MatchUpdates::run(credentials, topics, onChange, token);
    });
}
