/*
 * Shows one rally under check: its title and time span, who won it, its lanes of touches, and a
 * footer that moves among the rallies of its set. The static header() derives texts and the
 * point's status from the workspace and the rally, and refresh() puts them into the widgets the
 * constructor built. The coach's actions go to the workspace and not into m_rally; the strip
 * redraws when the RallyWorkspaceWatch calls refresh() and turns to another rally through
 * setRally(). reportModal() tells the outside when a dialog opens or closes.
 */
#include "scouting/rally/RallyCheckStrip.h"
#include "base/Counted.h"

#include "design/BCAccessible.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "scouting/rally/RallyLanes.h"
#include "scouting/rally/RallyViewSupport.h"
#include "scouting/rally/RallyWorkspaceWatch.h"
#include "scouting/rally/SetRallyStrip.h"
#include "video/VideoDurationText.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>
#include <cmath>

namespace {

// These are functions and not QFont values because rallyCheckLabel() hands them on as a
// BCTextLabel::FontFunction.
QFont rallyCheckHeadline() { return BC::Typography::headline(); }
QFont rallyCheckSubheadline() { return BC::Typography::subheadline(); }
QFont rallyCheckSubheadlineSemibold() { return RallyViewSupport::styleFont(BC::TextStyle::subheadline, QFont::DemiBold); }
QFont rallyCheckFootnote() { return BC::Typography::footnote(); }
QFont rallyCheckFootnoteSemibold() { return RallyViewSupport::styleFont(BC::TextStyle::footnote, QFont::DemiBold); }

BCTextLabel* rallyCheckLabel(BCTextLabel::FontFunction font, BCColor color, QWidget* parent, const QString& id = {}) {
    auto* label = new BCTextLabel(QString(), std::move(font), color, parent);
    label->setTextFormat(Qt::PlainText);
    if (!id.isEmpty())
        label->setObjectName(id);
    return label;
}

// Keeps the order of the input, which the strip's index callback relies on. The last value marks a
// rally that still has an uncertain touch.
QList<SetRallyStrip::Rally> rallyCheckSetRallies(const QList<ScoutingWorkspace::RallyCheck>& rallies) {
    QList<SetRallyStrip::Rally> out;
    for (const auto& r : rallies)
        out.append({r.setNumber, r.rallyNumber, r.videoRange(), r.uncertainTouchCount() > 0});
    return out;
}

} // namespace

// Reads its two arguments and changes nothing, so it can be called without a strip. Optional texts
// stay unset when there is nothing to show, and refresh() hides their labels.
RallyCheckStrip::Header RallyCheckStrip::header(const ScoutingWorkspace& workspace,
                                                const ScoutingWorkspace::RallyCheck& rally) {
    Header h;
    h.title = QStringLiteral("Rally ") + QString::number(rally.rallyNumber) + QStringLiteral(" of set ") +
              QString::number(rally.setNumber);
    const std::optional<std::pair<qint64, qint64>> span = rally.videoRange();
    if (span)
        h.videoStretch = videoDurationText(double(span->first) / 1000.0) + QStringLiteral(" – ") +
                         videoDurationText(double(span->second) / 1000.0);
    // The agreed end is measured against the end of the rally's own range, so without a range
    // there is nothing to compare.
    if (span) {
        const std::optional<RallyAgreement> end = workspace.agreement(::RallyCheck::Question::end, rally);
        if (end && end->endMs) {
            const qint64 distance = *end->endMs - span->second;
            // Differences under half a second are left out. With a range ending at 62000 ms, an
            // agreed end of 62400 shows nothing, while 63200 gives a distance of 1200 and the text
            // "(+1.2 s)".
            if (std::llabs(distance) >= 500) {
                const bool later = distance > 0;
                // The sign is written separately, with a real minus character, so the number after
                // it must be the absolute distance: 1200 ms early reads "−1.2 s".
                h.agreedEnd = QStringLiteral("Teammates: ends at ") + videoDurationText(double(*end->endMs) / 1000.0) +
                              QStringLiteral(" (") + (later ? QStringLiteral("+") : QStringLiteral("\u2212")) +
                              QString::number(double(std::llabs(distance)) / 1000.0, 'f', 1) + QStringLiteral(" s)");
                h.agreedEndHelp = later ? QStringLiteral("Teammates agree the Rally goes on after its last Touch: a "
                                                         "Touch may be missing.")
                                        : QStringLiteral("Teammates agree the Rally ends before its last Touch: a "
                                                         "Touch may be one too many.");
            }
        }
    }
    const qsizetype toCheck = rally.uncertainTouchCount();
    h.checked = toCheck == 0;
    // With seven touches, three uncertain ones read "3 of 7 Touches to check"; a single one drops
    // the total, and none reads "Checked".
    if (toCheck == 0)
        h.toCheck = QStringLiteral("Checked");
    else if (toCheck == 1)
        h.toCheck = QStringLiteral("1 Touch to check");
    else
        h.toCheck = QString::number(toCheck) + QStringLiteral(" of ") + QString::number(rally.touches.size()) +
                    QStringLiteral(" Touches to check");

    // A rally's point is stored on its last touch. A rally without touches has no such touch,
    // hence the optional.
    const std::optional<ScoutTouch> last =
        rally.touches.isEmpty() ? std::nullopt : std::optional<ScoutTouch>(rally.touches.last());
    const bool guessed = last && last->guessed && last->guessed->contains(GuessedField::pointWinner);
    const std::optional<RallyAgreement> winner = workspace.agreement(::RallyCheck::Question::winner, rally);
    // The order matters: a last touch that decides the rally outranks what teammates answered.
    // Their agreement counts as settled only if it matches the recorded winner and that winner is
    // no longer a guess. An agreement on the other team leaves the status as guessed, or untouched
    // if the point was not a guess.
    if (rally.isDecidedByLastTouch()) {
        h.status = PointStatus::decided;
    } else if (winner && winner->winner == (last ? last->pointWinner : std::nullopt) && !guessed) {
        h.status = PointStatus::settled;
        h.settledAnswers = winner->answers;
    } else if (guessed) {
        h.status = PointStatus::guessed;
    }

    // Counts the rallies of the same set by the rule used for h.checked. A set of 20 rallies, 3 of
    // them with uncertain touches, gives "17 of 20 Rallies checked".
    qint64 rallies = 0, checked = 0;
    for (const auto& r : workspace.rallyChecks())
        if (r.setNumber == rally.setNumber) {
            ++rallies;
            if (r.uncertainTouchCount() == 0)
                ++checked;
        }
    h.checkedCount = QString::number(checked) + QStringLiteral(" of ") + QString::number(rallies) +
                     QStringLiteral(" Rallies checked");
    return h;
}

QString RallyCheckStrip::removalMessage(const ScoutingWorkspace::RallyCheck& rally) {
    if (rally.touches.size() == 1)
        return QStringLiteral("Its Touch and its point are deleted.");
    return QStringLiteral("Its ") + QString::number(rally.touches.size()) +
           QStringLiteral(" Touches and its point are deleted.");
}

RallyCheckStrip::RallyCheckStrip(ScoutingWorkspace& workspace, ScoutingWorkspace::RallyCheck rally, QWidget* parent)
    : QWidget(parent), m_workspace(workspace), m_rally(std::move(rally)) {
    setObjectName(QStringLiteral("scoutRallyCheck"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 4, 0, 0);
    stack->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    m_title = rallyCheckLabel(rallyCheckHeadline, BC::Assets::primaryText, this, QStringLiteral("scoutRallyTitle"));
    header->addWidget(m_title);
    m_stretch = rallyCheckLabel(rallyCheckSubheadline, BC::Assets::secondaryText, this,
                                QStringLiteral("scoutRallyVideoStretch"));
    header->addWidget(m_stretch);
    m_agreedEndSymbol = new BCSymbolLabel(QStringLiteral("person.2.fill"), rallyCheckSubheadline, BC::Colors::warning, this);
    m_agreedEndSymbol->setObjectName(QStringLiteral("scoutRallyAgreedEndSymbol"));
    header->addWidget(m_agreedEndSymbol);
    m_agreedEnd = rallyCheckLabel(rallyCheckSubheadline, BC::Colors::warning, this, QStringLiteral("scoutRallyAgreedEnd"));
    header->addWidget(m_agreedEnd);
    m_toCheckSymbol = new BCSymbolLabel(QStringLiteral("questionmark.circle.fill"), rallyCheckSubheadline,
                                        BC::Colors::warning, this);
    header->addWidget(m_toCheckSymbol);
    m_toCheck = rallyCheckLabel(rallyCheckSubheadline, BC::Colors::warning, this, QStringLiteral("scoutRallyToCheck"));
    header->addWidget(m_toCheck);
    header->addStretch(1);
    header->addSpacing(8);
    header->addWidget(rallyCheckLabel(rallyCheckSubheadlineSemibold, BC::Assets::primaryText, this));
    // The label has no member of its own, so it is fetched back as the newest item of the layout.
    // Nothing may be added to the header between these two lines.
    static_cast<BCTextLabel*>(header->itemAt(header->count() - 1)->widget())->setText(tr("Point"));
    m_point = new BCSegmentedControl(tr("Point"), {}, {}, [](const QVariant&) { return QString(); }, this);
    header->addWidget(m_point);
    m_decided = rallyCheckLabel(rallyCheckSubheadline, BC::Assets::secondaryText, this, QStringLiteral("scoutRallyDecided"));
    m_decided->setText(tr("Decided by its last Touch"));
    header->addWidget(m_decided);
    m_settledSymbol = new BCSymbolLabel(QStringLiteral("person.2.fill"), rallyCheckSubheadline,
                                        BC::Assets::secondaryText, this);
    m_settledSymbol->setObjectName(QStringLiteral("scoutRallySettledSymbol"));
    header->addWidget(m_settledSymbol);
    m_settled = rallyCheckLabel(rallyCheckSubheadline, BC::Assets::secondaryText, this,
                                QStringLiteral("scoutRallySettledByTeam"));
    m_settled->setToolTip(tr("Teammates watching the video agreed on this point. Choose the other team if they’re wrong."));
    header->addWidget(m_settled);
    // Symbol, text and button share one widget, so refresh() shows or hides the whole group with
    // one call.
    m_guessed = new QWidget(this);
    auto* guessed = new QHBoxLayout(m_guessed);
    guessed->setContentsMargins(0, 0, 0, 0);
    guessed->setSpacing(8);
    guessed->addWidget(new BCSymbolLabel(QStringLiteral("questionmark.circle.fill"), rallyCheckSubheadline,
                                         BC::Colors::warning, m_guessed));
    auto* guessText = rallyCheckLabel(rallyCheckSubheadline, BC::Colors::warning, m_guessed, QStringLiteral("scoutRallyGuessed"));
    guessText->setText(tr("Guessed from the next serve"));
    guessed->addWidget(guessText);
    m_keepPoint = new BCButton(tr("Keep Point"), QString(), BCButton::Variant::outline, BCButton::Size::small, false,
                               false, [this] { keepPoint(); });
    m_keepPoint->setObjectName(QStringLiteral("scoutRallyKeepPoint"));
    m_keepPoint->setToolTip(tr("The guess is right: keep this Rally’s point as it is (%1)")
                                .arg(RallyViewSupport::shortcutText(ScoutingShortcut::Action::keepPoint)));
    guessed->addWidget(m_keepPoint);
    header->addWidget(m_guessed);
    stack->addLayout(header);

    m_lanes = new RallyLanes(workspace, m_rally, this);
    stack->addWidget(m_lanes);

    // Everything in the footer belongs to this widget, so disabling it when the scout is no longer
    // a draft also disables the Previous and Next buttons.
    m_footer = new QWidget(this);
    auto* footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(10);
    m_setLabel = rallyCheckLabel(rallyCheckFootnoteSemibold, BC::Assets::primaryText, m_footer);
    footer->addWidget(m_setLabel);
    // The strip reports a position within the set, so the callback counts through the workspace's
    // list, skipping other sets. Index 2 in set 2 means the third rally of set 2, however many
    // rallies of set 1 come before it. An index beyond the set does nothing.
    m_setStrip = new SetRallyStrip({}, QString(), [this](int index) {
        const QList<ScoutingWorkspace::RallyCheck> all = m_workspace.rallyChecks();
        int seen = 0;
        for (const auto& r : all)
            if (r.setNumber == m_rally.setNumber) {
                if (seen == index) {
                    m_workspace.checkRally(r);
                    return;
                }
                ++seen;
            }
    }, m_footer);
    footer->addWidget(m_setStrip, 1);
    m_checkedCount = rallyCheckLabel(rallyCheckFootnote, BC::Assets::secondaryText, m_footer,
                                     QStringLiteral("scoutRallyCheckedCount"));
    footer->addWidget(m_checkedCount);
    m_lineup = new BCButton(tr("Lineup…"), QStringLiteral("person.3"), BCButton::Variant::outline,
                            BCButton::Size::small, false, false, [this] { editLineup(); });
    m_lineup->setObjectName(QStringLiteral("scoutRallyLineup"));
    m_lineup->setToolTip(tr("Say who stood where at this Rally’s serve. The rotation follows from here, and the entry "
                            "bar suggests your players"));
    footer->addWidget(m_lineup);
    auto* add = new BCButton(tr("Add Touch"), QStringLiteral("plus"), BCButton::Variant::outline, BCButton::Size::small,
                             false, false, [this] { addTouch(); });
    add->setObjectName(QStringLiteral("scoutRallyAddTouch"));
    add->setToolTip(tr("Add a Touch the video analysis missed, after the selected one"));
    footer->addWidget(add);
    auto* remove = new BCButton(tr("Not a Rally"), QString(), BCButton::Variant::outline, BCButton::Size::small, false,
                                false, [this] { askRemoval(); });
    remove->setObjectName(QStringLiteral("scoutRallyRemove"));
    remove->setToolTip(tr("Take this stretch out of the scout, with its Touches and its point"));
    footer->addWidget(remove);
    auto* previous = BCButton::iconOnly(QStringLiteral("arrow.up"), tr("Previous Rally"), BCButton::Variant::outline,
                                        BCButton::Size::small);
    previous->setObjectName(QStringLiteral("scoutRallyPrevious"));
    previous->setToolTip(tr("Previous Rally (%1)")
                             .arg(RallyViewSupport::shortcutText(ScoutingShortcut::Action::previousRally)));
    previous->setAction([this] { m_workspace.checkPreviousRally(); });
    footer->addWidget(previous);
    auto* next = BCButton::iconOnly(QStringLiteral("arrow.down"), tr("Next Rally to Check"), BCButton::Variant::outline,
                                    BCButton::Size::small);
    next->setObjectName(QStringLiteral("scoutRallyNext"));
    next->setToolTip(tr("Next Rally with something to check (%1)")
                         .arg(RallyViewSupport::shortcutText(ScoutingShortcut::Action::nextRally)));
    next->setAction([this] { m_workspace.checkNextRally(); });
    footer->addWidget(next);
    stack->addWidget(m_footer);

    connect(m_point, &BCSegmentedControl::selectionChanged, this, [this](const QVariant& v) {
        if (v.isValid())
            choosePoint(ScoutSide(v.toInt()));
    });
    // refresh() writes to widgets made all through the constructor, so the watch and the first
    // call have to come last.
    new RallyWorkspaceWatch(workspace, this, [this] { refresh(); });
    refresh();
}

void RallyCheckStrip::setRally(const ScoutingWorkspace::RallyCheck& rally) {
    if (rally == m_rally)
        return;
    m_rally = rally;
    // The lanes are given the rally separately. Without this call the header would show the new
    // rally above the touches of the old one.
    m_lanes->setRally(rally);
    refresh();
}

// Visibility counts and not mere existence, since a closed sheet may still be held for a while.
bool RallyCheckStrip::isModalOpen() const {
    return (m_removal && m_removal->isVisible()) || (m_lineupSheet && m_lineupSheet->isVisible());
}

void RallyCheckStrip::reportModal() {
    const bool open = isModalOpen();
    // Callers report freely, even on each refresh(); comparing with the last reported state keeps
    // listeners from hearing the same value twice.
    if (open == m_lastModal)
        return;
    m_lastModal = open;
    emit modalOpenChanged(open);
}

void RallyCheckStrip::choosePoint(ScoutSide side) {
    if (m_rally.touches.isEmpty())
        return;
    // The session finds the rally by the ID of its first touch, although the winner is read back
    // from the last one. A rally without touches can't be named this way, hence the return above.
    const QUuid first = m_rally.touches.first().id;
    ScoutingWorkspace* workspace = &m_workspace;
    // The lambda captures the workspace pointer, the ID and the side by value, so it doesn't
    // depend on m_rally staying the same while the change runs.
    m_workspace.mutate([workspace, first, side] { workspace->session().setRallyWinner(first, side); });
}

void RallyCheckStrip::keepPoint() {
    if (m_rally.touches.isEmpty() || !m_rally.touches.last().pointWinner)
        return;
    // Sends the recorded winner down the same path as a choice in the picker, so a confirmed guess
    // and a picked point are handled alike.
    choosePoint(*m_rally.touches.last().pointWinner);
}

void RallyCheckStrip::addTouch() {
    // The selected touch comes first, then the rally's last one. With neither a selection nor a
    // touch there is no place to insert after, and nothing happens.
    if (const std::optional<QUuid> selected = m_workspace.selectedTouchID())
        m_workspace.startRallyInsert(*selected);
    else if (!m_rally.touches.isEmpty())
        m_workspace.startRallyInsert(m_rally.touches.last().id);
}

void RallyCheckStrip::askRemoval() {
    // A second request while the dialog exists is ignored, so there is one removal dialog at a
    // time.
    if (m_removal)
        return;
    const ScoutingWorkspace::RallyCheck rally = m_rally; // the rally on show when the dialog opened
    // The button's action runs later, when the workspace may be gone; the QPointer then reads null
    // and nothing is removed.
    QPointer<ScoutingWorkspace> workspace(&m_workspace);
    m_removal = BCAlert::make(this,
                              QStringLiteral("Take Rally ") + QString::number(rally.rallyNumber) +
                                  QStringLiteral(" out of the scout?"),
                              removalMessage(rally),
                              {{tr("Remove Rally"), BCAlert::Role::destructive,
                                [workspace, rally] {
                                    if (workspace)
                                        workspace->removeRally(rally);
                                }},
                               {tr("Cancel"), BCAlert::Role::cancel, {}}});
    m_removal->setObjectName(QStringLiteral("scoutRallyRemoveDialog"));
    // The dialog itself emits finished, so it is released with deleteLater() and not deleted
    // inside its own signal. Clearing m_removal at once lets askRemoval() open a new dialog and
    // makes reportModal() see this one as closed.
    connect(m_removal, &QDialog::finished, this, [this] {
        if (m_removal)
            m_removal->deleteLater();
        m_removal = nullptr;
        reportModal();
    });
    // open() returns immediately, unlike exec(), so the open state is reported here and the closed
    // state from the finished handler.
    m_removal->open();
    reportModal();
}

void RallyCheckStrip::editLineup() {
    // makeLineupSheet is supplied from outside. If it is not set, or returns no sheet, the button
    // does nothing.
    if (m_lineupSheet || !makeLineupSheet)
        return;
    m_lineupSheet = makeLineupSheet(m_workspace, m_rally, this);
    if (!m_lineupSheet)
        return;
    // A QDialog tells when it closes through finished. Another kind of widget has no such signal
    // here, so its closing is noticed at the next refresh(), which ends with reportModal().
    if (auto* dialog = qobject_cast<QDialog*>(m_lineupSheet.data())) {
        connect(dialog, &QDialog::finished, this, [this] { reportModal(); });
        dialog->open();
    } else {
        m_lineupSheet->show();
    }
    reportModal();
}

void RallyCheckStrip::refresh() {
    // Takes the rally's own data from m_rally but the draft's status, the team names and the set's
    // other rallies from the workspace, so it has to run when either changes.
    const MatchScoutDraft draft = m_workspace.draft();
    const bool isDraft = draft.status == MatchScoutDraft::Status::draft;
    const Header h = header(m_workspace, m_rally);
    m_title->setText(h.title);
    m_stretch->setVisible(h.videoStretch.has_value());
    m_stretch->setText(h.videoStretch.value_or(QString()));
    m_agreedEnd->setVisible(h.agreedEnd.has_value());
    m_agreedEndSymbol->setVisible(h.agreedEnd.has_value());
    m_agreedEnd->setText(h.agreedEnd.value_or(QString()));
    m_agreedEnd->setToolTip(h.agreedEndHelp.value_or(QString()));
    m_toCheck->setText(h.toCheck);
    m_toCheck->setColorToken(h.checked ? BC::Colors::success : BC::Colors::warning);
    m_toCheckSymbol->setSymbol(h.checked ? QStringLiteral("checkmark.circle.fill")
                                         : QStringLiteral("questionmark.circle.fill"));
    m_toCheckSymbol->setColorToken(h.checked ? BC::Colors::success : BC::Colors::warning);

    // Point picker: own side first, then the other.
    const ScoutSide own = draft.record.ownSide;
    const ScoutSide sides[2] = {own, otherSide(own)};
    const QString names[2] = {m_workspace.teamName(sides[0]), m_workspace.teamName(sides[1])};
    // Stays an invalid QVariant while no winner is recorded, which stands for no selected segment.
    QVariant winner;
    if (!m_rally.touches.isEmpty() && m_rally.touches.last().pointWinner)
        winner = int(m_rally.touches.last().pointWinner.value());
    // The picker is made anew only when its segments change (the own side or a team name), so
    // it keeps the keyboard focus and its glide across other changes.
    const QStringList pointSegments{QString::number(int(sides[0])), names[0], names[1]};
    if (pointSegments != m_pointSegments) {
        m_pointSegments = pointSegments;
        auto* replacement = new BCSegmentedControl(
            tr("Point"), {int(sides[0]), int(sides[1])}, winner,
            [names, sides](const QVariant& v) { return v.toInt() == int(sides[0]) ? names[0] : names[1]; }, this);
        replacement->setObjectName(QStringLiteral("scoutRallyPoint"));
        if (auto* layout = m_point->parentWidget()->layout())
            delete layout->replaceWidget(m_point, replacement);
        // A choice in the old picker can lead to this refresh() while its signal is still being
        // handled, so it is deleted later and not at once.
        m_point->deleteLater();
        m_point = replacement;
        // The connection to the old picker ends with it, so a replacement needs its own or its
        // choices would go nowhere.
        connect(m_point, &BCSegmentedControl::selectionChanged, this, [this](const QVariant& v) {
            if (v.isValid())
                choosePoint(ScoutSide(v.toInt()));
        });
    } else if (m_point->selection() != winner) {
        m_point->setSelection(winner);
    }
    const bool decided = m_rally.isDecidedByLastTouch();
    // When the last touch decides the rally its quality sets the winner, so the picker shows the
    // result but can't be used.
    m_point->setEnabled(!decided && isDraft);
    m_point->setToolTip(
        decided ? tr("The Quality of its last Touch decides this Rally")
                : tr("Who won this Rally (%1, %2)")
                      .arg(RallyViewSupport::shortcutText(ScoutingShortcut::Action::pointToOwnTeam),
                           RallyViewSupport::shortcutText(ScoutingShortcut::Action::pointToOpponent)));

    // The status holds one value, so at most one of the three notes beside the picker is visible.
    m_decided->setVisible(h.status == PointStatus::decided);
    m_settled->setVisible(h.status == PointStatus::settled);
    m_settledSymbol->setVisible(h.status == PointStatus::settled);
    // The count is filled in only for a settled point. In the other cases this text is set too,
    // but its label is hidden.
    m_settled->setText(QStringLiteral("Settled by ") + counted(h.settledAnswers, QStringLiteral("teammate"), QStringLiteral("teammates")));
    m_guessed->setVisible(h.status == PointStatus::guessed);
    m_keepPoint->setEnabled(isDraft);

    m_footer->setEnabled(isDraft);
    m_setLabel->setText(QStringLiteral("Set ") + QString::number(m_rally.setNumber));
    // Filtered in the workspace's order without sorting, because the callback given to m_setStrip
    // counts through the same list to turn an index back into a rally.
    QList<ScoutingWorkspace::RallyCheck> setRallies;
    for (const auto& r : m_workspace.rallyChecks())
        if (r.setNumber == m_rally.setNumber)
            setRallies << r;
    // The identity tells the strip which of these rallies is the one on show.
    m_setStrip->setRallies(rallyCheckSetRallies(setRallies), m_rally.identity());
    m_checkedCount->setText(h.checkedCount);
    m_lineup->setTitle(m_workspace.lineupState(m_rally).fromState ? tr("Lineup…") : tr("Add Lineup…"));
    reportModal();
}
