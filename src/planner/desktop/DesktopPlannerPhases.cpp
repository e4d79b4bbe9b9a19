/*
 * Shows the selected block's phases as a scrolling row of chips and puts a text field in place of
 * the chip whose phase is being renamed. A chip keeps no state that changes: it reports clicks,
 * keys and menu requests as signals, and the strip answers by changing the planner store. The
 * store's changed signal queues a refresh, which compares a text key of what is on show and
 * rebuilds the row when it differs. m_editingID tells whether a rename is open, and commitRename
 * clears it before writing to the store, so a second commit arriving later does nothing.
 */
#include "planner/desktop/DesktopPlannerPhases.h"

#include "design/BCRowMenuBinder.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "design/BrindleTokens.h"
#include "planner/desktop/DiagramWidgets.h"
#include "planner/store/TrainingPlannerStore.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Lengths of the strip measured at the normal text size grow with larger text.
double plannerPhasesGrowth() { return std::max(BC::typeScale(BCEnvironment::instance().typeSize()), 1.0); }

// The 12 is the 6 pixel inset that paintEvent takes off at the top and at the bottom. A font 15
// high gives 27 and so the floor of 28; one 20 high gives 32.
int plannerPhaseChipHeight(const QFont& font) { return std::max(28, QFontMetrics(font).height() + 12); }

} // namespace

// --- A chip --------------------------------------------------------------------------------------

PlannerPhaseChip::PlannerPhaseChip(QString phaseID, QString text, bool selected, QWidget* parent)
    : QAbstractButton(parent), m_phaseID(std::move(phaseID)), m_selected(selected) {
    setText(text);
    setObjectName(QStringLiteral("planner-phase-") + m_phaseID);
    setToolTip(QStringLiteral("Double-click to rename phase"));
    setAccessibleName(text);
    setFocusPolicy(Qt::StrongFocus);
    // The selection comes in through the constructor and stays fixed; a changed selection gets new
    // chips from rebuild, so the button's own checked state is not used.
    setCheckable(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The footnote's font and a width limit that grows with it, again at each text size.
    const auto fitTextSize = [this] {
        setFont(BC::Typography::footnote());
        setMaximumWidth(int(200 * plannerPhasesGrowth()));
    };
    fitTextSize();
    BCKit::onTypeSizeChanged(this, fitTextSize);
}

QSize PlannerPhaseChip::sizeHint() const {
    // The fractional advance rounded up: the title is elided against it.
    const int advance = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
    // The 20 is paintEvent's inset of 10 on each side. At the normal size an advance of 50 gives
    // 70 and is raised to 90, 121 gives 141, and 300 is cut to 200 and elided. The growth is at
    // least 1, so the upper bound stays above 90, as std::clamp requires.
    const int width = std::clamp(advance + 20, 90, int(200 * plannerPhasesGrowth()));
    return {width, plannerPhaseChipHeight(font())};
}

// A chip keeps its title whole: where the strip is too narrow for them all, it scrolls.
QSize PlannerPhaseChip::minimumSizeHint() const { return sizeHint(); }

void PlannerPhaseChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    QColor fill = m_selected ? BC::Desktop::Colors::tint.resolve() : BC::Desktop::Colors::text.resolve();
    fill.setAlphaF(m_selected ? 0.18 : 0.05);
    painter.fillPath(shape, fill);
    if (hasFocus()) {
        painter.setPen(QPen(BC::Desktop::Colors::tint.resolve(), 1));
        painter.drawPath(shape);
    }
    painter.setPen(BC::Desktop::Colors::text.resolve());
    const QRect inner = rect().adjusted(10, 6, -10, -6);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font()).elidedText(text(), Qt::ElideRight, inner.width()));
}

// A chip the focus reaches (Tab from outside the strip, which scrolls only the page) is
// scrolled into the strip with room for its ring: where the strip is narrower than its chips,
// it stood scrolled away, its ring unseen.
void PlannerPhaseChip::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* strip = qobject_cast<DesktopPlannerPhases*>(up)) {
            strip->ensureWidgetVisible(this, BC::focusRingReach + 1, 0);
            break;
        }
}

void PlannerPhaseChip::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base handler is left out on purpose: QWidget treats a double click as another press,
    // whose release would emit clicked a second time.
    event->accept();
    emit renameRequested();
}

void PlannerPhaseChip::keyPressEvent(QKeyEvent* event) {
    // Repeats of a held key are swallowed, so holding Space or Return acts once.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    // Space acts on the press. As the base class does not see this press, the button is not marked
    // down and the release adds no second click.
    if (event->key() == Qt::Key_Space) {
        event->accept();
        emit clicked();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit activated();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PlannerPhaseChip::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    emit contextMenuWanted(BCRowMenuBinder::place(event, this));
}

// --- The strip -----------------------------------------------------------------------------------

DesktopPlannerPhases::DesktopPlannerPhases(std::shared_ptr<TrainingPlannerStore> planner, QWidget* parent)
    : QScrollArea(parent), m_planner(std::move(planner)) {
    setObjectName(QStringLiteral("plannerPhases"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMinimumWidth(160);
    // 420 × 40 at the normal text size, growing with the text; the chips' height, room for
    // the scroll bar under them and for a focused chip's ring round them. Again at each text
    // size: the chips' new font alone was cut in the strip.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const auto fitTextSize = [this] {
        setMaximumWidth(int(420 * plannerPhasesGrowth()));
        setFixedHeight(std::max(40, plannerPhaseChipHeight(BC::Typography::footnote()) + 12 + 2 * (BC::focusRingReach + 1)));
    };
    fitTextSize();
    BCKit::onTypeSizeChanged(this, fitTextSize);
    m_row = new QWidget(this);
    m_chips = new QHBoxLayout(m_row);
    // Room inside the scrolling row for a focused chip's ring.
    const int ring = BC::focusRingReach + 1;
    m_chips->setContentsMargins(ring, ring, ring, ring);
    m_chips->setSpacing(4);
    m_chips->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWidget(m_row);
    // Taken over before the first refresh, so that refresh does not see a change of block.
    m_blockID = m_planner->selectedBlockID();
    connect(m_planner.get(), &TrainingPlannerStore::changed, this, &DesktopPlannerPhases::scheduleRefresh);
    // The key joins at least two entries with a line break, so it differs from the initial empty
    // m_key even for a block without phases, and this first call does build the row.
    refresh();
}

QString DesktopPlannerPhases::chipText(int index, const DrillContent::Phase& phase) {
    const QString label = phase.label && !phase.label->trimmed().isEmpty() ? *phase.label : QStringLiteral("Phase");
    return QString::number(index + 1) + QStringLiteral("  ") + label;
}

// Looks the block up by m_blockID, which refresh updates, and not by the store's current
// selection. Until a queued refresh has run, this still gives the phases of the block on show. No
// block, or one that is gone, gives an empty list.
QList<DrillContent::Phase> DesktopPlannerPhases::phases() const {
    if (!m_blockID)
        return {};
    for (const TrainingBlock& block : m_planner->blocks())
        if (block.id == *m_blockID)
            return block.drillContent.phases;
    return {};
}

// Gives null for an unknown phase and also for the one being renamed, as a line edit stands in its
// place.
PlannerPhaseChip* DesktopPlannerPhases::chip(const QString& phaseID) const {
    for (auto* chip : m_row->findChildren<PlannerPhaseChip*>(Qt::FindDirectChildrenOnly))
        if (chip->phaseID() == phaseID)
            return chip;
    return nullptr;
}

void DesktopPlannerPhases::select(const QString& phaseID) {
    // Committed before the selection moves, so a name typed for another phase is kept.
    commitRename();
    m_planner->setSelectedPhaseID(phaseID);
}

void DesktopPlannerPhases::activate(const QString& phaseID) {
    if (m_planner->canEdit())
        beginRename(phaseID);
    else
        m_planner->setSelectedPhaseID(phaseID);
}

void DesktopPlannerPhases::beginRename(const QString& phaseID) {
    if (!m_planner->canEdit())
        return;
    // An open rename must be finished before m_name is reused below, since both renames share that
    // one buffer.
    commitRename();
    m_planner->setSelectedPhaseID(phaseID);
    // An unnamed phase leaves this empty, so the field shows its placeholder and not the "Phase"
    // that the chip displays.
    m_name.clear();
    for (const DrillContent::Phase& phase : phases())
        if (phase.id == phaseID)
            m_name = phase.label.value_or(QString());
    m_editingID = phaseID;
    refresh();
}

void DesktopPlannerPhases::commitRename() {
    if (!m_editingID)
        return;
    // Copied because m_editingID is reset before the id is used for the update and for the focus.
    const QString id = *m_editingID;
    // Asked before refresh, which discards the field. When the focus has already moved elsewhere
    // this is false, and the keyboard stays where the user put it.
    const bool hadKeyboard = m_editor && m_editor->hasFocus();
    // textEdited reports typing but not text set by code, so the field itself is read as the last
    // word.
    if (m_editor)
        m_name = m_editor->text();
    m_editingID.reset();
    const QString name = m_name.trimmed();
    // A name of blanks alone closes the field and leaves the old label; "  Serve " is stored as
    // "Serve".
    if (!name.isEmpty()) {
        m_planner->updateSelectedBlock([id, name](TrainingBlock& block) {
            for (DrillContent::Phase& phase : block.drillContent.phases)
                if (phase.id == id)
                    phase.label = name;
        });
    }
    // Called directly so that the new chip exists when focusChip looks for it. A refresh queued by
    // the store's own signal then finds the same key and stops there.
    refresh();
    if (hadKeyboard)
        focusChip(id);
}

void DesktopPlannerPhases::cancelRename() {
    if (!m_editingID)
        return;
    const QString id = *m_editingID;
    const bool hadKeyboard = m_editor && m_editor->hasFocus();
    // With the id cleared, a commit still waiting from a lost focus returns at once and the typed
    // text does not reach the store.
    m_editingID.reset();
    refresh();
    if (hadKeyboard)
        focusChip(id);
}

void DesktopPlannerPhases::focusChip(const QString& phaseID) {
    PlannerPhaseChip* renamed = chip(phaseID);
    if (!renamed)
        return;
    // A chip just built is shown when its layout comes to it, and a hidden widget takes no focus.
    if (isVisible())
        renamed->show();
    renamed->setFocus(Qt::OtherFocusReason);
}

QMenu* DesktopPlannerPhases::contextMenuFor(const QString& phaseID) {
    auto* menu = new QMenu(this);
    // The menu deletes itself on closing, so a caller shows it with popup and must not keep the
    // pointer. One that is not shown lives as long as the strip, its parent.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* rename = menu->addAction(QStringLiteral("Rename phase"));
    rename->setObjectName(QStringLiteral("renamePhase"));
    rename->setEnabled(m_planner->canEdit());
    // beginRename checks canEdit again, as the plan may have stopped being editable while the menu
    // was open.
    connect(rename, &QAction::triggered, this, [this, phaseID] { beginRename(phaseID); });
    return menu;
}

bool DesktopPlannerPhases::eventFilter(QObject* watched, QEvent* event) {
    // Taking the field out of the row can itself move the focus; events that come during a rebuild
    // must not be read as the user leaving the field.
    if (watched == m_editor && !m_rebuilding) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            cancelRename();
            // Escape ends here, so it does not also reach a handler further up.
            return true;
        }
        if (event->type() == QEvent::FocusOut && m_editingID) {
            // The editor goes away with the commit: let the focus change finish first.
            QTimer::singleShot(0, this, [this] { commitRename(); });
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void DesktopPlannerPhases::scheduleRefresh() {
    // Several changes before the event loop runs again lead to one queued refresh.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

void DesktopPlannerPhases::refresh() {
    // Cleared before the work, so a change that arrives during it queues another pass.
    m_refreshQueued = false;
    if (m_planner->selectedBlockID() != m_blockID) {
        // Another block: fresh state, an open rename belongs to the old block.
        m_blockID = m_planner->selectedBlockID();
        m_editingID.reset();
        m_name.clear();
    }
    // A plan that stops being editable drops the open rename without storing it.
    if (m_editingID && !m_planner->canEdit())
        m_editingID.reset();
    // The selected phase, the renamed phase, then each phase's id and label in order. With a
    // selected, a named "Serve" and b unnamed, the lines are "a", an empty one, "a", tab, "Serve"
    // and "b", tab. m_name is left out, so typing does not rebuild the field under the cursor.
    QStringList key{m_planner->selectedPhaseID().value_or(QString()), m_editingID.value_or(QString())};
    for (const DrillContent::Phase& phase : phases())
        key << phase.id + QLatin1Char('\t') + phase.label.value_or(QString());
    const QString joined = key.join(QLatin1Char('\n'));
    if (joined == m_key)
        return;
    m_key = joined;
    rebuild();
}

void DesktopPlannerPhases::rebuild() {
    m_rebuilding = true;
    if (m_editor)
        m_editor->removeEventFilter(this);
    diagramwidgets::discardItems(m_chips);
    m_editor = nullptr;
    const QList<DrillContent::Phase> list = phases();
    const std::optional<QString> selected = m_planner->selectedPhaseID();
    for (int i = 0; i < list.size(); ++i) {
        const DrillContent::Phase& phase = list[i];
        const QString id = phase.id;
        if (m_editingID == id) {
            // Filled from m_name and not from the label, so a rebuild caused by another phase's
            // change keeps what has been typed so far.
            auto* editor = new QLineEdit(m_name, m_row);
            editor->setObjectName(QStringLiteral("phaseNameEditor"));
            editor->setPlaceholderText(QStringLiteral("Phase name"));
            editor->setMinimumWidth(90);
            editor->setMaximumWidth(200);
            editor->installEventFilter(this);
            connect(editor, &QLineEdit::textEdited, this, [this](const QString& text) { m_name = text; });
            connect(editor, &QLineEdit::returnPressed, this, [this] { commitRename(); });
            m_chips->addWidget(editor);
            m_editor = editor;
            // The focus is set once the event loop runs, and by then another rebuild may have
            // discarded this field.
            const QPointer<QLineEdit> guard(editor);
            QTimer::singleShot(0, this, [guard] {
                if (guard)
                    guard->setFocus();
            });
            continue;
        }
        auto* chip = new PlannerPhaseChip(id, chipText(i, phase), selected == id, m_row);
        chip->setAccessibleDescription(selected == id ? QStringLiteral("selected") : QString());
        connect(chip, &PlannerPhaseChip::clicked, this, [this, id] { select(id); });
        connect(chip, &PlannerPhaseChip::renameRequested, this, [this, id] { beginRename(id); });
        connect(chip, &PlannerPhaseChip::activated, this, [this, id] { activate(id); });
        connect(chip, &PlannerPhaseChip::contextMenuWanted, this,
                [this, id](const QPoint& global) { contextMenuFor(id)->popup(global); });
        m_chips->addWidget(chip);
    }
    m_chips->addStretch(1);
    m_rebuilding = false;
}
