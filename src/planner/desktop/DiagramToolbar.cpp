#include "planner/desktop/DiagramToolbar.h"
#include "base/DateFieldFormat.h"

#include "api/contracts/NonBlank.h"
#include "design/BCButton.h"
#include "design/BCIcon.h"
#include "design/BrindleTokens.h"
#include "planner/data/TrainingRun.h"
#include "planner/desktop/DesktopDiagramState.h"
#include "planner/desktop/DiagramToolbarCenter.h"
#include "planner/desktop/ElidedLine.h"
#include "planner/store/TrainingPlannerStore.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

QString toolbarKey(const QKeySequence& key) { return key.toString(QKeySequence::NativeText); }

// A tool: the kit's plain button showing its symbol, named by its title.
BCButton* toolbarButton(const QString& title, const QString& symbol, const QString& help, bool checkable,
                        QWidget* parent) {
    auto* button = BCButton::iconOnly(symbol, title, BCButton::Variant::ghost, BCButton::Size::small, parent);
    button->setToolTip(help);
    button->setCheckable(checkable);
    // Each tool is a Tab stop (Return and Space press it), beside its key in the Diagram menu.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// A tool that shows its title beside its symbol while the bar has room for it.
BCButton* titledToolbarButton(const QString& title, const QString& symbol, const QString& help, BCButton::Variant variant,
                              QWidget* parent) {
    auto* button = new BCButton(title, symbol, variant, BCButton::Size::small, false, false, {}, parent);
    button->setToolTip(help);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

DiagramToolbar::DiagramToolbar(DesktopDiagramState& state, Event event, std::function<void()> leave, QWidget* parent)
    : QWidget(parent), m_state(state), m_event(std::move(event)), m_leave(std::move(leave)) {
    setObjectName(QStringLiteral("diagramToolbar"));
    // The kit's buttons keep their own room above and below their bodies (their targets are
    // taller than what they draw): the bar adds none, so at the largest text its two rows
    // leave the court its room.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 0, 8, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    column->addLayout(row);
    m_row = row;
    // Where the tools or the phases go when the first row has no room for them.
    m_lower = new QHBoxLayout;
    m_lower->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_lower);

    m_navigator = toolbarButton(QStringLiteral("Navigator"), QStringLiteral("sidebar.leading"),
                                QStringLiteral("Show or hide the navigator (") +
                                    toolbarKey(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1)) + QLatin1Char(')'),
                                true, this);
    m_navigator->setObjectName(QStringLiteral("diagramToggleNavigator"));
    connect(m_navigator, &QAbstractButton::toggled, this, [this](bool on) {
        if (m_state.showsNavigator() != on)
            m_state.setShowsNavigator(on);
    });
    row->addWidget(m_navigator);

    // The training's name as the server wrote it (the kit's buttons draw no mnemonics).
    m_back = titledToolbarButton(m_event.title, QStringLiteral("chevron.left"), QStringLiteral("Back to the run sheet"),
                                 BCButton::Variant::ghost, this);
    m_back->setObjectName(QStringLiteral("plannerBackToRunSheet"));
    m_back->setAccessibleName(QStringLiteral("Run sheet"));
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        DiagramEditor& editor = m_state.editor();
        editor.stopPlayback();
        editor.cancelInteraction();
        if (m_leave)
            m_leave();
    });
    row->addWidget(m_back);

    auto* titles = new QWidget(this);
    titles->setObjectName(QStringLiteral("diagramBlockTitle"));
    auto* titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    // Close together: in two rows at the largest text, the lower row is as tall as these lines.
    titleColumn->setSpacing(0);
    m_title = new ElidedLine(QString(), 24, titles);
    m_title->setFont(BC::font(BC::TextStyle::headline, QFont::DemiBold));
    m_subtitle = new ElidedLine(QString(), 24, titles);
    m_subtitle->setFont(BC::font(BC::TextStyle::caption, QFont::Normal));
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    titleColumn->addWidget(m_title);
    titleColumn->addWidget(m_subtitle);
    row->addWidget(titles, 1);
    m_titles = titles;
    m_titlesIndex = row->indexOf(titles);

    row->addStretch(1);
    m_center = new DiagramToolbarCenter(m_state, this);
    row->addWidget(m_center);
    m_centerIndex = row->indexOf(m_center);
    row->addStretch(1);

    auto* save = new QWidget(this);
    save->setObjectName(QStringLiteral("diagramSaveStatus"));
    auto* saveRow = new QHBoxLayout(save);
    saveRow->setContentsMargins(0, 0, 0, 0);
    saveRow->setSpacing(4);
    m_saveIcon = new QLabel(save);
    m_saveStatus = new QLabel(save);
    m_saveStatus->setFont(BC::font(BC::TextStyle::footnote, QFont::Normal));
    m_saveStatus->setForegroundRole(QPalette::PlaceholderText);
    saveRow->addWidget(m_saveIcon);
    saveRow->addWidget(m_saveStatus);
    row->addWidget(save);

    m_ghosts = toolbarButton(QStringLiteral("Show Previous Phase"), QStringLiteral("circle.dashed"),
                             QStringLiteral("Show previous phase (") +
                                 toolbarKey(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G)) + QLatin1Char(')'),
                             true, this);
    connect(m_ghosts, &QAbstractButton::toggled, this, [this](bool on) {
        if (m_state.editor().showsGhosts() != on)
            m_state.editor().setShowsGhosts(on);
    });
    row->addWidget(m_ghosts);
    m_moves = toolbarButton(QStringLiteral("Moves Timeline"), QStringLiteral("timeline.selection"),
                            QStringLiteral("Moves timeline (") +
                                toolbarKey(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M)) + QLatin1Char(')'),
                            true, this);
    m_moves->setObjectName(QStringLiteral("diagramToggleMoves"));
    connect(m_moves, &QAbstractButton::toggled, this, [this](bool on) {
        if (m_state.showsMoves() != on)
            m_state.setShowsMoves(on);
    });
    row->addWidget(m_moves);

    m_undo = toolbarButton(QStringLiteral("Undo"), QStringLiteral("arrow.uturn.backward"),
                           QStringLiteral("Undo (") + toolbarKey(QKeySequence(QKeySequence::Undo)) + QLatin1Char(')'),
                           false, this);
    connect(m_undo, &QAbstractButton::clicked, this, [this] { m_state.undo(); });
    row->addWidget(m_undo);
    m_redo = toolbarButton(QStringLiteral("Redo"), QStringLiteral("arrow.uturn.forward"),
                           QStringLiteral("Redo (") + toolbarKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)) +
                               QLatin1Char(')'),
                           false, this);
    connect(m_redo, &QAbstractButton::clicked, this, [this] { m_state.redo(); });
    row->addWidget(m_redo);

    m_play = titledToolbarButton(QStringLiteral("Play"), QStringLiteral("play.fill"),
                                 QStringLiteral("Play the phases (") + toolbarKey(QKeySequence(Qt::Key_Space)) +
                                     QLatin1Char(')'),
                                 BCButton::Variant::secondary, this);
    m_play->setObjectName(QStringLiteral("plannerPlay"));
    connect(m_play, &QAbstractButton::clicked, this,
            [this] { m_state.editor().togglePlayback(QDateTime::currentDateTimeUtc()); });
    row->addWidget(m_play);

    m_inspector = toolbarButton(QStringLiteral("Inspector"), QStringLiteral("sidebar.trailing"),
                                QStringLiteral("Show or hide the inspector (") +
                                    toolbarKey(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_0)) + QLatin1Char(')'),
                                true, this);
    m_inspector->setObjectName(QStringLiteral("plannerToggleInspector"));
    connect(m_inspector, &QAbstractButton::toggled, this, [this](bool on) {
        if (m_state.showsInspector() != on)
            m_state.setShowsInspector(on);
    });
    row->addWidget(m_inspector);

    connect(&m_state, &DesktopDiagramState::changed, this, &DiagramToolbar::refresh);
    connect(&m_state.editor(), &DiagramEditor::changed, this, &DiagramToolbar::refresh);
    connect(&m_state.editor().planner(), &TrainingPlannerStore::changed, this, &DiagramToolbar::refresh);
    refresh();
    fitToWidth();
}

BCButton* DiagramToolbar::button(const QString& objectNameOrTitle) const {
    for (BCButton* button : {m_navigator, m_back, m_ghosts, m_moves, m_undo, m_redo, m_play, m_inspector})
        if (button->objectName() == objectNameOrTitle || button->accessibleName() == objectNameOrTitle)
            return button;
    return nullptr;
}

QString DiagramToolbar::titleLine() const {
    const auto block = m_state.editor().planner().selectedBlock();
    if (!block)
        return {};
    if (nonBlank(block->title))
        return *block->title;
    return QStringLiteral("Untitled block");
}

QString DiagramToolbar::subtitleLine() const {
    const TrainingPlannerStore& planner = m_state.editor().planner();
    const QList<TrainingBlock> blocks = planner.draft().current.blocks;
    qsizetype position = 1;
    if (const auto selected = planner.selectedBlockID())
        for (qsizetype i = 0; i < blocks.size(); ++i)
            if (blocks[i].id == *selected) {
                position = i + 1;
                break;
            }
    QStringList parts{QStringLiteral("Block ") + QString::number(position) + QStringLiteral(" of ") +
                      QString::number(blocks.size())};
    const auto schedule = TrainingSchedule::make(blocks, m_event.date, planner.categories());
    if (position - 1 < schedule.entries.size()) {
        const auto& entry = schedule.entries[position - 1];
        parts.append(shortTimeText(entry.start));
        if (entry.minutes > 0)
            parts.append(QString::number(entry.minutes) + QStringLiteral(" min"));
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

void DiagramToolbar::refresh() {
    DiagramEditor& editor = m_state.editor();
    const TrainingPlannerStore& planner = editor.planner();
    const QSignalBlocker blockers[] = {QSignalBlocker(m_navigator), QSignalBlocker(m_ghosts), QSignalBlocker(m_moves),
                                       QSignalBlocker(m_inspector)};
    m_navigator->setChecked(m_state.showsNavigator());
    m_ghosts->setChecked(editor.showsGhosts());
    m_moves->setChecked(m_state.showsMoves());
    m_inspector->setChecked(m_state.showsInspector());
    m_title->setText(titleLine());
    m_subtitle->setText(subtitleLine());
    m_saveStatus->setText(planner.saveStatusText());
    m_saveIcon->setToolTip(m_compact ? m_saveStatus->text() : QString());
    const bool failed = planner.saveFailed();
    if (!m_saveIconSet || failed != m_lastSaveFailed) {
        m_saveIconSet = true;
        m_lastSaveFailed = failed;
        const QString symbol = failed ? QStringLiteral("exclamationmark.triangle") : QStringLiteral("checkmark");
        m_saveIcon->setPixmap(BCIcon::pixmap(symbol, 12, palette().placeholderText().color(), devicePixelRatioF()));
        m_saveIcon->setAccessibleName(symbol);
    }
    const PlannerDraft draft = planner.draft();
    m_undo->setEnabled(planner.canEdit() && !draft.undo.isEmpty());
    m_redo->setEnabled(planner.canEdit() && !draft.redo.isEmpty());
    const bool playing = editor.isPlaying();
    m_play->setTitle(playing ? QStringLiteral("Stop") : QStringLiteral("Play"));
    m_play->setSystemImage(playing ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"));
    const auto block = planner.selectedBlock();
    m_play->setEnabled(block && block->drillContent.phases.size() >= 2);
}

QSize DiagramToolbar::minimumSizeHint() const {
    return QSize(m_smallest, QWidget::minimumSizeHint().height());
}

void DiagramToolbar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitToWidth();
}

void DiagramToolbar::fitToWidth() {
    // What one row asks for with every text shown; short of that, the texts that can go
    // do; short of the least one row needs, the tools or phases take a row of their own.
    const bool wasCompact = m_compact;
    const bool wasTwoRows = m_twoRows;
    // The save status is not shown or hidden to be measured: showing a widget lays out
    // every layout above it at once, which in the middle of a resize handed the toolbar's
    // slot the height of a trial layout (one row) and kept the tools' second row cut to a
    // few pixels. Its room is added or taken off instead.
    const bool statusShown = !m_saveStatus->isHidden();
    const int statusGap = m_saveStatus->parentWidget()->layout()->spacing();
    const auto statusRoom = [&](bool least) {
        return (least ? m_saveStatus->minimumSizeHint().width() : m_saveStatus->sizeHint().width()) + statusGap;
    };
    // The width the row needs in a form, the save status shown with the texts only.
    const auto measure = [&](bool least, bool compact, bool twoRows) {
        setBackCompact(compact);
        setTwoRows(twoRows);
        layout()->invalidate();
        const int width = least ? layout()->minimumSize().width() : layout()->sizeHint().width();
        if (compact && statusShown)
            return width - statusRoom(least);
        if (!compact && !statusShown)
            return width + statusRoom(least);
        return width;
    };
    // The least width the toolbar can live with, whatever it shows now.
    m_smallest = measure(true, true, true);
    bool compact = false;
    bool twoRows = false;
    if (width() < measure(false, false, false)) {
        compact = true;
        twoRows = width() < measure(true, true, false);
    }
    setTwoRows(twoRows);
    setCompact(compact);
    layout()->invalidate();
    if (wasCompact != m_compact || wasTwoRows != m_twoRows)
        updateGeometry();
}

void DiagramToolbar::setTwoRows(bool two) {
    if (m_twoRows == two)
        return;
    m_twoRows = two;
    // The block's title goes down with the tools: on the first row, between the buttons, it
    // kept no room to show a letter (the largest text).
    if (two) {
        m_row->removeWidget(m_center);
        m_row->removeWidget(m_titles);
        m_lower->addWidget(m_titles, 1);
        m_lower->addWidget(m_center);
    } else {
        // The centre's own item goes too: its widget is only moved back to the row.
        m_lower->removeWidget(m_titles);
        while (QLayoutItem* item = m_lower->takeAt(0))
            delete item;
        m_row->insertWidget(m_titlesIndex, m_titles, 1);
        m_row->insertWidget(m_centerIndex, m_center);
    }
}

void DiagramToolbar::setCompact(bool compact) {
    m_compact = compact;
    setBackCompact(compact);
    if (m_saveStatus->isHidden() != compact)
        m_saveStatus->setHidden(compact);
    m_saveIcon->setToolTip(compact ? m_saveStatus->text() : QString());
}

void DiagramToolbar::setBackCompact(bool compact) {
    m_back->setIconOnly(compact);
    m_back->setAccessibleName(QStringLiteral("Run sheet"));
    // Play shows its symbol only too, named as before: at the largest text its word took the
    // room the block's title needs.
    m_play->setIconOnly(compact);
    m_back->setToolTip(compact ? m_event.title + QStringLiteral(" \u00B7 Back to the run sheet")
                               : QStringLiteral("Back to the run sheet"));
}
