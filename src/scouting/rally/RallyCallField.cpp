#include "scouting/rally/RallyCallField.h"

#include "base/async/TaskKeeper.h"
#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "scouting/rally/RallyViewSupport.h"
#include "scouting/rally/RallyWorkspaceWatch.h"
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>

namespace {
// Only spaces and tabs count as empty here.
bool rallyCallFieldIsBlank(const QString& text) {
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    return true;
}
} // namespace

RallyCallField::RallyCallField(ScoutingWorkspace& workspace, QWidget* parent) : QWidget(parent), m_workspace(workspace) {
    setObjectName(QStringLiteral("scoutRallyCallField"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("scoutRallyCall"));
    m_text->setAccessibleName(tr("Rally Call"));
    //: The example is a Rally Call in the window's language, as a scout of it says one; in German
    //: „Aufschlag gut, Annahme Gegner schlecht, Punkt“.
    m_text->setPlaceholderText(tr("Describe the Rally, e.g. “Serve good, reception them bad, point”"));
    m_text->installEventFilter(this);
    row->addWidget(m_text, 1);
    // A click on the row around the text (its spacing, the spinner's place) is a click on the
    // field: the keys then go into it, not to the scouting keys of the screen behind.
    setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(m_text);
    m_progress = new BCPendingIndicator(BC::Assets::rallyBlue, this);
    m_progress->setObjectName(QStringLiteral("scoutRallyCallProgress"));
    m_progress->setAccessibleName(tr("Turning Rally Calls into Touches"));
    row->addWidget(m_progress);
    m_send = new BCButton(tr("Enter"), QString(), BCButton::Variant::secondary, BCButton::Size::small, false, false,
                          [this] { send(); });
    m_send->setObjectName(QStringLiteral("scoutRallyCallSend"));
    m_send->setToolTip(tr("Turn the Rally Call into Touches at the video’s current time"));
    row->addWidget(m_send);
    m_close = new BCButton(tr("Close Rally Call"), QString(), BCButton::Variant::outline, BCButton::Size::small, false,
                           false, [this] { closeHeard(); });
    m_close->setObjectName(QStringLiteral("scoutCloseRallyCall"));
    m_close->setToolTip(tr("End the spoken Rally Call and turn it into Touches (.)"));
    row->addWidget(m_close);
    connect(m_text, &QLineEdit::returnPressed, this, [this] { send(); });
    connect(m_text, &QLineEdit::textChanged, this, [this] { refresh(); });
    new RallyWorkspaceWatch(workspace, this, [this] { refresh(); });
    refresh();
}

void RallyCallField::send() {
    const QString text = m_text->text();
    if (rallyCallFieldIsBlank(text))
        return;
    m_text->clear();
    // Not tied to the field: the words are entered at the video time the task runs.
    RallyViewSupport::detachedTasks().keep(m_workspace.closeTypedRallyCall(text));
}

void RallyCallField::closeHeard() {
    const QList<TimedWord> words = m_workspace.openRallyCall();
    if (words.isEmpty())
        return;
    m_workspace.bindableOpenRallyCall().setValue({});
    m_workspace.closeRallyCall(words);
}

bool RallyCallField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_text && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool focused = event->type() == QEvent::FocusIn;
        if (focused != m_focused) {
            m_focused = focused;
            emit modalOpenChanged(focused);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RallyCallField::refresh() {
    setEnabled(m_workspace.draft().status == MatchScoutDraft::Status::draft);
    m_progress->setVisible(m_workspace.rallyCallsInProgress());
    m_send->setEnabled(!rallyCallFieldIsBlank(m_text->text()));
    m_close->setEnabled(!m_workspace.openRallyCall().isEmpty());
}
