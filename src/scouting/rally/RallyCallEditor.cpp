/*
 * A sheet with one text field for the words of a rally, filled from its Rally Call if it has one.
 * refreshSend() decides whether the confirm button may be used, and runs again on typing, on a
 * library state change and on showing. send() hands the text to the workspace and closes the
 * sheet.
 */
#include "scouting/rally/RallyCallEditor.h"

#include "base/async/TaskKeeper.h"
#include "design/BCButton.h"
#include "design/BCTextLabel.h"
#include "design/BCFormLayout.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/rally/RallyViewSupport.h"

#include <QFormLayout>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
QFont rallyCallEditorNoteFont() { return BC::font(BC::TextStyle::caption, QFont::Medium); }
} // namespace

// The title can still read rally because the base class is initialised before m_rally moves from
// it. The body must use m_rally instead.
RallyCallEditor::RallyCallEditor(ScoutingWorkspace& workspace, ScoutingWorkspace::RallyWithoutTouches rally,
                                 QWidget* parent)
    : BCSheet(rally.rallyCall ? tr("Edit Rally Call") : tr("Type Rally Call"), parent), m_workspace(&workspace),
      m_rally(std::move(rally)) {
    setObjectName(QStringLiteral("scoutRallyCallEditor"));
    auto* content = new QWidget(this);
    auto* form = new BCFormLayout(content);
    m_words = new QPlainTextEdit(content);
    m_words->setObjectName(QStringLiteral("scoutRallyCallWords"));
    m_words->setPlaceholderText(tr("What happened in the Rally"));
    m_words->setAccessibleName(tr("Words"));
    const int line = m_words->fontMetrics().lineSpacing();
    m_words->setMinimumHeight(2 * line + 12);
    // The field grows from two to five lines: with a line spacing of 16 its height lies between 44
    // and 92.
    m_words->setMaximumHeight(5 * line + 12);
    m_words->setTabChangesFocus(true);
    QPalette tint = m_words->palette();
    tint.setColor(QPalette::Highlight, RallyViewSupport::resolved(this, BC::Assets::rallyBlue));
    m_words->setPalette(tint);
    form->addRow(tr("Words"), m_words);
    auto* note = new BCTextLabel(m_rally.rallyCall ? tr("Each word keeps the video time of the word in its place.")
                                                   : tr("The Touches get the video’s current time."),
                                 rallyCallEditorNoteFont, BC::Assets::secondaryText, content);
    note->setObjectName(QStringLiteral("scoutRallyCallNote"));
    note->setTextFormat(Qt::PlainText);
    form->addRow(note);
    setContent(content);
    BCButton* confirm = setConfirm(tr("Send"), [this] { send(); });
    confirm->setObjectName(QStringLiteral("scoutRallyCallResend"));
    connect(m_words, &QPlainTextEdit::textChanged, this, [this] { refreshSend(); });
    connect(&workspace.library(), &MatchScoutLibrary::stateChanged, this, [this] { refreshSend(); });
    refreshSend();
}

void RallyCallEditor::showEvent(QShowEvent* event) {
    BCSheet::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window
    // returns. Refilling the field then would wipe what the coach has typed.
    if (event->spontaneous())
        return;
    // Each appearance starts from the Rally Call's words.
    m_words->setPlainText(m_rally.rallyCall ? m_rally.rallyCall->text() : QString());
    refreshSend();
}

// Without the server's recognition the words could not be resent and would be lost.
void RallyCallEditor::refreshSend() {
    std::optional<QString> reason;
    if (!m_workspace || !m_workspace->rallyCallsAvailable())
        reason = tr("Rally Calls can’t be sent now: the server doesn’t take them.");
    else if (m_words->toPlainText().trimmed().isEmpty())
        reason = tr("Type what happened in the Rally first.");
    setConfirmRefusal(reason);
    if (confirmButton())
        confirmButton()->setToolTip(reason.value_or(QString()));
}

void RallyCallEditor::send() {
    const QString text = m_words->toPlainText();
    // Repeats the blank test of refreshSend(), so blank text is not sent however send() is
    // reached.
    if (text.trimmed().isEmpty())
        return;
    // The task is kept outside the sheet, which closes on the next line while the request may
    // still be running.
    if (m_workspace)
        RallyViewSupport::detachedTasks().keep(m_workspace->editRallyCallWords(m_rally.id, text));
    accept();
}
