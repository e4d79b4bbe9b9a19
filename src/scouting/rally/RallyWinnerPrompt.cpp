/*
 * Shows the question of who won a rally with one button per side, and awards the point to the side
 * whose button is pressed. The constructor builds the row with empty texts; refresh() fills in the
 * wording, team names and actions from the stored question and the workspace's draft. It runs at
 * construction, after setQuestion() and when the workspace watch reports a change, so names and
 * enabled state follow the draft.
 */
#include "scouting/rally/RallyWinnerPrompt.h"

#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "scouting/rally/RallyViewSupport.h"
#include "scouting/rally/RallyWorkspaceWatch.h"

#include <QHBoxLayout>
#include <QTextDocument>

namespace {
QFont winnerPromptFont() { return RallyViewSupport::styleFont(BC::TextStyle::callout, QFont::DemiBold); }
} // namespace

QString RallyWinnerPrompt::accessibleLabel(const ScoutingWorkspace::WinnerQuestion& question) {
    return QStringLiteral("Who won Rally ") + QString::number(question.rallyNumber) + QStringLiteral("? ") +
           (question.rallyCall ? QStringLiteral("The Rally Calls don’t tell.")
                               : QStringLiteral("Its Touches don’t decide it."));
}

RallyWinnerPrompt::RallyWinnerPrompt(ScoutingWorkspace& workspace, ScoutingWorkspace::WinnerQuestion question,
                                     QWidget* parent)
    : QGroupBox(parent), m_workspace(workspace), m_question(question) {
    setObjectName(QStringLiteral("scoutWinnerQuestion"));
    // One element with its label that contains the buttons: not combined, they stay reachable.
    auto* row = new QHBoxLayout(this);
    row->setSpacing(8);
    row->addWidget(new BCSymbolLabel(QStringLiteral("questionmark.bubble"), winnerPromptFont, BC::Assets::primaryText, this));
    m_label = new BCTextLabel(QString(), winnerPromptFont, BC::Assets::primaryText, this);
    m_label->setObjectName(QStringLiteral("scoutWinnerQuestionText"));
    m_label->setTextFormat(Qt::PlainText);
    row->addWidget(m_label);
    row->addStretch(1);
    // Index 0 is the own side and 1 the other; refresh() fills the buttons by the same index, so
    // the order must match there.
    for (int i = 0; i < 2; ++i) {
        auto* button = new BCButton(QString(), QString(), BCButton::Variant::secondary, BCButton::Size::small);
        button->setObjectName(i == 0 ? QStringLiteral("scoutWinnerOwn") : QStringLiteral("scoutWinnerOther"));
        row->addWidget(button);
        m_buttons << button;
    }
    new RallyWorkspaceWatch(workspace, this, [this] { refresh(); });
    // The watch reports only later changes, so the first texts are set here.
    refresh();
}

void RallyWinnerPrompt::setQuestion(const ScoutingWorkspace::WinnerQuestion& question) {
    m_question = question;
    refresh();
}

void RallyWinnerPrompt::refresh() {
    const MatchScoutDraft draft = m_workspace.draft();
    // Disabling the group box disables both buttons with it, so they award a point only while the
    // scout is a draft.
    setEnabled(draft.status == MatchScoutDraft::Status::draft);
    m_label->setText(QStringLiteral("Who won Rally ") + QString::number(m_question.rallyNumber) +
                     QStringLiteral(" of set ") + QString::number(m_question.setNumber) + QStringLiteral("?"));
    const ScoutSide own = draft.record.ownSide;
    const ScoutSide sides[2] = {own, otherSide(own)};
    ScoutingWorkspace* workspace = &m_workspace;
    for (int i = 0; i < 2; ++i) {
        const QString name = m_workspace.teamName(sides[i]);
        m_buttons[i]->setTitle(name);
        // Tool tips read markup; the team name is shown as typed.
        m_buttons[i]->setToolTip(Qt::convertFromPlainText(QStringLiteral("Award Rally ") +
                                                          QString::number(m_question.rallyNumber) +
                                                          QStringLiteral(" to ") + name));
        // A copy for the lambda to hold: the sides array is gone when the button is pressed. The
        // action is set anew on each pass, so a change of own side moves names and actions
        // together.
        const ScoutSide side = sides[i];
        m_buttons[i]->setAction([workspace, side] { workspace->awardPoint(side); });
    }
    const QString label = accessibleLabel(m_question);
    setAccessibleName(label);
    BCAccessible::setLabel(this, label);
}
