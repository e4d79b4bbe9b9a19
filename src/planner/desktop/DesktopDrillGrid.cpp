#include "planner/desktop/DesktopDrillGrid.h"

#include <QPicture>

#include "design/BCAccessible.h"
#include "design/BCBadge.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCShapeStamps.h"
#include "design/BCTextLines.h"
#include "design/ScreenContent.h"
#include "planner/desktop/DesktopDrillsView.h"
#include "planner/desktop/DrillDiagram.h"
#include "planner/desktop/FitBadge.h"

#include <QAccessible>
#include <QFocusFrame>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {

// A card's fit badge, as the card shows it (none without a fit, or where fits are not shown).
std::optional<FitBadge::Content> shownFit(const PlannerContracts::LibraryDrill& drill, bool showsFit, bool shortFit) {
    return showsFit ? FitBadge::content(drill.fit, shortFit) : std::nullopt;
}

QString fitKey(const std::optional<FitBadge::Content>& fit) {
    return fit ? fit->text + QLatin1Char('\x1f') + fit->symbol + QLatin1Char('\x1f') + QString::number(int(fit->tone))
               : QString();
}

} // namespace

DesktopDrillGrid::DesktopDrillGrid(QScrollArea* area) : QWidget(area), BCDrawnRows(this), m_area(area) {
    setObjectName(QStringLiteral("macDrillsGridContent"));
    setAccessibleName(QStringLiteral("Drills"));
    // One stop, its cards walked by the arrows; the keyboard's card is the accessible focus
    // child, ringed, and scrolled into view.
    setProperty("bc.arrowWalked", true);
    // Only a press on the stop's card takes the keyboard (see mousePressEvent).
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    // The grid is the stop, ringed round its card: its area is none of its own (the style
    // makes a scrolling area whose page holds no stop one, and the page is the grid).
    m_area->setProperty("bc.focusRing", true);
    m_area->setFocusPolicy(Qt::NoFocus);
    BC::scrollFollowsFocus(m_area);
    // A card's texts take the text size in effect: a change measures the cards again, at the
    // height a card now needs.
    BCKit::onTypeSizeChanged(drawnRowsLife(), [this] { remeasure(); });
    connect(&BCEnvironment::instance(), &BCEnvironment::colorSchemeChanged, drawnRowsLife(), [this] { update(); });
}

DesktopDrillGrid::~DesktopDrillGrid() { retireDrawnRows(); }

// --- As drawn rows: a card each -------------------------------------------------------------------

QRect DesktopDrillGrid::drawnRowRect(int row) const { return cardRect(row, width()); }

int DesktopDrillGrid::currentDrawnRow() const { return m_keyboard ? indexOf(*m_keyboard) : -1; }

QString DesktopDrillGrid::drawnRowName(int row) const {
    // Named as its card's widget was: its name, length and players, fit and source.
    return DesktopDrillCard::accessibilityText(m_drills.at(row), m_showsFit, m_shortFit);
}

BCDrawnRows::RowState DesktopDrillGrid::drawnRowState(int row) const {
    // The grid is one stop: its stop's card takes the keyboard.
    RowState state;
    const QString& id = m_drills.at(row).id;
    state.focusable = stopDrill() == id;
    state.selected = m_selected == id;
    return state;
}

void DesktopDrillGrid::walkToDrawnRow(int row, Qt::FocusReason) { walkTo(row); }

void DesktopDrillGrid::focusDrawnRow(int row) {
    if (m_drills.at(row).id == stopDrill())
        setFocus(Qt::OtherFocusReason);
}

bool DesktopDrillGrid::actOnDrawnRow(int row, const QKeyEvent*) {
    emit drillClicked(m_drills.at(row).id);
    return true;
}

namespace {

// What cards measure, kept for every grid: the section is made anew with each visit and its
// cards stand and lay out alike whichever grid shows them.
struct DrillGridMeasures {
    // A card's lines' fonts, by setting.
    QHash<QString, DesktopDrillGrid::CardLook> fonts;
    // The cards' height, by setting and the first drill's kind and lines.
    QHash<QString, int> heights;
    // Where a card's parts stand, by setting, kind, size, fit and the lines' heights.
    QHash<QString, DesktopDrillGrid::CardLook> looks;
};

DrillGridMeasures& drillGridMeasures() {
    static DrillGridMeasures kept;
    return kept;
}

} // namespace

QString DesktopDrillGrid::settingKey() const {
    // What a card's measures follow: the text size, the fonts and style the grid has, its
    // direction.
    if (m_setting.isEmpty())
        m_setting = QString::number(int(BCEnvironment::instance().typeSize())) + QLatin1Char('\x1f') +
                    font().key() + QLatin1Char('\x1f') + style()->name() + QLatin1Char('\x1f') +
                    QString::number(int(layoutDirection()));
    return m_setting;
}

DesktopDrillCard* DesktopDrillGrid::kitFor(const PlannerContracts::LibraryDrill& drill, bool showsFit) const {
    // The hidden card of the kind shows the drill: its layout places the parts as a card built
    // for the drill would.
    const bool badge = showsFit && FitBadge::content(drill.fit, false);
    const QString kind = QLatin1String(showsFit ? "f" : "-") + QLatin1String(badge ? "b" : "-") +
                         QLatin1String(m_shortFit ? "s" : "-");
    DesktopDrillCard*& kit = m_kits[kind];
    if (!kit) {
        kit = new DesktopDrillCard(drill, false, showsFit, const_cast<DesktopDrillGrid*>(this), m_shortFit);
        kit->hide();
        BCAccessible::setHidden(kit);
    } else {
        kit->setDrill(drill, false);
    }
    kit->setObjectName(QString());
    kit->ensurePolished();
    return kit;
}

void DesktopDrillGrid::measureCard() {
    // Every card has the height of a card of the first drill at the narrowest column.
    const PlannerContracts::LibraryDrill& first = m_drills.constFirst();
    DrillGridMeasures& kept = drillGridMeasures();
    const QString setting = settingKey();
    const auto heightKey = [&](const CardLook& fonts) {
        return setting + QLatin1Char('\x1f') + QLatin1String(FitBadge::content(first.fit, false) ? "b" : "-") +
               QLatin1Char('\x1f') + QString::number(lineHeight(first.name, fonts.nameFont, fonts.nameFontKey)) + QLatin1Char(',') +
               QString::number(lineHeight(first.durationAndPlayersText(), fonts.lengthFont, fonts.lengthFontKey)) +
               QLatin1Char(',') +
               QString::number(lineHeight(first.sourceAndRunsText(), fonts.sourceFont, fonts.sourceFontKey));
    };
    if (const auto fonts = kept.fonts.constFind(setting); fonts != kept.fonts.cend())
        if (const auto height = kept.heights.constFind(heightKey(*fonts)); height != kept.heights.cend()) {
            m_fonts = *fonts;
            m_cardHeight = *height;
            return;
        }
    DesktopDrillCard* kit = kitFor(first, true);
    kit->resize(minimumColumnWidth, kit->sizeHint().height());
    m_cardHeight = std::max(kit->sizeHint().height(), 120);
    const DesktopDrillCard::Parts parts = kit->parts();
    m_fonts.nameFont = parts.nameFont;
    m_fonts.lengthFont = parts.lengthFont;
    m_fonts.sourceFont = parts.sourceFont;
    keyFonts(m_fonts);
    if (kept.heights.size() > 256)
        kept.heights.clear();
    kept.fonts.insert(setting, m_fonts);
    kept.heights.insert(heightKey(m_fonts), m_cardHeight);
}

void DesktopDrillGrid::keyFonts(CardLook& look) {
    look.nameFontKey = look.nameFont.key();
    look.lengthFontKey = look.lengthFont.key();
    look.sourceFontKey = look.sourceFont.key();
}

int DesktopDrillGrid::lineHeight(const QString& text, const QFont& font, const QString& fontKey) {
    // As high as a line's label measures the text. The cards of the grids repeat their
    // lengths and sources, and the grid is made anew with the section: kept for all of them.
    static QHash<QString, int> heights;
    const QString key = fontKey + QLatin1Char('\x1f') + text;
    if (const auto found = heights.constFind(key); found != heights.cend())
        return *found;
    if (heights.size() > 4096)
        heights.clear();
    return *heights.insert(
        key, QFontMetrics(font).boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::AlignTop, text).height());
}

void DesktopDrillGrid::remeasure() {
    // The hidden cards and badges were made at the text size before.
    for (DesktopDrillCard* kit : std::exchange(m_kits, {}))
        delete kit;
    for (BCBadge* badge : std::exchange(m_badges, {}))
        delete badge;
    m_setting.clear();
    m_measured = !m_drills.isEmpty();
    if (m_measured)
        measureCard();
    setMinimumHeight(heightForWidth(width()));
    updateGeometry();
    update();
    updateRing();
}

int DesktopDrillGrid::columns(int width) {
    const double inner = std::max(0, width - 2 * margin);
    return std::max(1, int(std::floor((inner + spacing) / (minimumColumnWidth + spacing))));
}

int DesktopDrillGrid::columnCount() const { return columns(width()); }

int DesktopDrillGrid::heightForWidth(int width) const {
    if (m_drills.isEmpty())
        return 2 * margin;
    const int rows = int((m_drills.size() + columns(width) - 1) / columns(width));
    return 2 * margin + rows * m_cardHeight + (rows - 1) * spacing;
}

QSize DesktopDrillGrid::sizeHint() const { return {minimumColumnWidth + 2 * margin, heightForWidth(width())}; }

QRect DesktopDrillGrid::cardRect(int index, int width) const {
    const int count = columns(width);
    const double column = (double(width - 2 * margin) - (count - 1) * spacing) / count;
    const int row = index / count;
    const int col = index % count;
    const int left = margin + int(std::round(col * (column + spacing)));
    const int right = margin + int(std::round(col * (column + spacing) + column));
    return {left, margin + row * (m_cardHeight + spacing), right - left, m_cardHeight};
}

QVariantList DesktopDrillGrid::drillPicturesMarks() const {
    QVariantList marks;
    const QRect shown = visibleRegion().boundingRect();
    for (qsizetype i = 0; i < m_drills.size(); ++i) {
        const QRect card = cardRect(int(i), width());
        if (!card.intersects(shown))
            continue;
        const PlannerContracts::LibraryDrill& drill = m_drills.at(i);
        const QRect diagram = look(drill, card.width()).diagram.translated(card.topLeft());
        if (diagram.isEmpty())
            continue;
        // What paintCard draws there, run again with its drawings recorded.
        QPicture picture;
        QPainter painter(&picture);
        drillmarks::Log painted;
        painter.translate(diagram.topLeft());
        DrillDiagram::paintFitted(painter, diagram.size(), drill.drillContent, {}, 0, false, &painted);
        painter.end();
        const DrillContent& content = drill.drillContent;
        const double ratio = DrillDiagram::aspectRatio(content);
        QSizeF fitted(diagram.width(), diagram.width() / ratio);
        if (fitted.height() > diagram.height())
            fitted = QSizeF(diagram.height() * ratio, diagram.height());
        const QPointF offset = QPointF(diagram.topLeft()) +
                               QPointF((diagram.width() - fitted.width()) / 2, (diagram.height() - fitted.height()) / 2);
        marks << QVariant::fromValue(drillmarks::pictureMarks(
            DrillDiagram::courtRect(fitted, content, false).translated(offset), true,
            content.phases.isEmpty() ? nullptr : &content.phases.first(), drillmarks::Detail::plain, painted));
    }
    return marks;
}

QRect DesktopDrillGrid::cardRect(const QString& id) const {
    const int index = indexOf(id);
    return index < 0 ? QRect() : cardRect(index, width());
}

std::optional<QString> DesktopDrillGrid::drillAt(const QPoint& point) const {
    const int rowHeight = m_cardHeight + spacing;
    if (point.y() < margin || m_drills.isEmpty())
        return std::nullopt;
    const int row = (point.y() - margin) / rowHeight;
    const int count = columns(width());
    for (int col = 0; col < count; ++col) {
        const int index = row * count + col;
        if (index >= m_drills.size())
            break;
        if (cardRect(index, width()).contains(point))
            return m_drills.at(index).id;
    }
    return std::nullopt;
}

const QHash<QString, int>& DesktopDrillGrid::indices() const {
    if (!m_indexed) {
        m_indices.reserve(m_drills.size());
        for (int i = 0; i < m_drills.size(); ++i)
            m_indices.insert(m_drills.at(i).id, i);
        m_indexed = true;
    }
    return m_indices;
}

QString DesktopDrillGrid::stopDrill() const {
    if (m_drills.isEmpty())
        return {};
    if (m_selected && indices().contains(*m_selected))
        return *m_selected;
    return m_drills.constFirst().id;
}

std::optional<QString> DesktopDrillGrid::keyboardDrill() const {
    if (!hasFocus() || !m_keyboard || !indices().contains(*m_keyboard))
        return std::nullopt;
    return m_keyboard;
}

void DesktopDrillGrid::setDrills(QList<PlannerContracts::LibraryDrill> drills, std::optional<QString> selected,
                                 bool showsFit, bool shortFit) {
    const std::optional<QString> before = std::exchange(m_selected, std::move(selected));
    const bool sameDrills = drills == m_drills;
    m_drills = std::move(drills);
    if (!sameDrills) {
        // Where each drill stands is looked up once something asks (a paint needs none).
        m_indices.clear();
        m_indexed = false;
        m_drawingKeys.clear();
    }
    m_showsFit = showsFit;
    m_shortFit = shortFit;
    if (!m_drills.isEmpty() && !m_measured) {
        measureCard();
        m_measured = true;
    }
    // The keyboard stays on its drill while the grid shows it; else it goes to the stop.
    if (m_keyboard && !indices().contains(*m_keyboard))
        m_keyboard.reset();
    setMinimumHeight(heightForWidth(width()));
    updateGeometry();
    update();
    updateRing();
    // Cards gone take their accessible children with them.
    if (!sameDrills)
        drawnRowsChanged();
    if (!QAccessible::isActive())
        return;
    if (before != m_selected) {
        if (before && indices().contains(*before))
            announceState(*before, false);
        if (m_selected && indices().contains(*m_selected))
            announceState(*m_selected, true);
    }
}

void DesktopDrillGrid::announceState(const QString& id, bool selected) {
    QAccessible::State changed;
    changed.selected = true;
    announceDrawnRowState(indexOf(id), changed);
    if (selected) {
        QAccessibleEvent chosen(this, QAccessible::Selection);
        chosen.setChild(indexOf(id));
        QAccessible::updateAccessibility(&chosen);
    }
}

QAccessibleInterface* DesktopDrillGrid::cardAccessible(const QString& id) const {
    return drawnRowAccessible(indexOf(id));
}

void DesktopDrillGrid::showDrill(const QString& id) {
    const int index = indexOf(id);
    if (index < 0)
        return;
    const QRect rect = cardRect(index, width());
    m_area->ensureVisible(rect.center().x(), rect.center().y(), 0, rect.height() / 2 + margin);
}

void DesktopDrillGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        setMinimumHeight(heightForWidth(width()));
}

void DesktopDrillGrid::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::LayoutDirectionChange:
        m_setting.clear();
        update();
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
        remeasure();
        break;
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
        update();
        break;
    default:
        break;
    }
}

BCBadge* DesktopDrillGrid::badgeFor(const PlannerContracts::LibraryDrill& drill) const {
    const std::optional<FitBadge::Content> fit = shownFit(drill, m_showsFit, m_shortFit);
    if (!fit)
        return nullptr;
    BCBadge*& badge = m_badges[fitKey(fit)];
    if (!badge) {
        badge = FitBadge::make(drill.fit, m_shortFit, true, const_cast<DesktopDrillGrid*>(this));
        badge->hide();
        BCAccessible::setHidden(badge);
    }
    return badge;
}

DesktopDrillGrid::CardLook DesktopDrillGrid::look(const PlannerContracts::LibraryDrill& drill, int width) const {
    const std::optional<FitBadge::Content> fit = shownFit(drill, m_showsFit, m_shortFit);
    // The lines' heights follow their texts (a script drawn from another font may stand
    // taller): cards whose lines stand as high are laid out alike.
    const QString key = settingKey() + QLatin1Char('\x1f') + QLatin1String(m_showsFit ? "f" : "-") +
                        QLatin1Char('\x1f') + QString::number(width) + 'x' + QString::number(m_cardHeight) +
                        QLatin1Char('\x1f') + fitKey(fit) + QLatin1Char('\x1f') +
                        QString::number(lineHeight(drill.name, m_fonts.nameFont, m_fonts.nameFontKey)) + QLatin1Char(',') +
                        QString::number(lineHeight(drill.durationAndPlayersText(), m_fonts.lengthFont,
                                                   m_fonts.lengthFontKey)) +
                        QLatin1Char(',') +
                        QString::number(lineHeight(drill.sourceAndRunsText(), m_fonts.sourceFont,
                                                   m_fonts.sourceFontKey));
    DrillGridMeasures& kept = drillGridMeasures();
    if (const auto found = kept.looks.constFind(key); found != kept.looks.cend())
        return *found;
    DesktopDrillCard* kit = kitFor(drill, m_showsFit);
    kit->layOut(QSize(width, m_cardHeight));
    const DesktopDrillCard::Parts parts = kit->parts();
    CardLook look;
    look.diagram = parts.diagram;
    look.name = parts.name;
    look.length = parts.length;
    look.source = parts.source;
    look.badge = parts.badge;
    look.nameFont = parts.nameFont;
    look.lengthFont = parts.lengthFont;
    look.sourceFont = parts.sourceFont;
    keyFonts(look);
    if (kept.looks.size() > 1024)
        kept.looks.clear();
    kept.looks.insert(key, look);
    return look;
}

QString DesktopDrillGrid::elided(const QString& text, const QFont& font, const QString& fontKey, int width) {
    // As a card's line cuts it: at the end, to the line's width (kept as the heights are).
    static QHash<QString, QString> cut;
    const QString key = fontKey + QLatin1Char('\x1f') + QString::number(width) + QLatin1Char('\x1f') + text;
    if (const auto found = cut.constFind(key); found != cut.cend())
        return *found;
    if (cut.size() > 4096)
        cut.clear();
    return *cut.insert(key, QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
}

std::optional<DesktopDrillGrid::CardLook> DesktopDrillGrid::cardLook(const QString& id) const {
    const int index = indexOf(id);
    if (index < 0)
        return std::nullopt;
    const PlannerContracts::LibraryDrill& drill = m_drills.at(index);
    CardLook shown = look(drill, cardRect(index, width()).width());
    shown.nameText = elided(drill.name, shown.nameFont, shown.nameFontKey, shown.name.width());
    shown.lengthText = elided(drill.durationAndPlayersText(), shown.lengthFont, shown.lengthFontKey, shown.length.width());
    shown.sourceText = elided(drill.sourceAndRunsText(), shown.sourceFont, shown.sourceFontKey, shown.source.width());
    shown.ink = palette().color(QPalette::WindowText);
    shown.secondary = palette().color(QPalette::PlaceholderText);
    return shown;
}

void DesktopDrillGrid::drawLine(QPainter& painter, const QRect& rect, const QFont& font, QPalette::ColorRole role,
                                const QString& shown) const {
    // As a card's label draws its line: in its box, from a layout kept for the text where it
    // is a plain one; a right-to-left text as the label draws it.
    if (shown.isEmpty())
        return;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setFont(font);
    if (!shown.isRightToLeft()) {
        static BCTextLines lines(2048);
        painter.setPen(QPen(palette().brush(isActiveWindow() ? QPalette::Active : QPalette::Inactive, role), 1));
        lines.draw(painter, rect, Qt::AlignLeft | Qt::AlignVCenter, shown);
    } else {
        QStyleOption option;
        option.initFrom(this);
        const int flags = int(QStyle::visualAlignment(Qt::RightToLeft, Qt::AlignLeft | Qt::AlignVCenter)) |
                          Qt::TextForceRightToLeft;
        style()->drawItemText(&painter, rect, flags, option.palette, isEnabled(), shown, role);
    }
    painter.restore();
}

void DesktopDrillGrid::paintCard(QPainter& painter, int index, const QRect& rect) {
    const PlannerContracts::LibraryDrill& drill = m_drills.at(index);
    const CardLook parts = look(drill, rect.width());
    const bool selected = m_selected == drill.id;
    painter.save();
    painter.translate(rect.topLeft());
    // The outline, backdrop and diagram, as the card's widget paints them over the grid's fill.
    const QBrush fill = autoFillBackground() ? palette().brush(backgroundRole()) : QBrush();
    QByteArray& key = m_drawingKeys[drill.id];
    if (key.isEmpty())
        key = DrillDiagram::drawingKey(drill.drillContent, {}, 0, false);
    const QRect diagram = parts.diagram;
    const auto drawDiagram = [&](QPainter& into) {
        DrillDiagram::paintFitted(into, diagram.size(), drill.drillContent, {}, 0, false);
    };
    const bool copied = DesktopDrillCard::paintFace(painter, rect.size(), selected, palette().color(QPalette::WindowText),
                                                    fill, diagram, key, drawDiagram);
    if (!copied && !diagram.isEmpty()) {
        painter.save();
        painter.setClipRect(diagram, Qt::IntersectClip);
        painter.translate(diagram.topLeft());
        drawDiagram(painter);
        painter.restore();
    }
    // Its lines and badge, in the order the card's widgets paint.
    drawLine(painter, parts.name, parts.nameFont, QPalette::WindowText,
             elided(drill.name, parts.nameFont, parts.nameFontKey, parts.name.width()));
    drawLine(painter, parts.length, parts.lengthFont, QPalette::PlaceholderText,
             elided(drill.durationAndPlayersText(), parts.lengthFont, parts.lengthFontKey,
                     parts.length.width()));
    if (!parts.badge.isEmpty())
        if (const BCBadge* badge = badgeFor(drill)) {
            painter.save();
            painter.setClipRect(parts.badge, Qt::IntersectClip);
            painter.translate(parts.badge.topLeft());
            painter.setRenderHint(QPainter::Antialiasing);
            // Badges of a fit look alike on every card: stamped where the grid's fill lies
            // below, as the outline is.
            const QRectF box(QPointF(), parts.badge.size());
            const auto draw = [&](QPainter& into) { badge->paint(into, box); };
            if (fill.style() == Qt::SolidPattern && fill.transform().isIdentity() && fill.color().alpha() == 255) {
                const QByteArray look = QByteArrayLiteral("drill-fit\x1f") + settingKey().toUtf8() + '\x1f' +
                                        badge->text().toUtf8() + '\x1f' + badge->systemImage().toUtf8() + '\x1f' +
                                        QByteArray::number(BCKit::color(badge, badge->foregroundToken()).rgba64(), 16) +
                                        ',' +
                                        QByteArray::number(BCKit::color(badge, badge->backgroundToken()).rgba64(), 16);
                BCShapeStamps::shared().paint(painter, box, {look, fill.color()}, draw);
            } else {
                draw(painter);
            }
            painter.restore();
        }
    drawLine(painter, parts.source, parts.sourceFont, QPalette::PlaceholderText,
             elided(drill.sourceAndRunsText(), parts.sourceFont, parts.sourceFontKey,
                     parts.source.width()));
    painter.restore();
}

void DesktopDrillGrid::paintEvent(QPaintEvent* event) {
    if (m_drills.isEmpty())
        return;
    QPainter painter(this);
    const QRect dirty = event->rect();
    const int rowHeight = m_cardHeight + spacing;
    const int count = columns(width());
    const int first = std::max(0, (dirty.top() - margin) / rowHeight);
    const int last = std::max(0, (dirty.bottom() - margin) / rowHeight);
    for (int row = first; row <= last; ++row)
        for (int col = 0; col < count; ++col) {
            const int index = row * count + col;
            if (index >= m_drills.size())
                return;
            const QRect rect = cardRect(index, width());
            if (rect.intersects(dirty))
                paintCard(painter, index, rect);
        }
}

QVariantList DesktopDrillGrid::drawnTextCells() const {
    QVariantList cells;
    if (m_drills.isEmpty())
        return cells;
    const QRect shown = visibleRegion().boundingRect();
    const int rowHeight = m_cardHeight + spacing;
    const int count = columns(width());
    const int first = std::max(0, (shown.top() - margin) / rowHeight);
    const int last = std::max(0, (shown.bottom() - margin) / rowHeight);
    for (int index = first * count; index < std::min<qsizetype>(m_drills.size(), (last + 1) * count); ++index) {
        const QRect rect = cardRect(index, width());
        if (!shown.contains(rect))
            continue; // cut by the edge of the view: read once scrolled in
        const std::optional<CardLook> card = cardLook(m_drills.at(index).id);
        const auto cell = [&](const QRect& at, const QFont& font, const QColor& color, const QString& text) {
            cells << QVariantMap{{QStringLiteral("text"), text},
                                 {QStringLiteral("rect"), at.translated(rect.topLeft())},
                                 {QStringLiteral("font"), font},
                                 {QStringLiteral("color"), color}};
        };
        cell(card->name, card->nameFont, card->ink, card->nameText);
        cell(card->length, card->lengthFont, card->secondary, card->lengthText);
        cell(card->source, card->sourceFont, card->secondary, card->sourceText);
    }
    return cells;
}

void DesktopDrillGrid::paintOutside(QPainter& painter, const QRectF& rect) const {
    // Nothing: the ring is painted over the surroundings by paintFocusRing().
    Q_UNUSED(painter);
    Q_UNUSED(rect);
}

void DesktopDrillGrid::paintFocusRing(QPainter& painter, const QRectF& rect) const {
    // Round the keyboard's card, as round a card that has the focus itself.
    const std::optional<QString> on = keyboardDrill();
    if (!on || !isVisible())
        return;
    const QRect card = cardRect(*on);
    BC::paintFocusRing(painter, QRectF(card).translated(rect.topLeft()), BC::Radius::segment,
                       BCEnvironment::instance().colorScheme(this));
}

void DesktopDrillGrid::updateRing() {
    // The style's frame round the grid draws the ring again.
    if (!hasFocus())
        return;
    if (QWidget* top = window())
        for (QFocusFrame* frame : top->findChildren<QFocusFrame*>())
            if (frame->widget() == this)
                frame->update();
}

void DesktopDrillGrid::updateCard(const QString& id) {
    if (const QRect card = cardRect(id); !card.isEmpty())
        update(card);
}

void DesktopDrillGrid::moveKeyboard(const QString& id) {
    const std::optional<QString> old = std::exchange(m_keyboard, id);
    updateRing();
    if (old != id)
        announceDrawnFocus(indexOf(id));
}

void DesktopDrillGrid::walkTo(int index) {
    if (m_drills.isEmpty())
        return;
    const QString id = m_drills.at(std::clamp(index, 0, int(m_drills.size()) - 1)).id;
    if (m_selected != id)
        emit drillClicked(id);
    moveKeyboard(id);
    showDrill(id);
}

void DesktopDrillGrid::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    const QString stop = stopDrill();
    if (stop.isEmpty()) {
        QWidget::focusNextPrevChild(event->reason() != Qt::BacktabFocusReason);
        return;
    }
    m_keyboard.reset();
    moveKeyboard(stop);
    // The stop's card comes into view as a control the keyboard reaches does; a click is on it.
    if (event->reason() != Qt::MouseFocusReason)
        showDrill(stop);
}

void DesktopDrillGrid::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (m_keyboard)
        updateCard(*m_keyboard);
}

void DesktopDrillGrid::keyPressEvent(QKeyEvent* event) {
    const std::optional<QString> on = keyboardDrill();
    const int at = on ? indexOf(*on) : -1;
    if (at < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Across the row of cards, the reading way; the rest are the kit's.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (!(event->modifiers() & ~Qt::KeypadModifier) && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right))
        walkTo(at + ((event->key() == Qt::Key_Right) != rtl ? 1 : -1));
    else if (!handleDrawnRowKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void DesktopDrillGrid::mousePressEvent(QMouseEvent* event) {
    const std::optional<QString> at = drillAt(event->position().toPoint());
    if (!at || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    m_pressed = at;
    // The stop's card takes the keyboard as it is pressed; the others leave it where it is.
    if (*at == stopDrill() && !hasFocus())
        setFocus(Qt::MouseFocusReason);
}

void DesktopDrillGrid::mouseMoveEvent(QMouseEvent* event) {
    const bool onCard = drillAt(event->position().toPoint()).has_value();
    if (onCard != m_pointerOnCard) {
        m_pointerOnCard = onCard;
        if (onCard)
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    }
    QWidget::mouseMoveEvent(event);
}

void DesktopDrillGrid::mouseReleaseEvent(QMouseEvent* event) {
    const std::optional<QString> pressed = std::exchange(m_pressed, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed) {
        event->ignore();
        return;
    }
    if (cardRect(*pressed).contains(event->position().toPoint()))
        emit drillClicked(*pressed);
}

void DesktopDrillGrid::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (m_pointerOnCard) {
        m_pointerOnCard = false;
        unsetCursor();
    }
}

bool DesktopDrillGrid::event(QEvent* event) {
    BCShadowPainter::follow(this, event);
    if (event->type() == QEvent::ToolTip) {
        // A card's texts tell their whole text, as the card's lines did.
        const auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<QString> at = drillAt(help->pos());
        if (at) {
            const QRect card = cardRect(*at);
            const PlannerContracts::LibraryDrill& drill = m_drills.at(indexOf(*at));
            const std::optional<CardLook> shown = cardLook(*at);
            const QPoint inCard = help->pos() - card.topLeft();
            const std::pair<QRect, QString> lines[] = {{shown->name, drill.name},
                                                       {shown->length, drill.durationAndPlayersText()},
                                                       {shown->source, drill.sourceAndRunsText()}};
            for (const auto& [rect, text] : lines)
                if (rect.contains(inCard) && !text.isEmpty()) {
                    QToolTip::showText(help->globalPos(), text, this, rect.translated(card.topLeft()));
                    return true;
                }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}
