/*
 * Turns clicks into workspace inputs and draws the workspace's answer. Team, skill, quality and
 * Confirm buttons keep no state of their own: each sends its input, then refresh() reads the
 * pending Touch, the step and any edit or insertion back and updates the widgets. Changes from
 * elsewhere take the same way through the watcher. Two lines above the entry row appear while a
 * Touch is being corrected or added inside an earlier Rally, and Escape leaves whichever is
 * active, the correction first.
 */
#include "scouting/ui/ScoutInputPanel.h"

#include "design/BCButton.h"
#include "design/BCMenuOpener.h"
#include "design/BCRefusal.h"
#include "design/BCAccessible.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCSymbolLabel.h"
#include "scouting/ScoutRawValue.h"
#include "scouting/ui/ScoutPlayerPicker.h"
#include "scouting/ui/ScoutZonePickers.h"
#include "scouting/ui/ScoutingUiKit.h"
#include "scouting/workspace/ScoutingWorkspace.h"
#include "video/VideoDurationText.h"

#include <QHBoxLayout>
#include <cmath>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Makes a small outlined button without an action; the caller connects its clicked signal.
BCButton* inputPanelTextButton(const QString& title, const QString& id, const QString& help, QWidget* parent) {
    auto* button = new BCButton(title, {}, BCButton::Variant::outline, BCButton::Size::small, false, false, {}, parent);
    button->setObjectName(id);
    button->setToolTip(help);
    // A click leaves the keyboard with the scouting keys.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

ScoutInputPanel::ScoutInputPanel(ScoutingWorkspace& workspace, QWidget* parent)
    : QWidget(parent), m_workspace(workspace) {
    setObjectName(QStringLiteral("scoutInputPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // Both lines are built first so that they can take the top of the column. refresh() decides
    // which of them is visible.
    buildEditLine();
    buildInsertLine();
    column->addWidget(m_editLine);
    column->addWidget(m_insertLine);

    // Entry row: the teams (own first), the hint with the player menu, Confirm.
    auto* entry = new QHBoxLayout;
    entry->setSpacing(8);
    const ScoutSide own = workspace.draft().record.ownSide;
    for (ScoutSide side : {own, otherSide(own)}) {
        auto* button = new ScoutEntryButton(QString(), [] { return BC::font(BC::TextStyle::subheadline, QFont::DemiBold); }, this);
        button->setObjectName(QStringLiteral("scoutSide-") + rawValue(side));
        // The side travels with the button, so refresh() can tell whose it is without knowing
        // which team was placed first.
        button->setProperty("scoutSide", int(side));
        // The workspace decides what the click means for the pending Touch. The refresh that
        // follows marks the button from that answer and not from the click.
        connect(button, &QAbstractButton::clicked, this, [this, side] {
            m_workspace.input(ScoutingInput::side(side));
            refresh();
        });
        entry->addWidget(button);
        m_sides.append(button);
    }
    m_hint = new QWidget(this);
    m_hint->setObjectName(QStringLiteral("scoutStepHint"));
    auto* hintColumn = new QVBoxLayout(m_hint);
    hintColumn->setContentsMargins(0, 0, 0, 0);
    hintColumn->setSpacing(2);
    m_hintTitle = makeScoutLabel({}, [] { return BC::font(BC::TextStyle::caption, QFont::DemiBold); }, BC::Assets::primaryText, m_hint);
    m_hintTitle->setWordWrap(true);
    m_hintDetail = makeScoutLabel({}, [] { return BC::font(BC::TextStyle::caption2, QFont::Normal); }, BC::Assets::secondaryText, m_hint);
    hintColumn->addWidget(m_hintTitle);
    hintColumn->addWidget(m_hintDetail);
    // Hint and player picker share one widget, so placeHint() can move them between the two
    // layouts as a unit.
    m_hintRow = new QWidget(this);
    auto* hintRow = new QHBoxLayout(m_hintRow);
    hintRow->setContentsMargins(0, 0, 0, 0);
    hintRow->setSpacing(4);
    hintRow->addWidget(m_hint);
    m_playerPicker = new ScoutPlayerPicker(workspace, this);
    hintRow->addWidget(m_playerPicker);
    hintRow->addStretch();
    // Between the teams and Confirm, or under them at the accessibility text sizes (see
    // placeHint); the gap keeps Confirm at the end of its row then.
    m_entryGap = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    entry->addSpacerItem(m_entryGap);
    m_confirm = new ScoutEntryButton(QStringLiteral("Confirm"), [] { return BC::font(BC::TextStyle::subheadline, QFont::Bold); }, this);
    m_confirm->setSymbol(QStringLiteral("checkmark"));
    m_confirm->setObjectName(QStringLiteral("scoutConfirm"));
    connect(m_confirm, &QAbstractButton::clicked, this, [this] {
        m_workspace.input(ScoutingInput::confirm());
        refresh();
    });
    entry->addWidget(m_confirm);
    m_entry = entry;
    column->addLayout(entry);
    m_column = column;
    // Must follow the lines above: placeHint() looks up the entry row in the column and the gap in
    // the entry row.
    placeHint();
    sizeSides();
    // A new text size can change both where the hint belongs and how wide the team names may be.
    BCKit::onTypeSizeChanged(this, [this] {
        placeHint();
        sizeSides();
    });

    // Qualities.
    auto* qualities = new QHBoxLayout;
    qualities->setSpacing(6);
    // The buttons are appended in the order of allCases, and refresh() pairs them with the
    // qualities by index. A button added or skipped here would shift all later ones.
    for (ScoutQuality quality : allCases<ScoutQuality>()) {
        auto* button = new ScoutEntryButton(scoutQualitySymbol(quality), &BC::Typography::title3, this);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(button, &QAbstractButton::clicked, this, [this, quality] {
            m_workspace.input(ScoutingInput::quality(quality));
            refresh();
        });
        qualities->addWidget(button, 1);
        m_qualities.append(button);
    }
    column->addLayout(qualities);

    // Skills and the point menu.
    auto* skills = new QHBoxLayout;
    skills->setSpacing(6);
    const auto skillFont = [] {
        QFont font = BC::Typography::callout();
        font.setWeight(QFont::Bold);
        return font;
    };
    // Paired with the skills by index in refresh(), like the qualities above.
    for (ScoutSkill skill : allCases<ScoutSkill>()) {
        auto* button = new ScoutEntryButton(scoutSkillCode(skill), skillFont, this);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setObjectName(QStringLiteral("scoutSkill-") + scoutSkillCode(skill));
        button->setAccessibleName(scoutSkillName(skill));
        connect(button, &QAbstractButton::clicked, this, [this, skill] {
            m_workspace.input(ScoutingInput::skill(skill));
            refresh();
        });
        skills->addWidget(button, 1);
        m_skills.append(button);
    }
    // A point given from this menu goes straight to awardPoint() and does not pass through the
    // inputs that build a Touch.
    m_pointButton = BCButton::iconOnly(QStringLiteral("flag.fill"), QStringLiteral("Point without a Touch"),
                                       BCButton::Variant::ghost, BCButton::Size::medium, this);
    m_pointButton->setObjectName(QStringLiteral("scoutPointMenu"));
    m_pointButton->setFocusPolicy(Qt::TabFocus);
    m_pointMenu = new QMenu(m_pointButton);
    BCMenuOpener::opensMenu(m_pointButton, m_pointMenu);
    for (ScoutSide side : {own, otherSide(own)}) {
        // Starts without text; refresh() writes the team's name into it from the side stored as
        // its data.
        QAction* action = m_pointMenu->addAction(QString());
        action->setData(int(side));
        connect(action, &QAction::triggered, this, [this, side] {
            m_workspace.awardPoint(side);
            refresh();
        });
    }
    skills->addWidget(m_pointButton);
    column->addLayout(skills);

    m_zones = new ScoutZonePickers(workspace, this);
    column->addWidget(m_zones);

    // The cancel key: the edit line's Cancel, else the insert line's Done.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Works wherever the focus is in the window, even outside this panel, which is why cancelKey()
    // has to check the panel's own state.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &ScoutInputPanel::cancelKey);

    m_watcher = new ScoutWorkspaceWatcher(workspace, this, [this] { refresh(); });
    // Comes last because it writes to the widgets made above and would meet unset pointers
    // earlier.
    refresh();
}

// Builds the line shown while a Touch is corrected: its place in the Rally, the marks for
// uncertain values and two ways out. Texts and visibility are left to refresh().
void ScoutInputPanel::buildEditLine() {
    m_editLine = new QWidget(this);
    m_editLine->setObjectName(QStringLiteral("scoutEditLine"));
    auto* row = new QHBoxLayout(m_editLine);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_editTitle = makeScoutLabel({}, [] { return BC::font(BC::TextStyle::footnote, QFont::DemiBold); }, BC::Assets::primaryText,
                                 m_editLine);
    row->addWidget(m_editTitle);
    const auto markFont = [] { return BC::font(BC::TextStyle::footnote, QFont::Normal); };
    // Symbol and text are separate widgets, so refresh() has to show and hide them together.
    m_editMarkSymbol = new BCSymbolLabel(QStringLiteral("questionmark.circle.fill"), markFont, BC::Colors::warning,
                                         m_editLine);
    m_editMark = makeScoutLabel({}, markFont, BC::Colors::warning, m_editLine);
    auto* mark = new QHBoxLayout;
    mark->setSpacing(3);
    mark->addWidget(m_editMarkSymbol);
    mark->addWidget(m_editMark);
    row->addLayout(mark);
    m_suggestedSymbol = new BCSymbolLabel(QStringLiteral("person.fill.questionmark"), markFont, BC::Colors::warning,
                                          m_editLine);
    m_suggested = makeScoutLabel(QStringLiteral("Player suggested"), [] { return BC::font(BC::TextStyle::footnote, QFont::Normal); },
                                 BC::Colors::warning, m_editLine);
    m_suggested->setObjectName(QStringLiteral("scoutEditSuggestedPlayer"));
    m_suggested->setToolTip(QStringLiteral(
        "Suggested from the lineup and what each player plays. Type another number if it was someone else"));
    auto* suggested = new QHBoxLayout;
    suggested->setSpacing(3);
    suggested->addWidget(m_suggestedSymbol);
    suggested->addWidget(m_suggested);
    row->addLayout(suggested);
    row->addStretch();
    auto* continueRally = inputPanelTextButton(QStringLiteral("Continue Rally"), QStringLiteral("scoutEditContinueRally"),
                                               QStringLiteral("Save the correction and add Touches to the Rally after "
                                                              "this one"),
                                               m_editLine);
    // Saves the correction and opens the insertion after that Touch in one workspace call, so
    // refresh() can go from the edit line to the insert line in a single pass.
    connect(continueRally, &QAbstractButton::clicked, this, [this] {
        m_workspace.saveTouchEditAndInsertAfter();
        refresh();
    });
    row->addWidget(continueRally);
    auto* cancel = inputPanelTextButton(QStringLiteral("Cancel"), QStringLiteral("scoutEditCancel"),
                                        QStringLiteral("Discard the changes and enter the next Touch (Esc)"), m_editLine);
    connect(cancel, &QAbstractButton::clicked, this, &ScoutInputPanel::cancelEdit);
    row->addWidget(cancel);
}

// Builds the line shown while Touches are added inside an earlier Rally.
void ScoutInputPanel::buildInsertLine() {
    m_insertLine = new QWidget(this);
    m_insertLine->setObjectName(QStringLiteral("scoutInsertLine"));
    auto* row = new QHBoxLayout(m_insertLine);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_insertTitle = makeScoutLabel({}, [] { return BC::font(BC::TextStyle::footnote, QFont::DemiBold); }, BC::Assets::primaryText,
                                   m_insertLine);
    row->addWidget(m_insertTitle);
    m_insertOpen = makeScoutLabel(QStringLiteral("Open"), [] { return BC::font(BC::TextStyle::footnote, QFont::Normal); },
                                  BC::Assets::secondaryText, m_insertLine);
    m_insertOpen->setToolTip(QStringLiteral("No Touch decides it yet: add the one that does, or award the point"));
    row->addWidget(m_insertOpen);
    row->addStretch();
    // Kept as a member because the Escape key presses this very button, so that both ways of
    // finishing run the same handler.
    m_insertDone = inputPanelTextButton(QStringLiteral("Done"), QStringLiteral("scoutInsertDone"), {}, m_insertLine);
    connect(m_insertDone, &QAbstractButton::clicked, this, [this] {
        m_workspace.rallyInsertDone();
        refresh();
    });
    row->addWidget(m_insertDone);
}

// A team's whole name where the row has room; only a very long one is cut. Short of room, the
// hint beside them wraps before a name of ordinary length is cut. Both widths grow with the
// text size.
void ScoutInputPanel::sizeSides() {
    for (ScoutEntryButton* button : std::as_const(m_sides)) {
        // The limits are scaled along with the subheadline style, so a larger text size does not
        // cut names that fitted before.
        button->setMaximumTextWidth(int(std::ceil(BC::scaled(240, BC::TextStyle::subheadline))));
        button->setMinimumTextWidth(int(std::ceil(BC::scaled(110, BC::TextStyle::subheadline))));
        button->updateGeometry();
    }
}

// The hint and the player menu beside the teams, or on a row of their own under the teams
// and Confirm at the accessibility text sizes: one row no longer holds them.
void ScoutInputPanel::placeHint() {
    // The same call serves both directions, as it always takes the hint out and puts it in anew.
    const bool below = BCEnvironment::instance().isAccessibilitySize();
    // Taken out of both layouts because either may hold it; removing a widget from a layout that
    // doesn't hold it changes nothing.
    m_entry->removeWidget(m_hintRow);
    m_column->removeWidget(m_hintRow);
    // With the hint gone from the row, the gap expands and pushes Confirm to the end. With the
    // hint in the row, the gap is fixed at zero width and the hint takes the spare room by its
    // stretch of 1.
    m_entryGap->changeSize(0, 0, below ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Minimum);
    // Placed directly after the entry row in the column, or directly after the gap and so before
    // Confirm.
    if (below)
        m_column->insertWidget(m_column->indexOf(m_entry) + 1, m_hintRow);
    else
        m_entry->insertWidget(m_entry->indexOf(m_entryGap) + 1, m_hintRow, 1);
    // Qt does not notice a changed spacer size by itself; the layout has to be invalidated for it
    // to count.
    m_entry->invalidate();
}

// With an edit open, closing it drops the changes. With a Touch merely selected there is no edit
// to close, so the selection is cleared. An insertion is finished as well, so entry does not stay
// inside the Rally.
void ScoutInputPanel::cancelEdit() {
    if (m_workspace.touchEdit())
        m_workspace.closeTouchEdit();
    else
        m_workspace.bindableSelectedTouchID().setValue(std::nullopt);
    m_workspace.finishRallyInsert();
    refresh();
}

// The shortcut belongs to the whole window, so a disabled or hidden panel must ignore it. When a
// Touch is being edited and an insertion is open too, the edit is the one cancelled. With neither,
// the key does nothing here.
void ScoutInputPanel::cancelKey() {
    if (!isEnabled() || !isVisible())
        return;
    if (m_workspace.editedTouch())
        cancelEdit();
    else if (m_workspace.rallyInsertTouch())
        m_insertDone->click();
}

// The flag is stored because refresh() sets the enabled state anew each time and would otherwise
// lift the block. Lifting it enables the panel just for a scout still in draft status.
void ScoutInputPanel::setEntryBlocked(bool blocked) {
    m_entryBlocked = blocked;
    setEnabled(m_workspace.draft().status == MatchScoutDraft::Status::draft && !blocked);
}

QString ScoutInputPanel::hintTitle() const {
    return m_hintTitle->text();
}

QString ScoutInputPanel::hintDetail() const {
    return m_hintDetail->text();
}

// Redraws the panel from the workspace. The state is read once at the top, so the parts below
// agree with one another. It must not send inputs, since it runs after each of them and on each
// change the watcher reports.
void ScoutInputPanel::refresh() {
    const MatchScoutDraft draft = m_workspace.draft();
    const ScoutRecord& record = draft.record;
    const ScoutSide own = record.ownSide;
    const bool isDraft = draft.status == MatchScoutDraft::Status::draft;
    const bool videoRead = record.readFromVideo.value_or(false);
    const PendingTouch pending = m_workspace.pending();
    const ScoutingStep step = m_workspace.step();
    const auto edit = m_workspace.touchEdit();
    const auto edited = m_workspace.editedTouch();
    const auto insert = m_workspace.rallyInsert();
    const auto insertTouch = m_workspace.rallyInsertTouch();
    // True for a Touch in a scout read from video whose quality is still marked as guessed. It
    // changes the mark's wording below and makes the read skill the expected one.
    const bool readQuality = videoRead && edited && edited->guessed &&
                             edited->guessed->contains(GuessedField::quality);
    setEnabled(isDraft && !m_entryBlocked);

    // Edit line.
    m_editLine->setVisible(edited.has_value());
    if (edited) {
        const auto touches = m_workspace.session().state().touches;
        // Counts the Touches of the same set and Rally up to the edited one, skipping the others.
        // If two Touches of that Rally come first, the title says Touch 3. Should the edited one
        // not be in the list, it says Touch 1.
        qsizetype place = 0;
        qsizetype found = 1;
        for (const auto& t : touches) {
            if (t.setNumber != edited->setNumber || t.rallyNumber != edited->rallyNumber)
                continue;
            ++place;
            if (t.id == edited->id) {
                found = place;
                break;
            }
        }
        QStringList parts{QStringLiteral("Editing Rally ") + QString::number(edited->rallyNumber),
                          QStringLiteral("Touch ") + QString::number(found)};
        // Milliseconds become seconds, so 83500 is passed on as 83.5.
        if (edited->videoTimeMs)
            parts.append(videoDurationText(double(*edited->videoTimeMs) / 1000.0));
        m_editTitle->setText(parts.join(QStringLiteral(" \u00b7 ")));
        QString mark;
        QString markHelp;
        if (readQuality) {
            // Once another skill is pending, the mark names the one that was read, so the user can
            // still see what was replaced.
            mark = pending.skill == edited->skill ? QStringLiteral("Read from the video")
                                                  : QStringLiteral("Read as ") + scoutSkillName(edited->skill);
            markHelp = QStringLiteral("The video analysis read team and skill. Choose the player for your team, then "
                                      "the Quality: it saves the Touch and loads the next. Confirm keeps Ok");
        } else if (edited->guessed && !edited->guessed->isEmpty()) {
            mark = QStringLiteral("Uncertain");
            markHelp = QStringLiteral("Confirm keeps it, with any changes, and clears the mark");
        }
        m_editMark->setText(mark);
        m_editMark->setToolTip(markHelp);
        m_editMark->setVisible(!mark.isEmpty());
        m_editMarkSymbol->setVisible(!mark.isEmpty());
        // Needs an open edit: a Touch that is just selected has no suggestion to show.
        m_suggested->setVisible(edit && edit->playerIsSuggested);
        m_suggestedSymbol->setVisible(edit && edit->playerIsSuggested);
    }

    // Insert line.
    m_insertLine->setVisible(insertTouch.has_value());
    if (insertTouch) {
        m_insertTitle->setText(QStringLiteral("Adding to Rally ") + QString::number(insertTouch->rallyNumber) +
                               QStringLiteral(" of set ") + QString::number(insertTouch->setNumber) +
                               QStringLiteral(" after Touch ") + QString::number(insertTouch->touchNumber));
        // While the insertion holds the point open, Done means choosing a winner first, so its
        // tooltip differs and the "Open" label appears.
        const bool holds = insert && insert->holdsPoint;
        m_insertOpen->setVisible(holds);
        m_insertDone->setToolTip(holds ? QStringLiteral("Choose who won the Rally, then enter at the end again (Esc)")
                                       : QStringLiteral("Enter Touches at the end of the match again (Esc)"));
    }

    // Teams.
    for (ScoutEntryButton* button : std::as_const(m_sides)) {
        const auto side = ScoutSide(button->property("scoutSide").toInt());
        button->setTitle(m_workspace.teamName(side));
        button->setChosen(pending.side == side);
        BCAccessible::setSelected(button, pending.side == side);
    }

    // Hint.
    QString title = scoutSkillName(pending.skill);
    // A negative number counts as no player known, so it gets the same wording as a missing
    // player.
    if (pending.player && pending.player->number >= 0) {
        const qint64 n = pending.player->number;
        QString tail = QStringLiteral(" \u00b7 #") + QString::number(n);
        // Names come from the own team's roster, so an opponent with the same number must not be
        // looked up in it.
        if (pending.side == own) {
            for (const auto& entry : record.roster) {
                if (entry.player.number != n)
                    continue;
                QStringList names;
                if (entry.firstName)
                    names.append(*entry.firstName);
                if (entry.lastName)
                    names.append(*entry.lastName);
                tail += QLatin1Char(' ') + names.join(QLatin1Char(' '));
                break;
            }
        }
        // A roster entry without a name leaves " · #7 " with a space at its end, which is trimmed
        // before a question mark may follow.
        title = (title + tail).trimmed();
        if (edit && edit->playerIsSuggested)
            title += QLatin1Char('?');
    } else {
        // For the own team a missing number is a task to do, for the opponent merely a fact.
        title += pending.side == own ? QStringLiteral(" \u00b7 choose the player") : QStringLiteral(" \u00b7 no number");
    }
    // Says what the current step waits for. The same text becomes the reason on a greyed Confirm
    // further down, so a new step needs a wording that fits both places.
    QString detail;
    switch (step.value) {
    case ScoutingStep::setup: detail = QStringLiteral("Start the set"); break;
    case ScoutingStep::player: detail = QStringLiteral("Type or pick the player"); break;
    case ScoutingStep::quality:
        detail = edit ? QStringLiteral("Choose the Quality, or Confirm for Ok") : QStringLiteral("Choose the Quality");
        break;
    case ScoutingStep::startZone: detail = QStringLiteral("Type or click where it started"); break;
    case ScoutingStep::endZone: detail = QStringLiteral("Type or click where it landed"); break;
    // The last step is worded three ways: correcting a Touch, adding one inside a Rally, or
    // entering at the end. An edit wins when an insertion is present too.
    case ScoutingStep::confirm:
        detail = edit ? QStringLiteral("Correct, then Confirm")
                      : (insert ? QStringLiteral("Confirm to add it") : QStringLiteral("Confirm"));
        break;
    }
    m_hintTitle->setText(title);
    m_hintDetail->setText(detail);
    // Gives a screen reader title and detail as one phrase, since they are two labels on screen.
    m_hint->setAccessibleName(title + QStringLiteral(", ") + detail);
    m_playerPicker->refresh();

    // Confirm.
    const bool canConfirm = edit ? step.value != ScoutingStep::player : step.value == ScoutingStep::confirm;
    // Greyed, Confirm says the step the Touch waits for, as the hint above it shows.
    BCRefusal::apply(m_confirm, canConfirm ? std::nullopt : std::optional(detail));
    m_confirm->setToolTip(canConfirm ? QString() : detail);
    // Confirm is filled as soon as it can be used. A new Touch has to reach the confirm step,
    // while a corrected one can be confirmed at any step but the player's.
    m_confirm->setChosen(canConfirm);
    if (canConfirm)
        m_confirm->setAccessibleDescription(edit ? QStringLiteral("Saves the corrected Touch") : QString());

    // Qualities.
    const auto qualities = allCases<ScoutQuality>();
    // The index is what ties a button to its quality, in the order used when the buttons were
    // made.
    for (int i = 0; i < m_qualities.size(); ++i) {
        const ScoutQuality quality = qualities[i];
        // The word depends on the pending skill, so subtitle, object name and accessible name all
        // change when another skill is chosen. A lookup by object name has to use the word for the
        // current skill.
        const QString word = scoutQualityWord(quality, pending.skill);
        ScoutEntryButton* button = m_qualities[i];
        button->setSubtitle(word, [] { return BC::font(BC::TextStyle::caption2, QFont::Normal); });
        button->setObjectName(QStringLiteral("scoutQuality-") + word);
        button->setAccessibleName(word + QStringLiteral(", ") + scoutQualitySymbol(quality));
        const bool chosen = pending.quality == quality;
        button->setChosen(chosen);
        BCAccessible::setSelected(button, chosen);
    }

    // Skills: the chosen one filled, the expected one outlined.
    std::optional<ScoutSkill> expected;
    if (readQuality)
        expected = edited->skill;
    else if (!edit) {
        // If the session foresees no next Touch, a serve is expected.
        const auto next = m_workspace.entrySession().state().nextTouch();
        expected = next ? next->skill : ScoutSkill::serve;
    }
    const auto skills = allCases<ScoutSkill>();
    for (int i = 0; i < m_skills.size(); ++i) {
        const bool chosen = pending.skill == skills[i];
        m_skills[i]->setChosen(chosen);
        // A skill both chosen and expected is filled and not outlined as well. If the serve is
        // expected and another skill is chosen, both can be seen at once.
        m_skills[i]->setOutlined(expected == skills[i] && !chosen);
        BCAccessible::setSelected(m_skills[i], chosen);
    }

    // Team names are read again on each refresh, so a renamed team shows up in the menu too.
    const auto actions = m_pointMenu->actions();
    for (QAction* action : actions)
        action->setText(QStringLiteral("Point to ") + m_workspace.teamName(ScoutSide(action->data().toInt())));
    // The zone pickers are refreshed from here, as the player picker was above, so they follow
    // each input made on this panel.
    m_zones->refresh();
}
