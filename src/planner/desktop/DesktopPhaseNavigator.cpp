/*
 * Builds a side column with the selected block's phases above a bench of players, and turns
 * clicks, keys and menu choices into editor calls. Changes in the editor or the planner store come
 * back through refresh(), which runs rebuildPhases() and rebuildBench(). Both compare the present
 * state with what they showed last and build their widgets anew on a difference. Rows are
 * therefore short-lived, and what has to outlast them, such as the phase being renamed, its typed
 * name and the keyboard's place, is kept or restored by the navigator.
 */
#include "planner/desktop/DesktopPhaseNavigator.h"

#include "design/BCButton.h"
#include "design/BCRowMenuBinder.h"
#include "design/BCComponentKit.h"
#include "design/BCFocusRingSource.h"
#include "design/BCIcon.h"
#include "design/BrindleTokens.h"
#include "planner/desktop/DesktopBenchChip.h"
#include "planner/desktop/DesktopDiagramState.h"
#include "planner/desktop/DiagramWidgets.h"
#include "planner/desktop/DiagramPalette.h"
#include "planner/desktop/DiagramThumbnail.h"
#include "planner/store/TrainingPlannerStore.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace {

// Without a given weight, headlines are semi-bold and the other styles normal.
QLabel* navigatorLabel(const QString& text, BC::TextStyle style, bool secondary, QWidget* parent,
                       std::optional<QFont::Weight> weight = std::nullopt) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    const QFont::Weight shown =
        weight.value_or(style == BC::TextStyle::headline ? QFont::DemiBold : QFont::Normal);
    BCKit::followTextSize(label, [style, shown] { return BC::font(style, shown); });
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

// One phase: its number, drawing and name; clicks select, double clicks rename. It takes the
// keyboard: Up and Down go to the phase before or after and show it, Return shows its own, and
// the Menu key or Shift+F10 open its menu below it.
class DesktopPhaseNavigator::PhaseRow : public QWidget, public BCFocusRingSource {
public:
    PhaseRow(DesktopPhaseNavigator& navigator, QString phaseID, QWidget* parent)
        : QWidget(parent), m_navigator(navigator), m_id(std::move(phaseID)) {
        setFocusPolicy(Qt::StrongFocus);
        // The callback takes m_id, since phaseID was moved from above, and holds its own copy of
        // it. A menu that fillRowMenu() refuses has to be deleted here. The cast gives both
        // returns the same type, which the deduction of the lambda's return type needs.
        BCRowMenuBinder::install(this, [navigator = &m_navigator, id = m_id](QWidget* parent) {
            auto* menu = new QMenu(parent);
            if (!navigator->fillRowMenu(*menu, id)) {
                delete menu;
                return static_cast<QMenu*>(nullptr);
            }
            return menu;
        });
    }
    const QString& phaseID() const { return m_id; }

protected:
    bool event(QEvent* event) override {
        BCShadowPainter::follow(this, event);
        return QWidget::event(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A release outside the row gives the click up. Selecting may rebuild the list and replace
        // this very row, so nothing of the row is used after the call.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_navigator.m_state.editor().selectPhase(m_id);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && m_navigator.m_state.editor().planner().canEdit())
            m_navigator.startRenaming(m_id);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Qt sets the keypad flag for Enter on the number pad and, on macOS, for the arrow keys,
        // so it is masked out before the tests for a key without modifiers.
        const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::NoModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
            m_navigator.stepPhase(m_id, event->key() == Qt::Key_Up ? -1 : 1);
            return;
        }
        if (modifiers == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            m_navigator.m_state.editor().selectPhase(m_id);
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    DesktopPhaseNavigator& m_navigator;
    const QString m_id;
};

// Sets up the lasting frame of the column; later rebuilds fill the m_phases and m_chips layouts
// inside it. refresh() has to come last, as it uses the labels, layouts and scroll area made here.
DesktopPhaseNavigator::DesktopPhaseNavigator(DesktopDiagramState& state, BenchHandler beginBenchDrag,
                                             BenchHandler endBenchDrag, QWidget* parent)
    : QWidget(parent), m_state(state), m_beginBenchDrag(std::move(beginBenchDrag)),
      m_endBenchDrag(std::move(endBenchDrag)) {
    setObjectName(QStringLiteral("diagramNavigator"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(14, 12, 14, 6);
    header->addWidget(navigatorLabel(QStringLiteral("Phases"), BC::TextStyle::headline, false, this));
    header->addStretch(1);
    m_summary = navigatorLabel(QString(), BC::TextStyle::caption, true, this);
    m_summary->setObjectName(QStringLiteral("diagramNavigatorSummary"));
    header->addWidget(m_summary);
    column->addLayout(header);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A column that scrolls up and down only: its drawings take the width left beside the bar.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Watched for resizes, since the width of the thumbnails follows that of the scroll area.
    scroll->installEventFilter(this);
    m_phaseScroll = scroll;
    auto* list = new QWidget(scroll);
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(12, 0, 12, 10);
    listColumn->setSpacing(4);
    m_phases = new QVBoxLayout;
    m_phases->setSpacing(4);
    listColumn->addLayout(m_phases);
    m_duplicate = new BCButton(QStringLiteral("Duplicate Phase"), QStringLiteral("plus.square.on.square"),
                               BCButton::Variant::ghost, BCButton::Size::small, false, false, {}, list);
    m_duplicate->setObjectName(QStringLiteral("diagramDuplicatePhase"));
    m_duplicate->setToolTip(QStringLiteral("Duplicate phase (") +
                            QKeySequence(Qt::CTRL | Qt::Key_D).toString(QKeySequence::NativeText) + QLatin1Char(')'));
    connect(m_duplicate, &BCButton::clicked, this, [this] { m_state.editor().duplicatePhase(std::nullopt); });
    listColumn->addSpacing(6);
    listColumn->addWidget(m_duplicate, 0, Qt::AlignLeft);
    listColumn->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    auto* bench = new QWidget(this);
    bench->setObjectName(QStringLiteral("diagramBench"));
    auto* benchColumn = new QVBoxLayout(bench);
    benchColumn->setContentsMargins(14, 14, 14, 14);
    benchColumn->setSpacing(4);
    auto* benchHeader = new QHBoxLayout;
    benchHeader->setContentsMargins(0, 0, 0, 2);
    benchHeader->addWidget(navigatorLabel(QStringLiteral("Bench"), BC::TextStyle::headline, false, bench));
    benchHeader->addStretch(1);
    m_benchCount = navigatorLabel(QString(), BC::TextStyle::caption, true, bench);
    m_benchCount->setObjectName(QStringLiteral("diagramBenchCount"));
    benchHeader->addWidget(m_benchCount);
    benchColumn->addLayout(benchHeader);
    m_benchEmpty = navigatorLabel(QString(), BC::TextStyle::caption, true, bench);
    m_benchEmpty->setObjectName(QStringLiteral("diagramBenchEmpty"));
    m_benchEmpty->setWordWrap(true);
    benchColumn->addWidget(m_benchEmpty);
    auto* chipScroll = new QScrollArea(bench);
    chipScroll->setWidgetResizable(true);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setMaximumHeight(260);
    auto* chips = new QWidget(chipScroll);
    m_chips = new QVBoxLayout(chips);
    m_chips->setContentsMargins(0, 0, 0, 0);
    m_chips->setSpacing(2);
    chipScroll->setWidget(chips);
    benchColumn->addWidget(chipScroll);
    benchColumn->addWidget(
        navigatorLabel(QStringLiteral("Drag a player onto the court."), BC::TextStyle::caption, true, bench));
    column->addWidget(bench);

    connect(&m_state.editor(), &DiagramEditor::changed, this, &DesktopPhaseNavigator::refresh);
    connect(&m_state.editor().planner(), &TrainingPlannerStore::changed, this, &DesktopPhaseNavigator::refresh);
    refresh();
}

// Seconds with one decimal in the default locale's number format: 1400 becomes "1.4 s", or "1,4 s"
// where the comma is the decimal sign.
QString DesktopPhaseNavigator::durationText(qint64 milliseconds) {
    return QLocale().toString(double(milliseconds) / 1000.0, 'f', 1) + QStringLiteral(" s");
}

// Joins the phase count with the last phase's start time, which serves as the total duration. The
// starts are in seconds and are turned into whole milliseconds: 0, 1.2 and 2.0 give 2000, shown as
// 3 phases and 2.0 s. Without a block both numbers are zero.
QString DesktopPhaseNavigator::summary() const {
    const auto block = m_state.editor().planner().selectedBlock();
    qsizetype phases = 0;
    qint64 total = 0;
    if (block) {
        phases = block->drillContent.phases.size();
        const auto starts = DiagramPlayback::phaseStartTimes(block->drillContent);
        if (!starts.isEmpty())
            total = qRound64(starts.last() * 1000.0);
    }
    return QString::number(phases) + QStringLiteral(" \u00B7 ") + durationText(total);
}

void DesktopPhaseNavigator::refresh() {
    m_summary->setText(summary());
    m_duplicate->setEnabled(m_state.editor().planner().canEdit());
    rebuildPhases();
    rebuildBench();
}

void DesktopPhaseNavigator::rebuildPhases() {
    const DiagramEditor& editor = m_state.editor();
    const TrainingPlannerStore& planner = editor.planner();
    const auto block = planner.selectedBlock();
    QList<DrillContent::Phase> phases;
    DrillContent::Court court;
    QList<TrainingBlock::Assignment> assignments;
    if (block) {
        phases = block->drillContent.phases;
        court = block->drillContent.court;
        assignments = block->playerAssignments;
    }
    const int thumbnailWidth = this->thumbnailWidth();
    const auto current = planner.selectedPhaseID();
    // The key gathers what the rows show beyond the phase and assignment lists compared below:
    // selection, rename, edit right, court mode, width and the editor's durations. Anything else
    // the rows come to depend on must be added to the comparison, or they will keep showing the
    // old state.
    QString key = current.value_or(QString()) + QLatin1Char('\n') + m_renamingID.value_or(QString()) +
                  (planner.canEdit() ? u'e' : u'r') + court.mode + QString::number(thumbnailWidth);
    for (const auto& phase : phases)
        key += QLatin1Char('\n') + QString::number(editor.transitionMs(phase.id));
    if (key == m_phasesKey && phases == m_seenPhases && assignments == m_seenAssignments)
        return;
    m_phasesKey = key;
    m_seenPhases = phases;
    m_seenAssignments = assignments;
    // The field goes away with its row, so the pointer is dropped before the rows are discarded;
    // otherwise the event filter and commitRename() could reach a dead widget.
    m_nameField = nullptr;
    // The keyboard stays on the phase it was on, in its row as built anew.
    std::optional<QString> focused;
    // Has to be read before the rows are discarded. isAncestorOf() leaves out a row of another
    // navigator. Focus in the name field doesn't match the cast and is dealt with by the rename
    // methods.
    if (auto* row = dynamic_cast<PhaseRow*>(QApplication::focusWidget()); row && isAncestorOf(row))
        focused = row->phaseID();
    diagramwidgets::discardItems(m_phases);

    const QColor accent = DiagramPalette::accent.resolve(BCColorScheme::light);
    for (qsizetype i = 0; i < phases.size(); ++i) {
        const DrillContent::Phase& phase = phases[i];
        const int position = int(i) + 1;
        // A label with the time of the move goes before each phase but the first. Three phases
        // thus make five items in m_phases, and a layout index is not a phase index.
        if (i > 0) {
            const QString duration = durationText(editor.transitionMs(phase.id));
            auto* transition = navigatorLabel(duration, BC::TextStyle::caption2, true, nullptr);
            transition->setAlignment(Qt::AlignHCenter);
            transition->setAccessibleName(QStringLiteral("Moves in ") + duration);
            m_phases->addWidget(transition);
        }
        const bool selected = current == phase.id;
        auto* row = new PhaseRow(*this, phase.id, nullptr);
        row->setObjectName(QStringLiteral("planner-phase-") + QString::number(position));
        if (selected) {
            // The chosen phase shows in the list (an undo may choose one far down it).
            QPointer<QWidget> shown(row);
            // Queued because a row just created has no final place until the layout has run.
            // Another rebuild may have removed it by then, in which case the QPointer is null.
            QMetaObject::invokeMethod(
                this,
                [this, shown] {
                    if (shown && m_phaseScroll)
                        m_phaseScroll->ensureWidgetVisible(shown, 0, 8);
                },
                Qt::QueuedConnection);
        }
        row->setAccessibleName(QString::number(position) + QStringLiteral("  ") + phase.label.value_or(QString()));
        row->setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* number =
            navigatorLabel(QString::number(position), BC::TextStyle::caption, !selected, row, QFont::DemiBold);
        number->setFixedWidth(14);
        number->setAlignment(Qt::AlignRight | Qt::AlignTop);
        if (selected) {
            QPalette colours = number->palette();
            colours.setColor(QPalette::WindowText, accent);
            number->setPalette(colours);
        }
        line->addWidget(number, 0, Qt::AlignTop);
        auto* body = new QVBoxLayout;
        body->setSpacing(4);
        auto* thumbnail = new DiagramThumbnail(phase, court, assignments, row);
        // The height follows from the width: 160 wide gives 160 high on a half court and 100 on a
        // full one.
        const double ratio = editor.isHalfCourt() ? 1.0 : 1.6;
        thumbnail->setFixedSize(thumbnailWidth, int(thumbnailWidth / ratio));
        auto* frame = new QFrame(row);
        frame->setObjectName(QStringLiteral("diagramPhaseThumbnailFrame"));
        frame->setFixedSize(thumbnail->size());
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        frame->setStyleSheet(selected ? QStringLiteral("QFrame{border:2.5px solid %1;border-radius:6px;}").arg(accent.name())
                                      : QString());
        auto* stack = new QWidget(row);
        stack->setFixedSize(thumbnail->size());
        // Clicks on the drawing pass through the stack and reach the row, which handles them.
        stack->setAttribute(Qt::WA_TransparentForMouseEvents);
        thumbnail->setParent(stack);
        // Put into the stack after the thumbnail, so that the selection border lies on top of the
        // drawing.
        frame->setParent(stack);
        body->addWidget(stack);
        if (m_renamingID == phase.id) {
            m_nameField = new QLineEdit(row);
            m_nameField->setObjectName(QStringLiteral("phaseNameEditor"));
            m_nameField->setPlaceholderText(QStringLiteral("Phase name"));
            m_nameField->setText(m_name);
            // Each edit is kept in m_name, so that a rebuild during the rename fills the new field
            // with the text typed so far.
            connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString& text) { m_name = text; });
            // editingFinished comes with Return and also when the field loses the focus, so a
            // click elsewhere saves the name too.
            connect(m_nameField, &QLineEdit::editingFinished, this, &DesktopPhaseNavigator::commitRename);
            m_nameField->installEventFilter(this);
            body->addWidget(m_nameField);
        } else {
            auto* name = navigatorLabel(phase.label.value_or(QStringLiteral("Phase ") + QString::number(position)),
                                        BC::TextStyle::callout, false, row);
            name->setAttribute(Qt::WA_TransparentForMouseEvents);
            body->addWidget(name);
        }
        line->addLayout(body, 1);
        m_phases->addWidget(row);
    }
    if (m_nameField)
        m_nameField->setFocus(Qt::OtherFocusReason);
    else if (focused)
        focusPhase(*focused);
}

DesktopPhaseNavigator::PhaseRow* DesktopPhaseNavigator::phaseRow(const QString& phaseID) const {
    // The layout also holds the duration labels between the rows, which the cast skips.
    for (int i = 0; i < m_phases->count(); ++i)
        if (auto* row = dynamic_cast<PhaseRow*>(m_phases->itemAt(i)->widget()); row && row->phaseID() == phaseID)
            return row;
    return nullptr;
}

void DesktopPhaseNavigator::focusPhase(const QString& phaseID) {
    // A phase gone meanwhile (deleted) leaves the keyboard on the phase shown.
    PhaseRow* row = phaseRow(phaseID);
    if (!row)
        if (const auto current = m_state.editor().planner().selectedPhaseID())
            row = phaseRow(*current);
    if (!row)
        return;
    // A row just built is shown when its layout comes to it, and a hidden widget takes no focus.
    if (isVisible())
        row->show();
    row->setFocus(Qt::OtherFocusReason);
}

// Steps from the given phase and not from the selected one, since the row with the keyboard may be
// another. There is no wrapping: Up on the first phase gives index -1, and nothing happens.
void DesktopPhaseNavigator::stepPhase(const QString& fromPhaseID, int step) {
    const auto block = m_state.editor().planner().selectedBlock();
    if (!block)
        return;
    const auto& phases = block->drillContent.phases;
    for (qsizetype i = 0; i < phases.size(); ++i) {
        if (phases[i].id != fromPhaseID)
            continue;
        const qsizetype next = i + step;
        if (next < 0 || next >= phases.size())
            return;
        // Selecting may rebuild the rows, so the id is copied first and focusPhase() looks the row
        // up afterwards.
        const QString id = phases[next].id;
        m_state.editor().selectPhase(id);
        focusPhase(id);
        return;
    }
}

int DesktopPhaseNavigator::thumbnailWidth() const {
    // The row: 12 points of padding on each side, the number (14) and its spacing (8), and
    // room kept for the vertical bar whether or not it shows, so that its coming never
    // changes the drawings' size.
    const int bar = m_phaseScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_phaseScroll);
    const int room = m_phaseScroll->width() - bar - 24 - 14 - 8;
    // With a bar of 14 pixels, a scroll area 200 wide leaves 140, while one 240 wide leaves 180,
    // which is cut to 176. A very narrow column still gets drawings 60 wide.
    return std::clamp(room, 60, 176);
}

bool DesktopPhaseNavigator::eventFilter(QObject* watched, QEvent* event) {
    // The scroll area already has its new size when this event comes. The thumbnail width is part
    // of the key, so a change in height alone builds nothing anew.
    if (watched == m_phaseScroll && event->type() == QEvent::Resize)
        rebuildPhases();
    // Escape in the name field gives the rename up: the field's, whatever the window binds
    // Escape to.
    if (watched == m_nameField && m_nameField && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            event->accept();
            // One press can bring both events. Accepting ShortcutOverride makes Qt deliver the key
            // as an ordinary KeyPress instead of triggering a shortcut, and the rename is
            // cancelled on that second event.
            if (event->type() == QEvent::KeyPress)
                cancelRename();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DesktopPhaseNavigator::rebuildBench() {
    const TrainingPlannerStore& planner = m_state.editor().planner();
    const auto bench = planner.benchParticipants();
    m_benchCount->setText(QString::number(bench.size()));
    m_benchEmpty->setVisible(bench.isEmpty());
    m_benchEmpty->setText(planner.participants().isEmpty()
                              ? QStringLiteral("No Going attendees yet.")
                              : QStringLiteral("Everyone is on court. Right-click a player to send them back."));
    // The edit right belongs in the key because a chip is enabled or disabled when it is made. The
    // count and the empty text above are set on each call, whether or not the chips are rebuilt.
    QString key = planner.canEdit() ? QStringLiteral("e") : QStringLiteral("r");
    if (key == m_benchKey && bench == m_seenBench)
        return;
    m_benchKey = key;
    m_seenBench = bench;
    diagramwidgets::discardItems(m_chips);
    for (const auto& player : bench) {
        // Copied for the lambdas, which are called long after the loop's reference has ended. The
        // drag handlers passed to the constructor may be empty, hence the tests before they are
        // called.
        const QString id = player.id;
        auto* chip = new DesktopBenchChip(
            player, false, [this, id] { place(id); },
            [this, id](QPointF at) {
                if (m_beginBenchDrag)
                    m_beginBenchDrag(id, at);
            },
            [this, id](QPointF at) {
                if (m_endBenchDrag)
                    m_endBenchDrag(id, at);
            },
            nullptr);
        chip->setContentsMargins(0, 2, 0, 2);
        chip->setEnabled(planner.canEdit());
        m_chips->addWidget(chip);
    }
}

void DesktopPhaseNavigator::place(const QString& participantID) {
    // A click on a bench chip: the next free spot, the new marker alone selected.
    if (m_state.editor().placePlayer(participantID, {}, true))
        m_state.placedFromBench();
}

// Callers check canEdit() first. m_name starts as the present label, or blank if the phase has
// none. The new m_renamingID changes the key, so rebuildPhases() puts the field in place of the
// row's name.
void DesktopPhaseNavigator::startRenaming(const QString& phaseID) {
    const auto block = m_state.editor().planner().selectedBlock();
    if (!block)
        return;
    m_name.clear();
    for (const auto& phase : block->drillContent.phases)
        if (phase.id == phaseID)
            m_name = phase.label.value_or(QString());
    m_renamingID = phaseID;
    rebuildPhases();
}

// Saves the typed name once. The id is cleared before anything else, so a second editingFinished,
// such as one from the field losing focus as it is removed, returns at the top. It also lets a
// refresh during renamePhase() build the row without the field.
void DesktopPhaseNavigator::commitRename() {
    if (!m_renamingID)
        return;
    const QString id = *m_renamingID;
    m_renamingID.reset();
    // Return in the field leaves the keyboard on the renamed phase's row; a click elsewhere
    // took it already.
    const bool hadKeyboard = m_nameField && m_nameField->hasFocus();
    if (m_nameField)
        m_name = m_nameField->text();
    m_state.editor().renamePhase(id, m_name.trimmed());
    // The field has to go even if the editor reports no change, as it might for an equal name. If
    // the list was rebuilt during the rename, the key matches and this call returns early.
    rebuildPhases();
    if (hadKeyboard)
        focusPhase(id);
}

// Ends the rename as commitRename() does but leaves the editor alone, so the phase keeps its label
// and the typed text is dropped.
void DesktopPhaseNavigator::cancelRename() {
    if (!m_renamingID)
        return;
    const QString id = *m_renamingID;
    m_renamingID.reset();
    const bool hadKeyboard = m_nameField && m_nameField->hasFocus();
    m_name.clear();
    rebuildPhases();
    if (hadKeyboard)
        focusPhase(id);
}

// Fills the menu for one phase, or returns false and adds nothing when the plan can't be edited.
// The actions carry the phase's id and not its index, so they still mean the same phase if the
// order changes while the menu is open.
bool DesktopPhaseNavigator::fillRowMenu(QMenu& menu, const QString& phaseID) {
    DiagramEditor& editor = m_state.editor();
    if (!editor.planner().canEdit())
        return false;
    const auto block = editor.planner().selectedBlock();
    QList<DrillContent::Phase> phases;
    if (block)
        phases = block->drillContent.phases;
    // Stays -1 if the phase is not found, which disables both moves. Of three phases, the one at
    // index 2 can move earlier but not later.
    qsizetype index = -1;
    for (qsizetype i = 0; i < phases.size(); ++i)
        if (phases[i].id == phaseID)
            index = i;
    menu.addAction(QStringLiteral("Rename\u2026"), this, [this, phaseID] { startRenaming(phaseID); });
    menu.addAction(QStringLiteral("Duplicate"), &editor, [&editor, phaseID] { editor.duplicatePhase(phaseID); });
    QAction* earlier =
        menu.addAction(QStringLiteral("Move Earlier"), &editor, [&editor, phaseID] { editor.movePhase(phaseID, -1); });
    earlier->setEnabled(index > 0);
    QAction* later =
        menu.addAction(QStringLiteral("Move Later"), &editor, [&editor, phaseID] { editor.movePhase(phaseID, 1); });
    later->setEnabled(index >= 0 && index < phases.size() - 1);
    menu.addSeparator();
    QAction* remove =
        menu.addAction(QStringLiteral("Delete Phase"), &editor, [&editor, phaseID] { editor.deletePhase(phaseID); });
    // Disabled for the last remaining phase, so this menu can't leave a block without phases.
    remove->setEnabled(phases.size() >= 2);
    return true;
}
