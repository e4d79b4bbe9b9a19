/*
 * Builds two sheets that correct the running set through the workspace. The main sheet loads score
 * and server once a set is running, then sends each correction as its button is pressed. Rotation
 * lines and the failure row are rewritten from the workspace after each action and whenever the
 * watcher reports a change. Retyping a lineup opens the second sheet as a child, whose end
 * refreshes the first. Both judge success by reading the workspace's failure straight after the
 * call, so no other call may come between the two.
 */
#include "scouting/ui/ScoutCorrectionSheet.h"

#include "design/BCButton.h"
#include "design/BCRefusal.h"
#include "design/BCSpinEntry.h"
#include "design/BCTextField.h"
#include "scouting/ui/ScoutSetupSheet.h"
#include "scouting/ui/ScoutingUiKit.h"
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

// ---- ScoutLineupFix ------------------------------------------------------------------

ScoutLineupFix::ScoutLineupFix(ScoutingWorkspace& workspace, ScoutSide side, QWidget* parent)
    : BCSheet(workspace.teamName(side) + QStringLiteral(" lineup"), parent), m_workspace(workspace), m_side(side) {
    setObjectName(QStringLiteral("scoutLineupFix"));
    // Starts with six unset places. A slot with a negative number means an unknown player and
    // stays unset, and without a running set all six do.
    ScoutSixNumbers numbers(6);
    const auto state = workspace.session().state();
    if (state.current) {
        const auto& lineupSlots = state.current->court(side).lineup.slots_;
        for (int i = 0; i < 6 && i < lineupSlots.size(); ++i)
            if (lineupSlots[i].number >= 0)
                numbers[i] = lineupSlots[i].number;
    }
    // Fields, reason and failure row share this content widget as parent, so they live as long as
    // the sheet's content.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    m_fields = new ScoutLineupFields(workspace, side, numbers, content);
    // The set's libero waiting off court comes back by the libero's rule, not as one of the six.
    if (state.current)
        m_fields->setWithheld(
            workspace.liberosOffLineup(side, state.current->court(side).lineup.slots_, state.current->number));
    column->addWidget(m_fields);
    m_reason = new BCFieldMessage(std::nullopt, std::nullopt, content);
    m_reason->setObjectName(QStringLiteral("scoutLineupFixReason"));
    m_reason->keepRoom();
    column->addWidget(m_reason);
    m_failure = makeScoutFailureRow(content);
    column->addWidget(m_failure);
    // Six fields and their reason: nothing to scroll, the sheet is as tall as they are, so the
    // reason never stands scrolled out of view under them.
    setContent(content, Scrolling::inContent);
    setConfirm(QStringLiteral("Save"), [this] { save(); });
    connect(m_fields, &ScoutLineupFields::numbersChanged, this, &ScoutLineupFix::refresh);
    // A failure can change without any typing here, so it has its own connection beside the one
    // for the fields.
    connect(&workspace, &ScoutingWorkspace::failureChanged, this, &ScoutLineupFix::refresh);
    refresh();
}

// Runs after each edit and each failure change. A wrongly typed number takes precedence;
// completeness is tested just when there is none, so a half-filled lineup greys Save without an
// error text.
void ScoutLineupFix::refresh() {
    const auto numbers = m_fields->numbers();
    // A number typed wrong says why beside the fields; a position not filled yet greys Save.
    const std::optional<QString> typing = m_fields->typingRefusal();
    m_reason->setReason(typing);
    setConfirmRefusal(typing);
    if (!typing)
        setConfirmEnabled(std::all_of(numbers.begin(), numbers.end(), [](const auto& n) { return n.has_value(); }));
    showScoutFailure(m_failure, m_workspace.failure());
}

void ScoutLineupFix::save() {
    QList<qint64> numbers;
    // Unset places drop out here, so the count tells whether the lineup is whole: five filled
    // fields give a list of five and nothing is sent. The order of the fields is kept, since the
    // position in the list is the place on court.
    for (const auto& n : m_fields->numbers())
        if (n)
            numbers.append(*n);
    if (numbers.size() != 6)
        return;
    // No rotation number is given along with the retyped players, unlike in rotate(), which states
    // the new one.
    m_workspace.correctRotation(m_side, numbers, std::nullopt);
    // On failure the sheet stays open, so the typed numbers are still there to correct.
    if (!m_workspace.failure())
        accept();
}

// ---- ScoutCorrectionSheet ------------------------------------------------------------

ScoutCorrectionSheet::ScoutCorrectionSheet(ScoutingWorkspace& workspace, QWidget* parent)
    : BCSheet(QStringLiteral("Fix score and rotation"), parent), m_workspace(workspace) {
    setObjectName(QStringLiteral("scoutCorrectionSheet"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(14);

    auto* score = new ScoutFormSection(QStringLiteral("Score"), content);
    // Makes one score box and adds its row at once, so the order of the two calls below is the
    // order on screen. Both boxes get the same range of 0 to 99, which scoreRefusal() relies on.
    const auto stepper = [&](ScoutSide side) {
        auto* box = new BCSpinBox(score);
        box->setRange(0, 99);
        box->setPrefix(workspace.teamName(side) + QStringLiteral(": "));
        box->setAccessibleName(workspace.teamName(side));
        score->addRow(box);
        return box;
    };
    m_home = stepper(ScoutSide::home);
    m_away = stepper(ScoutSide::away);
    // Each segment carries its side as an int, which load() sets and saveScore() casts back to
    // ScoutSide.
    m_serving = new ScoutSegmented(QStringLiteral("Serving"),
                                   {{workspace.teamName(ScoutSide::home), int(ScoutSide::home)},
                                    {workspace.teamName(ScoutSide::away), int(ScoutSide::away)}},
                                   score);
    score->addRow(QStringLiteral("Serving"), m_serving);
    // A score typed that is none (a "12.5", an emptied box) says so, and Save score waits for it.
    m_scoreReason = new BCFieldMessage(std::nullopt, std::nullopt, score);
    m_scoreReason->setObjectName(QStringLiteral("scoutScoreReason"));
    score->addRow(m_scoreReason);
    m_saveScore = new BCButton(QStringLiteral("Save score"), QString(), BCButton::Variant::secondary,
                               BCButton::Size::small, false, false, [this] { saveScore(); }, score);
    m_saveScore->setObjectName(QStringLiteral("scoutSaveScore"));
    score->addRow(m_saveScore);
    // One button saves both scores, so a change in either box has to be checked against both. The
    // value handed to the callback is ignored because refreshScore() reads the boxes itself.
    for (QSpinBox* box : {m_home, m_away})
        BC::onShownSpinValue(box, this, [this](std::optional<int>) { refreshScore(); });
    refreshScore();
    column->addWidget(score);

    // The own team's section comes first, whether it is home or away.
    const ScoutSide own = workspace.draft().record.ownSide;
    for (ScoutSide side : {own, otherSide(own)}) {
        auto* section = new ScoutFormSection(workspace.teamName(side) + QStringLiteral(" rotation"), content);
        auto* rows = new QWidget(section);
        auto* rowsLayout = new QVBoxLayout(rows);
        rowsLayout->setContentsMargins(0, 0, 0, 0);
        QLabel* line = makeScoutLabel({}, [] { return BC::font(BC::TextStyle::footnote, QFont::Normal); }, BC::Assets::primaryText, rows);
        rowsLayout->addWidget(line);
        auto* buttons = new QHBoxLayout;
        // The design kit's buttons: their symbols follow the appearance.
        auto* forward = new BCButton(QStringLiteral("Rotate forward"), QStringLiteral("arrow.clockwise"),
                                     BCButton::Variant::secondary, BCButton::Size::small, false, false,
                                     [this, side] { rotate(side, true); }, rows);
        auto* back = new BCButton(QStringLiteral("Rotate back"), QStringLiteral("arrow.counterclockwise"),
                                  BCButton::Variant::secondary, BCButton::Size::small, false, false,
                                  [this, side] { rotate(side, false); }, rows);
        auto* fix = new BCButton(QStringLiteral("Fix lineup\u2026"), QStringLiteral("person.3"),
                                 BCButton::Variant::secondary, BCButton::Size::small, false, false,
                                 [this, side] { fixLineup(side); }, rows);
        buttons->addWidget(forward);
        buttons->addWidget(back);
        buttons->addWidget(fix);
        buttons->addStretch();
        rowsLayout->addLayout(buttons);
        section->addRow(rows);
        column->addWidget(section);
        // Kept so that refresh() can hide the row and rewrite its line; the section around them
        // stays.
        m_sides.append({side, rows, line});
    }

    auto* end = new ScoutFormSection(QStringLiteral("End the set"), content);
    for (ScoutSide side : {own, otherSide(own)}) {
        auto* button = new BCButton(workspace.teamName(side) + QStringLiteral(" won the set"), QString(),
                                    BCButton::Variant::secondary, BCButton::Size::small, false, false,
                                    [this, side] { endSet(side); }, end);
        end->addRow(button);
    }
    column->addWidget(end);
    m_failure = makeScoutFailureRow(content);
    column->addWidget(m_failure);
    column->addStretch();
    setContent(content);
    // Each correction takes effect when its own button is pressed, so there is nothing to cancel
    // and Done just closes the sheet.
    cancelButton()->hide();
    setConfirm(QStringLiteral("Done"), [this] { accept(); });
    // Corrections also arrive from outside this sheet, such as from the lineup sheet, and the
    // watcher brings them into the rotation lines.
    m_watcher = new ScoutWorkspaceWatcher(workspace, this, [this] { refresh(); });
    refresh();
}

void ScoutCorrectionSheet::showEvent(QShowEvent* event) {
    BCSheet::showEvent(event);
    load();
}

// Fills the score fields once. A second showing leaves what was typed alone, while a showing
// without a running set leaves the flag unset, so the next one tries again.
void ScoutCorrectionSheet::load() {
    if (m_loaded)
        return;
    const auto state = m_workspace.session().state();
    if (!state.current)
        return;
    m_loaded = true;
    m_home->setValue(int(state.current->homeScore));
    m_away->setValue(int(state.current->awayScore));
    m_serving->setValue(int(state.current->servingSide));
}

// Gives the rotation number and the players in slot order, for example "Rotation 3 · #4 #9 ? #1
// #12 #7", where the question mark stands for a negative number. Without a running set the text is
// empty.
QString ScoutCorrectionSheet::rotationLine(ScoutSide side) const {
    const auto state = m_workspace.session().state();
    if (!state.current)
        return {};
    const SideCourt& court = state.current->court(side);
    QStringList numbers;
    for (const auto& player : court.lineup.slots_)
        numbers.append(player.number < 0 ? QStringLiteral("?") : QStringLiteral("#") + QString::number(player.number));
    return QStringLiteral("Rotation ") + QString::number(court.rotation) + QStringLiteral(" \u00b7 ") +
           numbers.join(QLatin1Char(' '));
}

// Leaves the score boxes untouched, so a score being typed survives a change elsewhere in the
// workspace.
void ScoutCorrectionSheet::refresh() {
    const bool running = m_workspace.session().state().current.has_value();
    for (const auto& rows : std::as_const(m_sides)) {
        rows.content->setVisible(running);
        rows.line->setText(rotationLine(rows.side));
    }
    showScoutFailure(m_failure, m_workspace.failure());
}

// The home box's range text serves for either box, since both were given the same range.
std::optional<QString> ScoutCorrectionSheet::scoreRefusal() const {
    if (!BC::shownSpinValue(*m_home) || !BC::shownSpinValue(*m_away))
        return BC::spinRangeText(*m_home);
    return std::nullopt;
}

void ScoutCorrectionSheet::refreshScore() {
    const auto refusal = scoreRefusal();
    m_scoreReason->setReason(refusal);
    BCRefusal::apply(m_saveScore, refusal);
}

void ScoutCorrectionSheet::saveScore() {
    // Checked again because this method is public and can be called without the button. While the
    // text shown is no valid number, value() may differ from what the user sees.
    if (scoreRefusal())
        return;
    m_workspace.correctScore(m_home->value(), m_away->value(), ScoutSide(m_serving->value()));
    refresh();
}

// Moves the six players one place and the rotation number with them, then sends both together so
// they can't disagree. Unknown players keep their negative number and move like the others. A
// lineup without exactly six slots is left as it is.
void ScoutCorrectionSheet::rotate(ScoutSide side, bool forward) {
    const auto state = m_workspace.session().state();
    if (!state.current)
        return;
    const SideCourt& court = state.current->court(side);
    QList<qint64> numbers;
    for (const auto& p : court.lineup.slots_)
        numbers.append(p.number);
    if (numbers.size() != 6)
        return;
    qint64 rotation = court.rotation;
    if (forward) {
        // The first player goes to the end: 1 2 3 4 5 6 becomes 2 3 4 5 6 1. Rotation 3 becomes 4,
        // and 6 wraps to 1 because 6 % 6 + 1 is 1.
        numbers.append(numbers.takeFirst());
        rotation = rotation % 6 + 1;
    } else {
        // The exact reverse: 1 2 3 4 5 6 becomes 6 1 2 3 4 5. Rotation 4 becomes 3, and 1 wraps to
        // 6, since plain subtraction would give 0.
        numbers.prepend(numbers.takeLast());
        rotation = rotation == 1 ? 6 : rotation - 1;
    }
    m_workspace.correctRotation(side, numbers, rotation);
    refresh();
}

// Closes the sheet once the set has ended; if the workspace reports a failure it stays open and
// shows it.
void ScoutCorrectionSheet::endSet(ScoutSide winner) {
    m_workspace.endSet(winner);
    if (!m_workspace.failure())
        accept();
    else
        refresh();
}

// Keeps at most one lineup sheet: an open one is closed before the next is made. The new sheet
// deletes itself on closing, and m_fix, a QPointer, then turns null by itself, so the test above
// never meets a dangling pointer.
void ScoutCorrectionSheet::fixLineup(ScoutSide side) {
    if (m_fix)
        m_fix->close();
    m_fix = new ScoutLineupFix(m_workspace, side, this);
    m_fix->setAttribute(Qt::WA_DeleteOnClose);
    // Runs for a cancelled sheet as well as a saved one, which does no harm because refresh()
    // merely reads.
    connect(m_fix, &QDialog::finished, this, [this] { refresh(); });
    m_fix->open();
}
