/*
 * Builds the widgets of two kinds of log row, one for a Rally Call and one for a point without
 * touches. Each constructor reads the workspace once and settles icon, words and buttons there, so
 * a later change of state shows only in a row built anew. The buttons hold plain pointers to the
 * workspace, which therefore has to outlive the rows, and name their call or rally by id.
 * Corrections and typed calls go out through the Fix callback, while the other actions go straight
 * to the workspace.
 */
#include "scouting/rally/ScoutTouchLogRows.h"

#include "design/BCRowMenuBinder.h"
#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "scouting/rally/RallyViewSupport.h"
#include "scouting/rally/ScoutTouchLogTexts.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QFont touchLogRowFootnote() { return BC::font(BC::TextStyle::footnote, QFont::Normal); }
QFont touchLogRowWords() { return RallyViewSupport::styleFont(BC::TextStyle::footnote, QFont::Normal, true); }
QFont touchLogRowCaption2() { return BC::font(BC::TextStyle::caption2, QFont::Normal); }

// The row's buttons show their icon only (the title is what assistive technologies read), so
// the words keep room in a narrow log.
BCButton* touchLogRowButton(const QString& title, const QString& symbol, const QString& id, const QString& help,
                            BCButton::Variant variant, std::function<void()> action) {
    auto* button = BCButton::iconOnly(symbol, title, variant, BCButton::Size::small);
    button->setAction(std::move(action));
    button->setObjectName(id);
    button->setToolTip(help);
    return button;
}


// The box is 34 wide whatever it holds, so the words of both row kinds start at the same place: 8
// margin + 34 box + 8 spacing puts them 50 from the row's left edge. It is hidden from assistive
// technologies because the row's labels say the status in words.
QWidget* touchLogStatusIcon(const QString& symbol, BCColor color, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setFixedWidth(34);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // rallyCallStatus() leaves the symbol empty while a call is being sent, which is what brings
    // up the spinner.
    if (symbol.isEmpty())
        layout->addWidget(new BCPendingIndicator(color, box), 0, Qt::AlignLeft | Qt::AlignTop);
    else
        layout->addWidget(new BCSymbolLabel(symbol, touchLogRowFootnote, color, box), 0, Qt::AlignLeft | Qt::AlignTop);
    BCAccessible::setHidden(box, true);
    return box;
}

// Gates the buttons and the menu entry that change the scout: outside the draft status both rows
// show icon and words only. Playing a call's video is not gated.
bool touchLogIsDraft(const ScoutingWorkspace& workspace) {
    return workspace.draft().status == MatchScoutDraft::Status::draft;
}

} // namespace

// `call` is moved into m_call before the body runs, so everything below has to read m_call. A
// failed call with a point, in a draft with recognition available, gets Retry, Edit Words, Keep
// Point and Delete; with recognition unavailable it keeps only the last two.
ScoutRallyCallRow::ScoutRallyCallRow(ScoutingWorkspace& workspace, RallyCall call,
                                     std::optional<PointWithoutTouches> point, Fix fix, QWidget* parent)
    : QWidget(parent), m_workspace(workspace), m_call(std::move(call)) {
    setObjectName(QStringLiteral("scoutRallyCallRow"));
    // What a click does, offered by name to assistive technologies.
    {
        // The QPointer turns null when the workspace is destroyed, so an action called after that
        // does nothing. The id is copied so that the action needs nothing from the row.
        QPointer<ScoutingWorkspace> ws(&workspace);
        const QUuid callID = m_call.id;
        BCAccessible::setActions(this, {{tr("Play in the video"), [ws, callID] {
                                             if (ws)
                                                 ws->playRallyCall(callID);
                                         }}});
    }
    // Its menu by the pointer, and by the Menu key and Shift+F10 from its buttons (an empty
    // one opens nothing).
    BCRowMenuBinder::install(this, [this](QWidget*) { return contextMenu(); });
    const ScoutTouchLogTexts::RallyCallStatus status = ScoutTouchLogTexts::rallyCallStatus(workspace, m_call);
    const bool failed = m_call.state == RallyCall::State::failed;
    const bool draft = touchLogIsDraft(workspace);
    const bool available = workspace.rallyCallsAvailable();
    const BCColor tone = failed ? BC::Colors::warning : BC::Assets::secondaryText;

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);
    row->addWidget(touchLogStatusIcon(status.symbol, tone, this), 0, Qt::AlignTop);
    auto* texts = new QWidget(this);
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* words = new BCClampedText(QStringLiteral("“") + m_call.text() + QStringLiteral("”"), 2, touchLogRowWords,
                                      BC::Assets::primaryText, texts);
    words->setObjectName(QStringLiteral("scoutRallyCallWordsText"));
    column->addWidget(words);
    // There is no status text for an applied call that has touches and carries no note; its row is
    // then just the spoken words.
    if (status.text) {
        auto* statusLabel = new BCClampedText(*status.text, 3, touchLogRowCaption2, tone, texts);
        statusLabel->setObjectName(QStringLiteral("scoutRallyCallStatus"));
        column->addWidget(statusLabel);
    }
    // The label is built from the call and its status, not from the clamped widgets, so it has the
    // whole words even where the row shows them shortened.
    BCAccessible::setCombined(texts, true);
    BCAccessible::setLabel(texts, ScoutTouchLogTexts::rallyCallAccessibleLabel(m_call, status));
    texts->setAccessibleName(ScoutTouchLogTexts::rallyCallAccessibleLabel(m_call, status));
    row->addWidget(texts, 1);

    ScoutingWorkspace* ws = &workspace;
    const QUuid id = m_call.id;
    // Fixing the words needs the server's Rally Call recognition: without it the new
    // words could not be sent and would be lost.
    if (failed && draft && available) {
        // The resend is handed to detachedTasks(); the row keeps no handle to it.
        row->addWidget(touchLogRowButton(tr("Retry"), QStringLiteral("arrow.clockwise"),
                                         QStringLiteral("scoutRallyCallRetry"), tr("Send this Rally Call again"),
                                         BCButton::Variant::outline,
                                         [ws, id] { RallyViewSupport::detachedTasks().keep(ws->resendRallyCall(id)); }),
                       0, Qt::AlignTop);
        // A copy, so the button's action carries the call as it was shown. The Fix callback gets
        // it with no point, even when the row itself was given one.
        const RallyCall shown = m_call;
        row->addWidget(touchLogRowButton(tr("Edit Words"), QStringLiteral("pencil"), QStringLiteral("scoutRallyCallEdit"),
                                         tr("Correct the words and send this Rally Call again"),
                                         BCButton::Variant::outline,
                                         [fix, shown] {
                                             if (fix)
                                                 fix({shown.id, std::nullopt, shown});
                                         }),
                       0, Qt::AlignTop);
    }
    // Needs neither a failed call nor recognition: in a draft it is enough that the caller passed
    // a point. The point is named by the call's id here, where the other row uses the rally's id.
    if (point && draft)
        row->addWidget(touchLogRowButton(tr("Keep Point"), QStringLiteral("checkmark.circle"),
                                         QStringLiteral("scoutKeepPoint"), tr("Keep this point without Touches"),
                                         BCButton::Variant::outline, [ws, id] { ws->keepPointWithoutTouches(id); }),
                       0, Qt::AlignTop);
    // Decides both this button and the context menu entry, so the two cannot disagree. An applied
    // call with empty touchIDs qualifies just like a failed one; an applied call listing one touch
    // does not, nor does a call still waiting or being sent.
    m_deletable = (failed || ScoutTouchLogTexts::madeNoTouch(m_call)) && draft;
    if (m_deletable)
        row->addWidget(touchLogRowButton(tr("Delete Rally Call"), QStringLiteral("trash"),
                                         QStringLiteral("scoutRallyCallDelete"),
                                         tr("Delete this Rally Call and its point, as if it was never spoken"),
                                         BCButton::Variant::danger, [ws, id] { ws->deleteRallyCall(id); }),
                       0, Qt::AlignTop);
}

// Builds a new menu for each request. It deletes itself on closing, and as a child of the row it
// also goes when the row does, so a caller should not hold on to the pointer. For a call that
// cannot be deleted the menu comes back empty, never null.
QMenu* ScoutRallyCallRow::contextMenu() {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (m_deletable) {
        ScoutingWorkspace* ws = &m_workspace;
        const QUuid id = m_call.id;
        QAction* remove =
            menu->addAction(RallyViewSupport::symbolIcon(QStringLiteral("trash")), tr("Delete Rally Call"));
        remove->setObjectName(QStringLiteral("scoutRallyCallDelete"));
        // The slot copies the pointer and the id instead of using the row, so it does not depend
        // on the row should the deletion lead to its removal.
        connect(remove, &QAction::triggered, this, [ws, id] { ws->deleteRallyCall(id); });
    }
    return menu;
}

// Plays on press, not on release, and accepts the event so that the parent widget does not get it
// too. Other buttons go to QWidget, which ignores the press and lets it travel on to the parent.
void ScoutRallyCallRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_workspace.playRallyCall(m_call.id);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// The class keeps no members: what the buttons need is copied into their actions. Typing a Rally
// Call requires recognition to be available, while keeping the point requires only a draft.
ScoutPointWithoutTouchesRow::ScoutPointWithoutTouchesRow(ScoutingWorkspace& workspace,
                                                         ScoutingWorkspace::RallyWithoutTouches rally,
                                                         ScoutRallyCallRow::Fix fix, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("scoutPointWithoutTouchesRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);
    row->addWidget(touchLogStatusIcon(QStringLiteral("exclamationmark.triangle.fill"), BC::Colors::warning, this), 0,
                   Qt::AlignTop);
    // The point is optional; without one the row has no words, just its icon and buttons.
    const QString text = rally.point ? ScoutTouchLogTexts::pointText(workspace, *rally.point) : QString();
    auto* label = new BCClampedText(text, 3, touchLogRowFootnote, BC::Assets::primaryText, this);
    label->setObjectName(QStringLiteral("scoutPointText"));
    // The prefix is only in the accessible name: on screen the warning triangle marks the row, and
    // that icon is hidden from assistive technologies.
    label->setAccessibleName(tr("Point without Touches. ") + text);
    BCAccessible::setLabel(label, tr("Point without Touches. ") + text);
    row->addWidget(label, 1);
    if (touchLogIsDraft(workspace)) {
        if (workspace.rallyCallsAvailable())
            row->addWidget(touchLogRowButton(tr("Type Rally Call"), QStringLiteral("text.bubble"),
                                             QStringLiteral("scoutPointRallyCall"),
                                             tr("Describe this Rally and turn it into Touches"),
                                             BCButton::Variant::outline,
                                             [fix, rally] {
                                                 if (fix)
                                                     fix(rally);
                                             }),
                           0, Qt::AlignTop);
        ScoutingWorkspace* ws = &workspace;
        const QUuid id = rally.id;
        row->addWidget(touchLogRowButton(tr("Keep Point"), QStringLiteral("checkmark.circle"),
                                         QStringLiteral("scoutKeepPoint"), tr("Keep this point without Touches"),
                                         BCButton::Variant::outline, [ws, id] { ws->keepPointWithoutTouches(id); }),
                       0, Qt::AlignTop);
    }
}
