/*
 * Shows the editor's state as one row of parts and hides some of them when the row is too narrow.
 * A change signalled by the editor or the planner store runs refresh, which rewrites the texts
 * through the two static functions and ends in fitToWidth; a resize runs fitToWidth alone. The
 * snapping box works both ways: toggling it writes to the editor, and refresh copies the editor's
 * value back.
 */
#include "planner/desktop/DiagramStatusLine.h"
#include "design/BCCheckBox.h"
#include "planner/desktop/ElidedLine.h"

#include "api/contracts/NonBlank.h"
#include "planner/desktop/DesktopDiagramState.h"
#include "planner/store/TrainingPlannerStore.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QPainter>

namespace {

const QString kDot = QStringLiteral(" \u00B7 ");

// "ball_cart" → "Ball Cart".
QString kindTitle(QString kind) {
    kind.replace(QLatin1Char('_'), QLatin1Char(' '));
    QStringList words = kind.split(QLatin1Char(' '));
    for (QString& word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

} // namespace

// Markers come before a path, so a path is named only when no marker is selected. A selected path
// that the displayed phase does not hold falls through to the last return.
std::pair<QString, QString> DiagramStatusLine::selectionTexts(const DiagramEditor& editor) {
    const auto selected = editor.selectedMarkers();
    if (selected.size() == 1) {
        const auto& marker = selected.first();
        QString name;
        if (const auto player = editor.planner().participant(marker))
            name = nonBlank(player->name).value_or(QStringLiteral("Team member"));
        else
            name = kindTitle(marker.kind);
        // marker.y and marker.x act as shares of the court's length and its 9 m width. On a half
        // court y 0.5 and x 0.2 read 4.5 m and 1.8 m; on a full court the same y reads 9.0 m.
        const double length = editor.isHalfCourt() ? 9.0 : 18.0;
        const QLocale locale;
        return {name + QStringLiteral(" selected"), locale.toString(marker.y * length, 'f', 1) + QStringLiteral(" m") +
                                                        kDot + locale.toString(marker.x * 9.0, 'f', 1) +
                                                        QStringLiteral(" m")};
    }
    if (selected.size() > 1)
        return {QString::number(selected.size()) + QStringLiteral(" selected"), {}};
    if (const auto pathID = editor.selectedPathID()) {
        if (const auto phase = editor.displayedPhase())
            for (const auto& path : phase->movementPaths)
                if (path.id == *pathID)
                    return {DiagramEditing::title(DiagramEditing::arrowType(path)) +
                                QStringLiteral(" arrow selected") + kDot + QStringLiteral("drag its middle to bend"),
                            {}};
    }
    return {QStringLiteral("Nothing selected"), {}};
}

QString DiagramStatusLine::countsText(const DiagramEditor& editor) {
    return QString::number(editor.playersOnCourt()) + QStringLiteral(" on court") + kDot +
           QString::number(editor.planner().benchParticipants().size()) + QStringLiteral(" on bench");
}

DiagramStatusLine::DiagramStatusLine(DesktopDiagramState& state, QWidget* parent) : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("diagramStatusContent"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    m_selection = new QLabel(this);
    QFont medium = m_selection->font();
    medium.setWeight(QFont::Medium);
    m_selection->setFont(medium);
    m_place = new QLabel(this);
    layout->addWidget(m_selection);
    layout->addWidget(m_place);
    layout->addStretch(1);
    layout->addSpacing(8);
    m_counts = new QLabel(this);
    layout->addWidget(m_counts);
    auto* snap = new BCCheckBox(QStringLiteral("Snap to positions"), this);
    // A part of the line that goes whole when there is no room for it.
    snap->setOneLine(true);
    m_snap = snap;
    connect(m_snap, &QCheckBox::toggled, this, [this](bool on) { m_state.editor().setSnapping(on); });
    layout->addWidget(m_snap);
    // The modifier keys by their Linux names.
    const QString shift = QKeySequence(Qt::SHIFT).toString(QKeySequence::NativeText).remove(QLatin1Char('+'));
    // A modifier alone prints with a trailing plus, such as "Ctrl+", so the plus is removed to let
    // the name stand within a sentence.
    const QString ctrl = QKeySequence(Qt::CTRL).toString(QKeySequence::NativeText).remove(QLatin1Char('+'));
    // The hint gives way first.
    auto* hint = new ElidedLine(shift + QStringLiteral("-click adds to the selection") + kDot +
                                    QStringLiteral("hold ") + ctrl + QStringLiteral(" while dragging to skip snapping"),
                                40, this);
    hint->setObjectName(QStringLiteral("diagramStatusHint"));
    layout->addWidget(hint, 0);
    m_hint = hint;

    connect(&m_state.editor(), &DiagramEditor::changed, this, &DiagramStatusLine::refresh);
    connect(&m_state.editor().planner(), &TrainingPlannerStore::changed, this, &DiagramStatusLine::refresh);
    // Runs last because refresh and fitToWidth use the labels, the box and the hint, which must
    // all exist by now.
    refresh();
}

// Without this override the layout's minimum would count each visible part, and a parent layout
// would not shrink the line far enough for fitToWidth to hide anything.
QSize DiagramStatusLine::minimumSizeHint() const {
    const QSize full = QWidget::minimumSizeHint();
    const QMargins margins = layout()->contentsMargins();
    return QSize(margins.left() + margins.right() + m_selection->minimumSizeHint().width(), full.height());
}

void DiagramStatusLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitToWidth();
}

void DiagramStatusLine::fitToWidth() {
    // Everything shown, then the parts that can go, until the rest fits.
    const QList<QWidget*> byPriority{m_hint, m_counts, m_snap};
    // Parts hidden by an earlier pass are shown again first, otherwise they would not return when
    // the line widens.
    for (QWidget* part : byPriority)
        part->setVisible(true);
    m_place->setVisible(!m_place->text().isEmpty());
    for (QWidget* part : byPriority) {
        // With a width of 300 and minimums of 420 for everything, 360 without the hint and 290
        // without the counts too, two parts go and the snapping box stays.
        if (layout()->minimumSize().width() <= width())
            break;
        part->setVisible(false);
    }
}

void DiagramStatusLine::refresh() {
    const auto [selection, place] = selectionTexts(m_state.editor());
    m_selection->setText(selection);
    m_place->setText(place);
    m_place->setVisible(!place.isEmpty());
    m_counts->setText(countsText(m_state.editor()));
    // Setting the box emits toggled, whose handler gives the editor the value it already has; a
    // nested refresh would then find the two equal and stop here.
    if (m_snap->isChecked() != m_state.editor().snapping())
        m_snap->setChecked(m_state.editor().snapping());
    fitToWidth();
}
