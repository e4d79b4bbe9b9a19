// The inspector's Phase tab (name, transition, order, contents) and Drill tab (title,
// length, court, editing options).
#include "design/BCButton.h"
#include "design/BCIcon.h"
#include "design/BCCheckBox.h"
#include "planner/desktop/DiagramPalette.h"
#include "base/Counted.h"
#include "design/BCSegmentedControl.h"
#include "planner/desktop/DesktopDiagramInspector.h"
#include "design/BCCharacterLimit.h"
#include "design/BCTextField.h"
#include "design/BCFormLayout.h"
#include "planner/desktop/DesktopDiagramState.h"
#include "planner/store/TrainingPlannerStore.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Callers add their rows by casting the box's layout to QVBoxLayout, so the layout made here must
// stay of that type. The box has no parent until the column takes it in.
QGroupBox* inspectorTabSection(const QString& title, QVBoxLayout* column) {
    auto* box = new QGroupBox(title);
    box->setFlat(true);
    new QVBoxLayout(box);
    column->addWidget(box);
    return box;
}

// Plain text format shows names that contain markup characters literally instead of reading them
// as rich text.
QLabel* inspectorTabText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Reads the phase's place and the number of phases once, while building. Those are part of the
// layout key, so reordering, adding or deleting phases builds this tab anew. Name, transition and
// counts change without a rebuild and are read again by refreshers. With no block or no phase
// selected the tab stays empty.
void DesktopDiagramInspector::buildPhaseTab(QVBoxLayout* column) {
    DiagramEditor& editor = m_state.editor();
    TrainingPlannerStore& planner = editor.planner();
    const auto block = planner.selectedBlock();
    const auto phase = planner.selectedPhase();
    if (!block || !phase)
        return;
    const auto& phases = block->drillContent.phases;
    // Stays -1 when the selected phase is not among the selected block's phases; the tab then
    // builds nothing, since both its title and its buttons depend on the place.
    qsizetype index = -1;
    for (qsizetype i = 0; i < phases.size(); ++i)
        if (phases[i].id == phase->id)
            index = i;
    if (index < 0)
        return;
    // Copied because the handlers below outlive this call, while the block and phase are locals.
    // Handlers look the phase up by this id each time they run.
    const QString id = phase->id;
    const qsizetype count = phases.size();

    auto* section = inspectorTabSection(QStringLiteral("Phase ") + QString::number(index + 1), column);
    auto* rows = new BCFormLayout;
    rows->addRow(QStringLiteral("Name"), liveField(
                                             QStringLiteral("diagramPhaseName"),
                                             [&planner, id]() -> QString {
                                                 // Gives an empty text once another phase is
                                                 // selected, so this field cannot pick up that
                                                 // phase's name before the form is rebuilt.
                                                 const auto current = planner.selectedPhase();
                                                 return current && current->id == id ? current->label.value_or(QString())
                                                                                     : QString();
                                             },
                                             [&editor, id](const QString& text) { editor.renamePhase(id, text.trimmed()); },
                                             DiagramEditing::kLongestPhaseName,
                                             [](const QString& text) {
                                                 // Must give the same text as the one that ends up
                                                 // stored, because liveField uses it to tell a
                                                 // pending edit from an outside change. "  Serve "
                                                 // gives "Serve", and a field of blanks gives
                                                 // "Phase".
                                                 const QString kept = text.trimmed();
                                                 return kept.isEmpty() ? QStringLiteral("Phase") : kept;
                                             },
                                             section));
    // A transition leads into a phase from the one before, so the first phase has a sentence here
    // instead of a field.
    if (index == 0) {
        rows->addRow(inspectorTabText(QStringLiteral("First phase: the starting position."), section));
    } else {
        auto* transitionRow = new QWidget(section);
        auto* line = new QHBoxLayout(transitionRow);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        auto* seconds = new QLineEdit(transitionRow);
        seconds->setObjectName(QStringLiteral("diagramPhaseTransition"));
        seconds->setAccessibleName(QStringLiteral("Seconds"));
        seconds->setFixedWidth(60);
        seconds->setAlignment(Qt::AlignRight);
        BCCharacterLimit::markNumber(seconds);
        auto* reason = new BCFieldMessage(std::nullopt, std::nullopt, section);
        reason->setObjectName(QStringLiteral("diagramPhaseTransitionReason"));
        // Reads the stored transition at each call, so the start text, the refresher and the end
        // of an edit all show it in the same form.
        const auto shown = [&editor, id] { return transitionText(editor.transitionMs(id)); };
        seconds->setText(shown());
        // From the first key until a value is taken the field shows what was typed; otherwise
        // it shows the stored value, also after an undo or another person's change.
        const auto typing = std::make_shared<bool>(false);
        // Seconds it cannot keep as typed are said beside it before they are stored.
        connect(seconds, &QLineEdit::textEdited, this, [seconds, reason, typing] {
            *typing = true;
            // The note about rounding and the refusal exclude each other: transitionKept gives
            // nothing for a text that transitionRefusal turns down.
            reason->setMessages(transitionKept(seconds->text()), std::nullopt, transitionRefusal(seconds->text()));
        });
        // QLineEdit also sends editingFinished when the field is left untouched, so the typing
        // flag decides whether there is anything to store.
        connect(seconds, &QLineEdit::editingFinished, this, [&editor, id, seconds, shown, reason, typing] {
            if (!*typing)
                return;
            // A refused text stays as typed, with its reason, and changes nothing.
            const std::optional<QString> refusal = transitionRefusal(seconds->text());
            // Returns with the typing flag still set, which is what keeps the refresher from
            // replacing the refused text.
            if (refusal)
                return;
            // The message and the flag are cleared before the value is written, so a refresh set
            // off by the write may already put the stored value into the field.
            reason->setMessages(std::nullopt, std::nullopt);
            *typing = false;
            if (const auto ms = transitionMilliseconds(seconds->text()))
                editor.setTransition(*ms, id);
            // Needed even when the value did not change: a typed "1,20" is then still rewritten in
            // the form the stored value is shown in.
            seconds->setText(shown());
        });
        // Covers changes from elsewhere, such as an undo. The comparison avoids a needless
        // setText, which would move the cursor to the end.
        m_refreshers.append([seconds, shown, typing] {
            if (!*typing && seconds->text() != shown())
                seconds->setText(shown());
        });
        line->addWidget(seconds);
        line->addWidget(inspectorTabText(QStringLiteral("s"), transitionRow));
        // The zero-based index of this phase is the one-based number of the phase before it: the
        // third phase has index 2 and reads "From phase 2".
        rows->addRow(QStringLiteral("From phase ") + QString::number(index), transitionRow);
        rows->addRow(QString(), reason);
    }
    static_cast<QVBoxLayout*>(section->layout())->addLayout(rows);

    auto* order = inspectorTabSection(QString(), column);
    // The object name is made from the title, so changing a button's title also changes the name
    // it is found by, for example "diagramInspector-Move Up".
    const auto button = [order](const QString& title, const QString& symbol,
                                BCButton::Variant variant = BCButton::Variant::secondary) {
        auto* b = new BCButton(title, symbol, variant, BCButton::Size::small, false, false, {}, order);
        b->setObjectName(QStringLiteral("diagramInspector-") + title);
        order->layout()->addWidget(b);
        return b;
    };
    connect(button(QStringLiteral("Duplicate"), QStringLiteral("plus.square.on.square")), &BCButton::clicked, this,
            [&editor] { editor.duplicatePhase(std::nullopt); });
    auto* up = button(QStringLiteral("Move Up"), QStringLiteral("arrow.up"));
    // The enabled states are set once, from the place and count in the layout key. With three
    // phases, the last has index 2: Move Up is on, and Move Down is off because 2 + 1 is not below
    // 3.
    up->setEnabled(index > 0);
    connect(up, &BCButton::clicked, this, [&editor, id] { editor.movePhase(id, -1); });
    auto* down = button(QStringLiteral("Move Down"), QStringLiteral("arrow.down"));
    down->setEnabled(index + 1 < count);
    connect(down, &BCButton::clicked, this, [&editor, id] { editor.movePhase(id, 1); });
    auto* remove = button(QStringLiteral("Delete Phase"), QStringLiteral("trash"), BCButton::Variant::danger);
    // Deleting needs at least two phases, so that a drill keeps one.
    remove->setEnabled(count >= 2);
    connect(remove, &BCButton::clicked, this, [&editor, id] { editor.deletePhase(id); });

    auto* contents = inspectorTabSection(QStringLiteral("In this phase"), column);
    auto* counts = inspectorTabText(QString(), contents);
    counts->setObjectName(QStringLiteral("diagramPhaseCounts"));
    contents->layout()->addWidget(counts);
    // Counts what the court displays, read from the editor at each refresh rather than from the
    // phase captured above. With no phase displayed, arrows and drawings count as 0.
    m_refreshers.append([&editor, counts] {
        const auto shown = editor.displayedPhase();
        counts->setText(counted(editor.playersOnCourt(), QStringLiteral("player"), QStringLiteral("players")) + QStringLiteral(" \u00B7 ") +
                        counted(shown ? shown->movementPaths.size() : 0, QStringLiteral("arrow"), QStringLiteral("arrows")) + QStringLiteral(" \u00B7 ") +
                        counted(shown ? shown->inkStrokes.size() : 0, QStringLiteral("drawing"), QStringLiteral("drawings")));
    });
}

// The layout key holds just the block's id for this tab. Title, length, court size and the check
// boxes therefore all need refreshers, as a change to them does not rebuild the form.
void DesktopDiagramInspector::buildDrillTab(QVBoxLayout* column) {
    DiagramEditor& editor = m_state.editor();
    TrainingPlannerStore& planner = editor.planner();
    const auto block = planner.selectedBlock();
    if (!block)
        return;
    const QString id = block->id;
    // Gives the block only while it is still the selected one. Refreshers that get nothing leave
    // their widgets alone, and writes name the block by id, so neither can mix in another block.
    const auto current = [&planner, id]() -> std::optional<TrainingBlock> {
        const auto selected = planner.selectedBlock();
        if (selected && selected->id == id)
            return selected;
        return std::nullopt;
    };

    auto* drill = inspectorTabSection(QStringLiteral("Drill"), column);
    auto* rows = new QFormLayout;
    rows->addRow(QStringLiteral("Title"), liveField(
                                              QStringLiteral("diagramDrillTitle"),
                                              [current] {
                                                  const auto b = current();
                                                  return b ? b->title.value_or(QString()) : QString();
                                              },
                                              [&planner, id](const QString& text) { planner.setTitle(text.trimmed(), id); },
                                              DiagramEditing::kLongestDrillTitle,
                                              [](const QString& text) { return text.trimmed(); }, drill));
    auto* length = new QLabel(drill);
    length->setObjectName(QStringLiteral("diagramDrillLength"));
    rows->addRow(QStringLiteral("Length"), length);
    m_refreshers.append([current, length] {
        const auto b = current();
        if (!b)
            return;
        // The length shown is the start time of the last phase. Starts of 0, 1.5 and 3.2 seconds
        // read "3 phases · 3.2 s", and an empty list reads 0. The number follows the user's
        // locale, which is fine for a label that is not read back.
        const auto starts = DiagramPlayback::phaseStartTimes(b->drillContent);
        length->setText(counted(b->drillContent.phases.size(), QStringLiteral("phase"), QStringLiteral("phases")) + QStringLiteral(" \u00B7 ") +
                        QLocale().toString(starts.isEmpty() ? 0.0 : starts.last(), 'f', 1) + QStringLiteral(" s"));
    });
    static_cast<QVBoxLayout*>(drill->layout())->addLayout(rows);

    auto* court = inspectorTabSection(QStringLiteral("Court"), column);
    auto* size = new BCSegmentedControl(
        QStringLiteral("Court size"), QVariantList{QStringLiteral("FULL"), QStringLiteral("HALF")},
        block->drillContent.court.mode,
        [](const QVariant& v) { return v.toString() == u"HALF" ? QStringLiteral("Half court") : QStringLiteral("Full court"); },
        court);
    size->setObjectName(QStringLiteral("diagramCourtSize"));
    // The segment values are the stored mode strings themselves, so the choice goes to the planner
    // without translation.
    connect(size, &BCSegmentedControl::selectionChanged, this,
            [&planner, id](const QVariant& mode) { planner.setCourtMode(mode.toString(), id); });
    court->layout()->addWidget(size);
    auto* overlay = new BCCheckBox(QStringLiteral("Position overlay"), court);
    overlay->setObjectName(QStringLiteral("diagramPositionOverlay"));
    // Listens to clicked, not toggled: the refresher's setChecked sends toggled but not clicked,
    // so showing the stored value does not write it again.
    connect(overlay, &QCheckBox::clicked, this, [&planner, id](bool on) { planner.setShowPositionOverlay(on, id); });
    court->layout()->addWidget(overlay);
    m_refreshers.append([current, size, overlay] {
        const auto b = current();
        if (!b)
            return;
        // Keeps selectionChanged quiet while the stored size is shown, so a refresh cannot turn
        // into an edit of the court.
        const QSignalBlocker quiet(size);
        // A mode other than "HALF" selects "FULL", so one of the two segments is always chosen.
        size->setSelection(b->drillContent.court.mode == u"HALF" ? QStringLiteral("HALF") : QStringLiteral("FULL"));
        overlay->setChecked(b->drillContent.court.showPositionOverlay);
    });

    auto* editing = inspectorTabSection(QStringLiteral("Editing"), column);
    // Makes one check box from a reader and a writer. Both are copied into the connections and the
    // refresher, so they may capture only what lives as long as the form; a reference to a local
    // here would dangle.
    const auto toggle = [editing, this](const QString& title, std::function<bool()> read, std::function<void(bool)> write) {
        auto* box = new BCCheckBox(title, editing);
        connect(box, &QCheckBox::clicked, this, [write](bool on) { write(on); });
        m_refreshers.append([box, read] { box->setChecked(read()); });
        editing->layout()->addWidget(box);
    };
    toggle(QStringLiteral("Show previous phase"), [&editor] { return editor.showsGhosts(); },
           [&editor](bool on) { editor.setShowsGhosts(on); });
    toggle(QStringLiteral("Snap to positions 1\u20136"), [&editor] { return editor.snapping(); },
           [&editor](bool on) { editor.setSnapping(on); });
    // This option is kept in the diagram state, while the two above belong to the editor; the
    // inspector listens to both, so each box follows changes made elsewhere.
    toggle(QStringLiteral("Moves timeline"), [this] { return m_state.showsMoves(); },
           [this](bool on) { m_state.setShowsMoves(on); });
}
