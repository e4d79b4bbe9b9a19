/*
 * Builds the middle of the toolbar, two alternatives laid side by side of which refresh() shows
 * one: the tool picker or the phase row. Control runs in a loop: a click calls the diagram editor,
 * the editor, the planner store or the shared state signals a change, and refresh() copies their
 * values back into the widgets. The phase picker cannot change its segments in place here, so
 * rebuildPhases() replaces it when ids or titles differ. The fields m_phaseIDs and m_phaseTitles
 * exist for that comparison; tool and selected phase are read afresh each time.
 */
#include "planner/desktop/DiagramToolbarCenter.h"

#include "design/BCButton.h"
#include "design/BCSegmentedControl.h"
#include "planner/desktop/DesktopDiagramState.h"
#include "planner/store/TrainingPlannerStore.h"

#include <QHBoxLayout>
#include <QKeySequence>

namespace {

using Tool = DiagramEditor::Tool;

} // namespace

// A value outside the listed tools falls through the switch and gives an empty string.
QString DiagramToolbarCenter::toolLetter(Tool tool) {
    switch (tool) {
    case Tool::select:
        return QStringLiteral("V");
    case Tool::run:
        return QStringLiteral("R");
    case Tool::ball:
        return QStringLiteral("B");
    case Tool::draw:
        return QStringLiteral("D");
    case Tool::text:
        return QStringLiteral("T");
    case Tool::cone:
        return QStringLiteral("C");
    }
    return {};
}

QString DiagramToolbarCenter::toolSymbol(Tool tool) {
    switch (tool) {
    case Tool::select:
        return QStringLiteral("cursorarrow");
    case Tool::run:
        return QStringLiteral("arrow.up.right");
    case Tool::ball:
        return QStringLiteral("point.topleft.down.to.point.bottomright.curvepath");
    case Tool::draw:
        return QStringLiteral("pencil.tip");
    case Tool::text:
        return QStringLiteral("textformat");
    case Tool::cone:
        return QStringLiteral("cone.fill");
    }
    return {};
}

namespace {

// NativeText spells the keys as the platform does, so Qt::CTRL with the left bracket reads
// "Ctrl+[" on Windows and shows the Command sign on macOS.
QString keyText(const QKeySequence& key) { return key.toString(QKeySequence::NativeText); }

BCButton* iconButton(const QString& title, const QString& symbol, const QString& help, QWidget* parent) {
    auto* button = BCButton::iconOnly(symbol, title, BCButton::Variant::ghost, BCButton::Size::small, parent);
    button->setToolTip(help);
    return button;
}

} // namespace

// Position counts from 1, so position 2 with the label "Pass" gives "2 Pass"; an empty label
// leaves "2 " with its trailing space.
QString DiagramToolbarCenter::phaseTitle(int position, const QString& label) {
    return QString::number(position) + QLatin1Char(' ') + label;
}

DiagramToolbarCenter::DiagramToolbarCenter(DesktopDiagramState& state, QWidget* parent)
    : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("diagramToolbarCenter"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    QVariantList tools;
    for (const Tool tool : DiagramEditor::allTools())
        tools.append(int(tool));
    // Tools travel through the control as plain ints inside QVariants, which is why they are cast
    // on the way in, in the title function and in the selection handler.
    m_tools = new BCSegmentedControl(QStringLiteral("Tool"), tools, int(m_state.editor().tool()),
                                     [](const QVariant& v) { return DiagramEditor::title(Tool(v.toInt())); }, this);
    m_tools->setObjectName(QStringLiteral("diagramTools"));
    for (int i = 0; i < m_tools->segmentCount(); ++i) {
        // Segment i belongs to allTools()[i] because the options were appended in that same order;
        // filtering or sorting one list without the other would put tool tips on the wrong
        // segments.
        const Tool tool = DiagramEditor::allTools()[i];
        if (QAbstractButton* segment = m_tools->segment(i))
            segment->setToolTip(DiagramEditor::title(tool) + QStringLiteral(" (") + toolLetter(tool) + QLatin1Char(')'));
    }
    connect(m_tools, &BCSegmentedControl::selectionChanged, this,
            [this](const QVariant& v) { m_state.editor().setTool(Tool(v.toInt())); });
    // At its ideal size: a narrow window never cuts the tools' titles.
    m_tools->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(m_tools);

    m_phaseRow = new QWidget(this);
    m_phaseLayout = new QHBoxLayout(m_phaseRow);
    m_phaseLayout->setContentsMargins(0, 0, 0, 0);
    m_phaseLayout->setSpacing(6);
    m_previous = iconButton(QStringLiteral("Previous Phase"), QStringLiteral("chevron.left"),
                            QStringLiteral("Previous phase (") +
                                keyText(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)) + QLatin1Char(')'),
                            m_phaseRow);
    connect(m_previous, &QAbstractButton::clicked, this, [this] { m_state.editor().stepPhase(-1); });
    m_duplicate = iconButton(QStringLiteral("Duplicate Phase"), QStringLiteral("plus"),
                             QStringLiteral("Duplicate phase (") + keyText(QKeySequence(Qt::CTRL | Qt::Key_D)) +
                                 QLatin1Char(')'),
                             m_phaseRow);
    // No phase is named, so which one is copied is left to the editor.
    connect(m_duplicate, &QAbstractButton::clicked, this, [this] { m_state.editor().duplicatePhase(std::nullopt); });
    // These two take places 0 and 1 of the row; rebuildPhases() later inserts the picker at 1,
    // which pushes the duplicate button to the end.
    m_phaseLayout->addWidget(m_previous);
    m_phaseLayout->addWidget(m_duplicate);
    layout->addWidget(m_phaseRow);

    // Three sources feed refresh(): the state for the navigator, the editor for the tool, and the
    // planner for editing rights, block and phases.
    connect(&m_state, &DesktopDiagramState::changed, this, &DiagramToolbarCenter::refresh);
    connect(&m_state.editor(), &DiagramEditor::changed, this, &DiagramToolbarCenter::refresh);
    connect(&m_state.editor().planner(), &TrainingPlannerStore::changed, this, &DiagramToolbarCenter::refresh);
    // This first call also creates m_phases, so phasePicker() is not null once the constructor is
    // done.
    refresh();
}

void DiagramToolbarCenter::rebuildPhases(const QStringList& ids, const QStringList& titles) {
    // Without a picker the lists are not compared, so the first call builds one even when both are
    // empty. Titles count as well as ids, so renaming a phase rebuilds the picker while selecting
    // another does not.
    if (m_phases && ids == m_phaseIDs && titles == m_phaseTitles)
        return;
    m_phaseIDs = ids;
    m_phaseTitles = titles;
    if (m_phases) {
        // Possibly inside one of its own signals: it goes once control returns.
        m_phaseLayout->removeWidget(m_phases);
        m_phases->hide();
        // Until it is deleted the old picker could still signal; cut off from this object, it can
        // no longer select a phase.
        m_phases->disconnect(this);
        m_phases->deleteLater();
    }
    QVariantList options;
    for (const QString& id : ids)
        options.append(id);
    // The title function owns these copies, so it does not depend on the fields, which the next
    // rebuild overwrites. With ids a, b and titles "1 Serve", "2 Pass", the value b is found at
    // index 1 and gives "2 Pass"; an unknown id gives index -1 and so an empty text.
    const QStringList shown = titles;
    const QStringList keys = ids;
    m_phases = new BCSegmentedControl(
        QStringLiteral("Phase"), options, QString(),
        [keys, shown](const QVariant& v) { return shown.value(keys.indexOf(v.toString())); }, m_phaseRow);
    m_phases->setObjectName(QStringLiteral("diagramPhaseControl"));
    connect(m_phases, &BCSegmentedControl::selectionChanged, this,
            [this](const QVariant& v) { m_state.editor().selectPhase(v.toString()); });
    m_phaseLayout->insertWidget(1, m_phases);
}

void DiagramToolbarCenter::refresh() {
    const bool navigator = m_state.showsNavigator();
    const bool editable = m_state.editor().planner().canEdit();
    m_tools->setVisible(navigator);
    m_phaseRow->setVisible(!navigator);
    // Without editing rights the tools and the duplicate button are disabled, while the previous
    // button and the phase segments stay usable, since they move between phases.
    m_tools->setEnabled(editable);
    // Setting the selection just where it differs keeps a refresh caused by the picker's own click
    // from writing the same value back.
    if (m_tools->selection().toInt() != int(m_state.editor().tool()))
        m_tools->setSelection(int(m_state.editor().tool()));
    m_duplicate->setEnabled(editable);

    QStringList ids;
    QStringList titles;
    // With no block selected both lists stay empty, and the picker is rebuilt without segments.
    if (const auto block = m_state.editor().planner().selectedBlock()) {
        int position = 0;
        for (const auto& phase : block->drillContent.phases) {
            ids.append(phase.id);
            titles.append(phaseTitle(++position, phase.label.value_or(QString())));
        }
    }
    // This comes before the selection is set, because it may replace m_phases with a new picker
    // that starts with nothing selected.
    rebuildPhases(ids, titles);
    const QString selected = m_state.editor().planner().selectedPhaseID().value_or(QString());
    if (m_phases->selection().toString() != selected)
        m_phases->setSelection(selected);
}
