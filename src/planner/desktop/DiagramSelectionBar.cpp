/*
 * Keeps a row of widgets in step with the players selected on the canvas. refresh gathers their
 * ids, condenses what the bar displays into one string and calls rebuild only when that string
 * differs from the last one. rebuild empties the row and fills it anew. The buttons hold the ids
 * they were built for and call the canvas's editor directly, so the canvas must outlive the bar.
 */
#include "planner/desktop/DiagramSelectionBar.h"
#include "planner/desktop/DiagramPalette.h"
#include "base/Counted.h"

#include "design/BCButton.h"
#include "design/BCIcon.h"
#include "design/BrindleTokens.h"
#include "planner/desktop/DesktopDiagramState.h"
#include "planner/desktop/DiagramCourtCanvas.h"
#include "planner/desktop/DiagramWidgets.h"
#include "planner/store/TrainingPlannerStore.h"
#include "records/Positions.h"
#include "design/BCComboBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

QFrame* selectionBarDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFixedHeight(16);
    return line;
}

BCButton* selectionBarButton(const QString& title, const QString& symbol, bool showsTitle, QWidget* parent) {
    auto* button = showsTitle ? new BCButton(title, symbol, BCButton::Variant::ghost, BCButton::Size::small, false, false,
                                             {}, parent)
                              : BCButton::iconOnly(symbol, title, BCButton::Variant::ghost, BCButton::Size::small, parent);
    button->setObjectName(QStringLiteral("diagramSelectionBar-") + title);
    button->setAccessibleName(title);
    button->setFocusPolicy(Qt::NoFocus);
    if (!showsTitle)
        button->setToolTip(title);
    return button;
}

QLabel* selectionBarCaption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Player names pass through here; plain text keeps markup in a name from being rendered.
    label->setTextFormat(Qt::PlainText);
    label->setFont(BC::font(BC::TextStyle::caption, QFont::Normal));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

DiagramSelectionBar::DiagramSelectionBar(DiagramCourtCanvas& canvas, QWidget* parent)
    : QFrame(parent), m_canvas(canvas) {
    setObjectName(QStringLiteral("diagramSelectionBar"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(10, 6, 10, 6);
    m_row->setSpacing(8);
}

// Drops selected markers of other kinds, so one player picked along with two cones yields one id
// and the bar takes its one-player form.
QStringList DiagramSelectionBar::playerIDs() const {
    QStringList ids;
    for (const auto& marker : m_canvas.editor().selectedMarkers())
        if (marker.kind == u"participant")
            ids.append(marker.id);
    return ids;
}

// The key must cover what rebuild displays; a value left out of it would go stale on screen. It
// holds at least the pin letter, so it never equals the empty m_key of a new bar and the first
// call builds the row.
void DiagramSelectionBar::refresh() {
    const QStringList ids = playerIDs();
    DiagramEditor& editor = m_canvas.editor();
    QString key = ids.join(QLatin1Char('\n'));
    key += editor.allPinned(ids) ? u'p' : u'-';
    if (ids.size() == 1)
        if (const auto marker = editor.marker(ids.first())) {
            const auto player = editor.planner().participant(*marker);
            const auto slot = editor.planner().slotPosition(*marker);
            // One unpinned player with id m1, name Ann and position X gives "m1-", "Ann" and "X"
            // on three lines. The slot's position wins over the player's own, the same fallback
            // the picker uses.
            key += QLatin1Char('\n') + (player ? player->firstName() : QString()) + QLatin1Char('\n') +
                   slot.value_or(player ? player->position.value_or(QString()) : QString());
        }
    if (key == m_key)
        return;
    m_key = key;
    rebuild(ids);
}

void DiagramSelectionBar::rebuild(const QStringList& ids) {
    diagramwidgets::discardItems(m_row);
    DiagramEditor& editor = m_canvas.editor();
    const qsizetype n = ids.size();
    if (n == 1) {
        const auto marker = editor.marker(ids.first());
        const auto player = marker ? editor.planner().participant(*marker) : std::nullopt;
        // If the marker or its participant cannot be found, the name and picker are left out, but
        // the two buttons below still appear.
        if (marker && player) {
            m_row->addWidget(selectionBarCaption(player->firstName(), this));
            m_row->addWidget(selectionBarDivider(this));
            auto* picker = new BCComboBox(this);
            picker->setObjectName(QStringLiteral("diagramSelectionBar-PlaysAs"));
            picker->setAccessibleName(QStringLiteral("Plays as"));
            picker->setFocusPolicy(Qt::NoFocus);
            for (const QString& code : positionCodes())
                picker->addItem(positionAbbreviation(code), code);
            const auto current = editor.planner().slotPosition(*marker);
            const QString chosen = current.value_or(player->position.value_or(QString()));
            // findData gives -1 for a position missing from positionCodes, which leaves no entry
            // selected. setCurrentIndex does not emit activated, so filling the picker writes
            // nothing to the editor.
            picker->setCurrentIndex(picker->findData(chosen));
            picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            const QString id = marker->id;
            connect(picker, &QComboBox::activated, this, [&editor, picker, id](int index) {
                editor.setPosition(picker->itemData(index).toString(), id);
            });
            m_row->addWidget(picker);
        }
    } else if (n >= 2) {
        auto* count = selectionBarCaption(counted(n, QStringLiteral("player"), QStringLiteral("players")), this);
        m_row->addWidget(count);
        m_row->addWidget(selectionBarDivider(this));
        auto* lineUp = selectionBarButton(QStringLiteral("Line Up"), QStringLiteral("align.horizontal.center"), true, this);
        connect(lineUp, &BCButton::clicked, this, [&editor, ids] { editor.lineUp(ids); });
        m_row->addWidget(lineUp);
        auto* space =
            selectionBarButton(QStringLiteral("Space Evenly"), QStringLiteral("distribute.horizontal.center"), true, this);
        // n is at least 2 in this branch, so the button is off for exactly two players and on from
        // three up.
        space->setEnabled(n != 2);
        connect(space, &BCButton::clicked, this, [&editor, ids] { editor.spaceEvenly(ids); });
        m_row->addWidget(space);
    }
    auto* pin = selectionBarButton(QStringLiteral("All Phases"), QStringLiteral("pin"), true, this);
    pin->setCheckable(true);
    pin->setChecked(editor.allPinned(ids));
    // Asks the editor again at the click instead of reading the button's checked state. With three
    // players of whom one is unpinned, allPinned is false and the click asks for all three to be
    // pinned.
    connect(pin, &BCButton::clicked, this, [&editor, ids] { editor.setPinned(!editor.allPinned(ids), ids); });
    m_row->addWidget(pin);
    m_row->addWidget(selectionBarDivider(this));
    auto* bench = selectionBarButton(QStringLiteral("Back to Bench"), QStringLiteral("trash"), false, this);
    connect(bench, &BCButton::clicked, this, [&editor, ids] { editor.deleteMarkers(ids); });
    m_row->addWidget(bench);
    // Placed by hand, the bar takes its size from its content: it shows at once.
    for (int i = 0; i < m_row->count(); ++i)
        if (QWidget* widget = m_row->itemAt(i)->widget())
            widget->show();
    // Hidden widgets take no room in a layout, hence the show loop first. Activating the layout
    // then applies the new content before adjustSize reads the size hint.
    m_row->activate();
    adjustSize();
}

void DiagramSelectionBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the outline inside the widget. A bar 37 high gives a body 36 high
    // with a corner radius of 18, so the ends are half circles.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = palette().window().color();
    fill.setAlphaF(0.94);
    painter.setPen(QPen(palette().mid().color(), 0.5));
    painter.setBrush(fill);
    painter.drawRoundedRect(body, body.height() / 2, body.height() / 2);
}
