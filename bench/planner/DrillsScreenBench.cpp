// The Drills section's catalogue over a library of 2,000 drills: the first paint (build
// and grab), a scroll through the grid in ten steps, and one search keystroke; then the run
// sheet of a 40-block plan with court thumbnails: the first paint and one edit of a block's
// length. Each against its floor, the same frames drawn with plain QPainter calls and the
// style's stock parts (drillsfloor and runsheetfloor below), compared with frames of the
// views before the runs (SameFrame.h: a floor that draws otherwise fails the program). Read
// "paint/floor", "scroll/floor", "search/floor", "sheet paint/floor" and "sheet edit/floor"
// (the times in ms beside them) in the "_median" row, taken over repetitions, with their min
// and max beside it.
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "design/BCBadge.h"
#include "design/BCButton.h"
#include "planner/desktop/DesktopDrillGrid.h"
#include "planner/desktop/DesktopDrillsView.h"
#include "planner/desktop/DiagramPalette.h"
#include "planner/desktop/DrillDiagram.h"
#include "planner/desktop/FitBadge.h"
#include "planner/desktop/DesktopRunSheetView.h"
#include "planner/desktop/DeskParts.h"
#include "base/DateFieldFormat.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BrindleTokens.h"
#include "planner/store/TrainingPlannerStore.h"
#include "planner/store/DrillLibraryStore.h"
#include "store/AppStore.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include "../RepeatedRuns.h"
#include "../FloorScrollBar.h"
#include "../SameFrame.h"

using testsupport::FakeReply;
using testsupport::FakeTransport;

namespace {

constexpr int kDrillsScreenDrills = 2000;

// The answer to the library search: one section holding the whole library. The fit status and the
// last word of the name both turn on d % 3, so the "pass" drills are just the "ok" ones; the
// lengths run from 10 to 29 minutes.
PlannerContracts::LibrarySearch drillsScreenLibrary() {
    PlannerContracts::LibrarySearch search;
    PlannerContracts::LibrarySearch::Section section;
    section.kind = QStringLiteral("fits");
    const QStringList statuses{"ok", "short", "size"};
    for (int d = 0; d < kDrillsScreenDrills; ++d) {
        PlannerContracts::LibraryDrill drill;
        drill.id = QStringLiteral("drill-%1").arg(d);
        drill.name = QStringLiteral("Drill %1 %2").arg(d).arg(d % 3 ? "serve" : "pass");
        drill.scope = d % 2 ? QStringLiteral("TEAM") : QStringLiteral("ORGANIZATION");
        drill.drillContent = DrillContent::make();
        drill.defaultDurationMin = 10 + d % 20;
        drill.fit = PlannerContracts::DrillFit{statuses[d % 3], {}, 6, 8};
        drill.runCount = d % 13;
        section.drills.append(drill);
    }
    search.sections = {section};
    return search;
}

// A restored session over a fake transport, and a loaded library store. The members go in reverse
// order at the end: the stores before the API that `library` was given as a plain pointer, and the
// temporary folder last, after the AppStore made on its path.
struct DrillsScreenSetup {
    QTemporaryDir folder;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<MobileAPI> api;
    std::unique_ptr<AppStore> app;
    std::shared_ptr<DrillLibraryStore> library;

    DrillsScreenSetup() {
        // Encoded once and copied into the handler (a QByteArray shares its bytes), so answering a
        // search doesn't encode 2,000 drills again.
        const QByteArray answer = coding::encode(drillsScreenLibrary(), coding::wire());
        transport->on("GET", "/api/mobile/events/e1/training-plan/library/search*",
                      [answer](const HTTPRequest&) { return FakeReply::text(200, answer); });
        transport->on("GET", "/api/mobile/events/e1/training-plan/categories", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"categories", QJsonArray{}}});
        });
        transport->on("GET", "/api/mobile/events/e1/training-plan/participants?source=attending",
                      [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"participants", QJsonArray{}}}); });
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "a"}, {"refresh_token", "r"}});
        });
        auto tokens = std::make_shared<InMemoryTokenStorage>();
        // The stored session must be in place before the API restores it, and the restore is
        // awaited before the library loads. The handlers above are set first for the same reason.
        tokens->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, tokens, transport);
        testsupport::await(api->restoreSession());
        app = std::make_unique<AppStore>(folder.path());
        library = DrillLibraryStore::make(api.get(), QStringLiteral("t1"), [] {});
        Event training;
        training.id = QStringLiteral("e1");
        training.title = QStringLiteral("Training");
        training.type = QStringLiteral("TRAINING");
        training.date = QDateTime::currentDateTime().addDays(1);
        testsupport::await(library->load(std::make_pair(training, true)));
    }
};

// ---- The Drills section's floor: the catalogue's frame drawn with plain QPainter calls and
// the style's stock parts (drillsfloor below). The grid's cards (outline, backdrop, court
// drawing, name, length and players, fit badge, source) are drawn from the drills in view at
// each paint; the parts around the grid (the toolbar, the sources, the sort box and the chosen
// drill's detail) from the texts, fonts and style options taken once from a built catalogue,
// outside the runs, as are the places of everything.
namespace drillsfloor {

// The stock controls' own style options, as they paint them.
struct ToolButtonOption : QToolButton {
    // initStyleOption is protected in QToolButton. Naming it through this subclass makes it
    // accessible, and the resulting pointer still belongs to QToolButton, so it can be called on a
    // plain button without casting it to a type it isn't. The three structs below do the same for
    // their widgets.
    static QStyleOptionToolButton of(const QToolButton* b) {
        QStyleOptionToolButton o;
        (b->*(&ToolButtonOption::initStyleOption))(&o);
        return o;
    }
};
struct LineEditOption : QLineEdit {
    static QStyleOptionFrame of(const QLineEdit* e) {
        QStyleOptionFrame o;
        (e->*(&LineEditOption::initStyleOption))(&o);
        return o;
    }
};
struct ComboBoxOption : QComboBox {
    static QStyleOptionComboBox of(const QComboBox* c) {
        QStyleOptionComboBox o;
        (c->*(&ComboBoxOption::initStyleOption))(&o);
        return o;
    }
};
struct ScrollBarOption : QScrollBar {
    static QStyleOptionSlider of(const QScrollBar* s) {
        QStyleOptionSlider o;
        (s->*(&ScrollBarOption::initStyleOption))(&o);
        return o;
    }
};

// A widget's own background. The list keeps the order in which the widgets were found and paint()
// fills in that order, so a later fill covers an earlier one where they overlap.
struct Fill {
    QRect rect;
    QBrush brush;
};
// A label's text or a link button's title. `flags` holds the alignment, with Qt::TextWordWrap
// added for a wrapping label, in the form drawText takes.
struct Text {
    QRect rect;
    QFont font;
    QColor color;
    int flags = 0;
    QString text;
};
struct Tool {
    QRect rect;
    QStyleOptionToolButton option;
};
// `rect` is the whole edit and `text` the smaller area its characters stand in, both in the
// catalogue's coordinates. `placeholder` holds the typed text when there is some, with the colour
// to match.
struct Field {
    QRect rect;
    QStyleOptionFrame option;
    QRect text;
    QString placeholder;
    QFont font;
    QColor color;
};
struct Combo {
    QRect rect;
    QStyleOptionComboBox option;
};
// Used for the bars outside the grid, painted as they were taken, and as the pattern for the
// grid's own bar, whose range and position drawGridBar() sets.
struct Bar {
    QRect rect;
    QStyleOptionSlider option;
};
struct Badge {
    QRect rect;
    QString text;
    QString symbol;
    BCBadge::Tone tone = BCBadge::Tone::neutral;
    bool compact = false;
};
struct Diagram {
    QRect rect;
    DrillContent content;
};

// The rects count from the card's top left corner. Card widths can differ by a pixel between
// columns, so drawCard() works out the widths of the text lines from the card it is given and
// takes the left edges, tops and heights from here.
struct Card {
    int height = 190;
    QRect name;
    QFont nameFont;
    QRect length;
    QFont lengthFont;
    QRect badge; // a "Fits tonight" one
    QRect source;
    QFont sourceFont;
    QColor ink;
    QColor secondary;
    QColor border;
    QColor accent;
};

// The rects are in the catalogue's coordinates, those of `card` aside. The lists hold what stays
// put while the grid scrolls; the drills are passed to paint() apart from them.
struct Places {
    QSize size;
    QBrush window;
    QList<Fill> fills;
    QList<Text> texts;
    QList<Tool> tools;
    QList<Field> fields;
    QList<Combo> combos;
    QList<Bar> bars;
    QList<Badge> badges;
    QList<Diagram> diagrams;
    QRect grid;    // the grid's viewport, in the catalogue
    QBrush gridFill;
    Bar gridBar;   // its scroll bar, at the top
    Card card;
};

QRect inWidget(const QWidget* widget, const QWidget* top) { return {widget->mapTo(top, QPoint(0, 0)), widget->size()}; }

// Asks isHidden() of the widget and its parents below `top` rather than isVisible(): the catalogue
// is grabbed without being shown, so isVisible() is false for its widgets. `top` itself is left
// out for the same reason, since a window not yet shown counts as hidden.
bool shown(const QWidget* widget, const QWidget* top) {
    for (const QWidget* w = widget; w && w != top; w = w->parentWidget())
        if (w->isHidden())
            return false;
    return true;
}

// What the built catalogue shows outside the grid's viewport, and the grid's places.
Places take(DesktopDrillCatalog& catalog) {
    // The catalogue must have been laid out by a grab and must show at least one drill: the first
    // card's look is needed below.
    Places p;
    p.size = catalog.size();
    p.window = catalog.palette().brush(QPalette::Window);
    const QScrollArea* area = catalog.findChild<QScrollArea*>(QStringLiteral("macDrillsGrid"));
    const QWidget* grid = catalog.grid();
    for (QWidget* w : catalog.findChildren<QWidget*>()) {
        // The grid, what lies inside it and its scroll bar change with the drills and the scroll
        // position, so drawGrid() and drawGridBar() draw them instead.
        if (!shown(w, &catalog) || w == grid || grid->isAncestorOf(w) || area->verticalScrollBar() == w)
            continue;
        // A child can be a window of its own, such as a combo box's popup; it isn't part of the
        // catalogue's frame.
        if (w->window() != catalog.window())
            continue;
        const QRect rect = inWidget(w, &catalog);
        if (w->autoFillBackground())
            p.fills.append({rect, w->palette().brush(w->backgroundRole())});
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty())
                continue;
            int flags = int(label->alignment());
            if (label->wordWrap())
                flags |= Qt::TextWordWrap;
            // contentsRect() is in the label's own coordinates and leaves out its margins; adding
            // the label's corner moves it into the catalogue's.
            p.texts.append({QRect(label->contentsRect().topLeft() + rect.topLeft(), label->contentsRect().size()),
                            label->font(), label->palette().color(label->foregroundRole()), flags, label->text()});
        } else if (auto* tool = qobject_cast<QToolButton*>(w)) {
            p.tools.append({rect, ToolButtonOption::of(tool)});
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // Its text, else its placeholder (cut at the end where it is too long).
            const bool empty = edit->text().isEmpty();
            Field f{rect, LineEditOption::of(edit), {}, empty ? edit->placeholderText() : edit->text(), edit->font(),
                    edit->palette().color(empty ? QPalette::PlaceholderText : QPalette::Text)};
            // The style gives the area inside the frame. The edit's text margins come off first,
            // then the 2 pixels left and right and 1 above and below that QLineEdit keeps for
            // itself; the result is moved to the catalogue's coordinates last.
            QRect text = QApplication::style()->subElementRect(QStyle::SE_LineEditContents, &f.option, edit)
                             .marginsRemoved(edit->textMargins());
            f.text = text.adjusted(2, 1, -2, -1).translated(rect.topLeft());
            p.fields.append(f);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            p.combos.append({rect, ComboBoxOption::of(combo)});
        } else if (auto* bar = qobject_cast<QScrollBar*>(w)) {
            p.bars.append({rect, ScrollBarOption::of(bar)});
        } else if (auto* link = qobject_cast<BCButton*>(w)) {
            // A link button: its title in the link's colour, centred.
            p.texts.append({rect, BCButtonStyle::labelFont(BCButton::Size::small),
                            BCButtonStyle::labelColor(BCButton::Variant::link).resolve(), int(Qt::AlignCenter),
                            link->text()});
        } else if (auto* badge = qobject_cast<BCBadge*>(w)) {
            p.badges.append({rect, badge->text(), badge->systemImage(), badge->tone(), badge->isCompact()});
        }
    }
    // Without a detail there are no diagrams. The content is DrillContent::make(), the one the
    // library gives its drills, so the widget has to supply its place alone.
    if (const DesktopDrillDetail* detail = catalog.detail())
        for (const DrillDiagram* diagram : detail->findChildren<DrillDiagram*>())
            if (shown(diagram, &catalog))
                p.diagrams.append({inWidget(diagram, &catalog), DrillContent::make()});
    p.grid = inWidget(area->viewport(), &catalog);
    p.gridFill = grid->palette().brush(grid->backgroundRole());
    const QScrollBar* bar = area->verticalScrollBar();
    p.gridBar = {inWidget(bar, &catalog), ScrollBarOption::of(bar)};

    // A card's parts, from the first card as the grid draws it.
    const DesktopDrillGrid* drawn = catalog.grid();
    const std::optional<DesktopDrillGrid::CardLook> card = drawn->cardLook(drawn->drills().constFirst().id);
    p.card.height = drawn->cardHeight();
    p.card.name = card->name;
    p.card.nameFont = card->nameFont;
    p.card.length = card->length;
    p.card.lengthFont = card->lengthFont;
    p.card.source = card->source;
    p.card.sourceFont = card->sourceFont;
    p.card.badge = card->badge;
    p.card.ink = card->ink;
    p.card.secondary = card->secondary;
    p.card.border = drawn->palette().color(QPalette::WindowText);
    p.card.border.setAlphaF(0.1f);
    p.card.accent = BC::Colors::accent.resolve();
    return p;
}

// The option's rect is replaced by one at (0, 0) with the bar's size, and the painter is moved to
// the bar's place instead.
void drawBar(QPainter& painter, const Bar& bar) {
    QStyleOptionSlider option = bar.option;
    option.rect = QRect(QPoint(0, 0), bar.rect.size());
    // The option was copied from a bar whose catalogue no longer exists when the floor paints. A
    // style can look at styleObject, for its animations for one, so the pointer is dropped.
    option.styleObject = nullptr;
    // As the bar paints itself: every part.
    option.subControls = QStyle::SC_All;
    painter.save();
    painter.translate(bar.rect.topLeft());
    QApplication::style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter);
    painter.restore();
}

// A badge as the kit draws one: the pill, the symbol and the text on one line, centred.
void drawBadge(QPainter& painter, const QRectF& r, const QString& text, const QString& symbol, BCBadge::Tone tone,
               const QFont& font) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(BCBadge::background(tone).resolve());
    painter.drawPath(BC::roundedRect(r, BC::Radius::badge));
    const QColor ink = BCBadge::foreground(tone).resolve();
    const QFontMetricsF metrics(font);
    // The symbol is sized from the font's pixel size, which is -1 for a font set in points, so the
    // font given here must be set in pixels.
    const double side = symbol.isEmpty() ? 0 : BCIcon::boxSize(font.pixelSize() * 0.8);
    const double lead = symbol.isEmpty() ? 0 : side + 4;
    const QSizeF t(metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::TextWordWrap, text).width(), metrics.height());
    // Symbol, gap and text are centred as one piece. In a pill from 0 to 80 with a symbol box of
    // 12 and a text 40 wide, `lead` is 16 and x is 40 - 28 = 12; the text then runs from 28 to 68.
    double x = r.center().x() - (lead + t.width()) / 2;
    if (!symbol.isEmpty()) {
        BCIcon::paint(painter, QRectF(x, r.center().y() - side / 2, side, side), symbol, ink, font.pixelSize() * 0.8);
        x += lead;
    }
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(x, r.center().y() - t.height() / 2, t.width(), t.height()), Qt::AlignCenter, text);
    painter.restore();
}

QFont badgeFont() {
    QFont font = BC::Typography::caption();
    font.setWeight(QFont::DemiBold);
    return font;
}

// The width drawBadge() needs, so the lead (the symbol's box and a gap of 4) has to be the same in
// both. With 6 pixels of padding at each end, a symbol box of 12 and a text of 40.3 give 12 + 16 +
// 40.3 = 68.3, rounded up to 69.
double badgeWidth(const QString& text, const QString& symbol, const QFont& font) {
    const QFontMetricsF metrics(font);
    const double lead = symbol.isEmpty() ? 0 : BCIcon::boxSize(font.pixelSize() * 0.8) + 4;
    return std::ceil(2 * 6 + lead + metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::TextWordWrap, text).width());
}

void drawCard(QPainter& painter, const Card& card, const QRect& rect, const PlannerContracts::LibraryDrill& drill,
              bool selected) {
    // Draws back to front from the card's corner: outline, backdrop, court, then texts and badge.
    // As the outline comes first, its part along the top lies under the translucent backdrop.
    painter.save();
    painter.translate(rect.topLeft());
    const double width = selected ? 2 : 1;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(selected ? card.accent : card.border, width));
    painter.setBrush(Qt::NoBrush);
    // The path runs half a pen's width inside the card, so the stroke ends at the card's edge
    // instead of spilling over it: 0.5 for the thin outline, 1 for a selected card's.
    painter.drawPath(BC::roundedRect(QRectF(0, 0, rect.width(), rect.height()).adjusted(width / 2, width / 2, -width / 2,
                                                                                         -width / 2), 12));
    painter.restore();
    QColor backdrop = DiagramPalette::surround.resolve();
    backdrop.setAlphaF(0.6f);
    painter.fillRect(QRect(0, 0, rect.width(), DesktopDrillCard::backdropHeight), backdrop);
    // The court, fitted into the backdrop.
    const double ratio = DrillDiagram::aspectRatio(drill.drillContent);
    // Fitted to the width first, then to the height if that came out too tall. A ratio of 2 in a
    // space 240 wide and 100 high gives 240 by 120 first, then 200 by 100.
    QSizeF court(rect.width(), rect.width() / ratio);
    if (court.height() > DesktopDrillCard::backdropHeight)
        court = QSizeF(DesktopDrillCard::backdropHeight * ratio, DesktopDrillCard::backdropHeight);
    painter.save();
    // Intersecting keeps the clip drawGrid() has set. Replacing it would let the court of a card
    // cut by the viewport's edge show outside the grid.
    painter.setClipRect(QRect(0, 0, rect.width(), DesktopDrillCard::backdropHeight), Qt::IntersectClip);
    painter.translate((rect.width() - court.width()) / 2, (DesktopDrillCard::backdropHeight - court.height()) / 2);
    DrillDiagram::paint(painter, court, drill.drillContent, {}, 0, false);
    painter.restore();
    // The texts, each cut to its line.
    const int inner = rect.width() - 2 * card.name.left();
    const auto line = [&painter](const QRect& r, const QFont& font, const QColor& color, const QString& text) {
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(font).elidedText(text, Qt::ElideRight, r.width()));
    };
    line(QRect(card.name.left(), card.name.top(), inner, card.name.height()), card.nameFont, card.ink, drill.name);
    line(QRect(card.length.left(), card.length.top(), inner, card.length.height()), card.lengthFont, card.secondary,
         drill.durationAndPlayersText());
    // The source follows the badge at a gap of 6, and its recorded place allows for the badge it
    // was taken with. Without a badge that width and gap come off again: a source taken at 98
    // after a badge 80 wide moves back to 12. With one, the start follows from that badge's own
    // width.
    int sourceLeft = card.source.left() - card.badge.width() - 6;
    if (const auto fit = FitBadge::content(drill.fit, false)) {
        const QFont font = badgeFont();
        const int w = int(badgeWidth(fit->text, fit->symbol, font));
        drawBadge(painter, QRectF(card.badge.left(), card.badge.top(), w, card.badge.height()), fit->text, fit->symbol,
                  fit->tone, font);
        sourceLeft = card.badge.left() + w + 6;
    }
    line(QRect(sourceLeft, card.source.top(), card.name.left() + inner - sourceLeft, card.source.height()), card.sourceFont,
         card.secondary, drill.sourceAndRunsText());
    painter.restore();
}

// The grid's viewport scrolled to `top`: its fill and the cards of the rows in view.
void drawGrid(QPainter& painter, const Places& places, const QList<PlannerContracts::LibraryDrill>& drills,
              const std::optional<QString>& selected, int top) {
    painter.save();
    painter.setClipRect(places.grid);
    painter.fillRect(places.grid, places.gridFill);
    // From here y counts from the top of the scrolled content, and the shift by `top` brings the
    // rows in view into the viewport. The clip is set before the shift, in the catalogue's
    // coordinates.
    painter.translate(places.grid.topLeft() - QPoint(0, top));
    const int width = places.grid.width();
    const int margin = DesktopDrillGrid::margin, spacing = DesktopDrillGrid::spacing;
    // The most columns of the least width that fit with gaps between them. The spacing added makes
    // up for the gap the last column doesn't have: with 900 to fill, a least width of 220 and a
    // spacing of 12, 912 / 232 gives 3, and `column` becomes (900 - 24) / 3 = 292. Too narrow a
    // grid still gets one column.
    const int count = std::max(1, int(std::floor((double(std::max(0, width - 2 * margin)) + spacing) /
                                                 (DesktopDrillGrid::minimumColumnWidth + spacing))));
    const double column = (double(width - 2 * margin) - (count - 1) * spacing) / count;
    const int rowHeight = places.card.height + spacing;
    // rowHeight includes the gap below the cards. With a margin of 16 and rows of 202, a viewport
    // 700 high scrolled to the top needs rows 0 to 683 / 202 = 3.
    const int firstRow = std::max(0, (top - margin) / rowHeight);
    const int lastRow = std::max(0, (top + places.grid.height() - 1 - margin) / rowHeight);
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = 0; col < count; ++col) {
            // The drills fill the rows from left to right. The last row can be short, and lastRow
            // can lie past the drills; the break ends such a row before anything is drawn beyond
            // the list.
            const int index = row * count + col;
            if (index >= drills.size())
                break;
            // Both edges are rounded from the exact position, so the error doesn't add up from
            // column to column. With columns of 292.33 and a spacing of 12, the first is 292 wide,
            // while the second runs from 304 to 597 past the margin, 293 wide.
            const int left = margin + int(std::round(col * (column + spacing)));
            const int right = margin + int(std::round(col * (column + spacing) + column));
            drawCard(painter, places.card, QRect(left, margin + row * rowHeight, right - left, places.card.height),
                     drills[index], selected == drills[index].id);
        }
    painter.restore();
}

// The height of the whole scrolled content, from which the scroll range follows. The column count
// must be worked out just as in drawGrid(), or the range and the rows would disagree.
int gridHeight(const Places& places, qsizetype drills) {
    const int width = places.grid.width();
    const int count = std::max(1, int(std::floor((double(std::max(0, width - 2 * DesktopDrillGrid::margin)) +
                                                  DesktopDrillGrid::spacing) /
                                                 (DesktopDrillGrid::minimumColumnWidth + DesktopDrillGrid::spacing))));
    // Rounds up, so a short last row counts: 2,000 drills in 3 columns take 667 rows. With cards
    // 190 high, a spacing of 12 and margins of 16, that makes 32 + 126730 + 7992 = 134754. Without
    // drills just the margins remain, as rows - 1 would otherwise take a gap away.
    const int rows = int((drills + count - 1) / count);
    return drills ? 2 * DesktopDrillGrid::margin + rows * places.card.height + (rows - 1) * DesktopDrillGrid::spacing
                  : 2 * DesktopDrillGrid::margin;
}

void drawGridBar(QPainter& painter, const Places& places, qsizetype drills, int top) {
    // Works on a copy, since later frames use the same places. The range follows the number of
    // drills, which a search changes; the page step stays as taken from the built bar.
    Bar bar = places.gridBar;
    bar.option.maximum = std::max(0, gridHeight(places, drills) - places.grid.height());
    bar.option.sliderPosition = bar.option.sliderValue = top;
    drawBar(painter, bar);
}

// The whole frame, the grid at its top.
QImage paint(const Places& places, const QList<PlannerContracts::LibraryDrill>& drills,
             const std::optional<QString>& selected, int top) {
    // The order is that of the layers: the window, the widgets' backgrounds, the controls and
    // texts on them, and near the end the grid, whose own fill covers what lies under its
    // viewport.
    QImage image(places.size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.fillRect(image.rect(), places.window);
    for (const Fill& fill : places.fills)
        p.fillRect(fill.rect, fill.brush);
    QStyle* style = QApplication::style();
    for (const Tool& tool : places.tools) {
        QStyleOptionToolButton option = tool.option;
        option.rect = QRect(QPoint(0, 0), tool.rect.size());
        p.save();
        p.translate(tool.rect.topLeft());
        style->drawComplexControl(QStyle::CC_ToolButton, &option, &p);
        p.restore();
    }
    for (const Field& field : places.fields) {
        QStyleOptionFrame option = field.option;
        // Unlike the other controls, a field is drawn without moving the painter, so the option's
        // rect is the one in the catalogue.
        option.rect = field.rect;
        style->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &p);
        p.setFont(field.font);
        p.setPen(field.color);
        p.drawText(field.text, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(field.font).elidedText(field.placeholder, Qt::ElideRight, field.text.width()));
    }
    for (const Combo& combo : places.combos) {
        QStyleOptionComboBox option = combo.option;
        option.rect = QRect(QPoint(0, 0), combo.rect.size());
        p.save();
        p.translate(combo.rect.topLeft());
        // The style draws a combo box in two calls: the frame with its arrow, then the current
        // text.
        style->drawComplexControl(QStyle::CC_ComboBox, &option, &p);
        style->drawControl(QStyle::CE_ComboBoxLabel, &option, &p);
        p.restore();
    }
    for (const Text& text : places.texts) {
        p.setFont(text.font);
        p.setPen(text.color);
        p.drawText(text.rect, text.flags, text.text);
    }
    for (const Badge& badge : places.badges)
        drawBadge(p, QRectF(badge.rect), badge.text, badge.symbol, badge.tone, badgeFont());
    for (const Diagram& diagram : places.diagrams) {
        const double ratio = DrillDiagram::aspectRatio(diagram.content);
        QSizeF court(diagram.rect.width(), diagram.rect.width() / ratio);
        if (court.height() > diagram.rect.height())
            court = QSizeF(diagram.rect.height() * ratio, diagram.rect.height());
        p.save();
        p.setClipRect(diagram.rect, Qt::IntersectClip);
        p.translate(QPointF(diagram.rect.topLeft()) +
                    QPointF((diagram.rect.width() - court.width()) / 2, (diagram.rect.height() - court.height()) / 2));
        DrillDiagram::paint(p, court, diagram.content, {}, 0, true);
        p.restore();
    }
    for (const Bar& bar : places.bars)
        drawBar(p, bar);
    drawGrid(p, places, drills, selected, top);
    drawGridBar(p, places, drills.size(), top);
    return image;
}

} // namespace drillsfloor

// Steps 0 to 10 make eleven stops, the first at the top and the last exactly at the maximum, since
// the product is taken before the division. The grab paints the viewport at once, so each stop
// costs a frame.
void scrollThrough(QScrollArea* area) {
    QScrollBar* bar = area->verticalScrollBar();
    for (int step = 0; step <= 10; ++step) {
        bar->setValue(bar->maximum() * step / 10);
        benchmark::DoNotOptimize(area->viewport()->grab());
    }
}

// The grid's viewport at one scroll position, as the floor draws it.
QImage drillsFloorViewport(const drillsfloor::Places& places, const QList<PlannerContracts::LibraryDrill>& drills,
                           const std::optional<QString>& selected, int top) {
    QImage image(places.grid.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // drawGrid() draws in the catalogue's coordinates; moving the painter back by the viewport's
    // corner makes it land at the image's (0, 0).
    painter.translate(-places.grid.topLeft());
    drillsfloor::drawGrid(painter, places, drills, selected, top);
    return image;
}

int drillsFloorScrollMaximum(const drillsfloor::Places& places, qsizetype drills) {
    return std::max(0, drillsfloor::gridHeight(places, drills) - places.grid.height());
}

// The floor's search: the drills in view, in their order, whose name holds the text.
QList<PlannerContracts::LibraryDrill> drillsFloorSearch(const QList<PlannerContracts::LibraryDrill>& drills,
                                                        const QString& text) {
    QList<PlannerContracts::LibraryDrill> found;
    for (const auto& drill : drills)
        if (drill.name.contains(text, Qt::CaseInsensitive))
            found.append(drill);
    return found;
}

// Among the names of drillsScreenLibrary() this finds the numbers that begin with 1: 1, 10 to 19,
// 100 to 199 and 1000 to 1999, which is 1,111 of the 2,000.
const QString kDrillsSearch = QStringLiteral("drill 1");

// The places of the catalogue as it first shows, and (`searched`) once the search holds text.
const drillsfloor::Places& drillsPlaces(DrillsScreenSetup& setup, bool searched = false) {
    // Both sets are static, made by whichever setup asks first; later calls return them and leave
    // their own setup untouched. `typed` is built even when `searched` is false, so a first call
    // builds whole catalogues and has to come before a timed stretch.
    static const drillsfloor::Places typed = [&] {
        // Reached as the benchmark reaches it: first shown, then the keystroke.
        setup.library->setCatalog(DrillCatalog{});
        DesktopDrillCatalog catalog(*setup.app, setup.library);
        // The places hold for this size alone; the benchmark and the frame comparison resize to
        // the same 1300 by 800.
        catalog.resize(1300, 800);
        (void)catalog.grab();
        DrillCatalog query;
        query.query = kDrillsSearch;
        setup.library->setCatalog(query);
        // What the store's change has queued must run before the grab, or the places could still
        // be those of the earlier frame.
        QCoreApplication::processEvents();
        (void)catalog.grab();
        drillsfloor::Places places = drillsfloor::take(catalog);
        setup.library->setCatalog(DrillCatalog{});
        return places;
    }();
    if (searched)
        return typed;
    static const drillsfloor::Places kept = [&] {
        setup.library->setCatalog(DrillCatalog{});
        DesktopDrillCatalog catalog(*setup.app, setup.library);
        catalog.resize(1300, 800);
        (void)catalog.grab();
        return drillsfloor::take(catalog);
    }();
    return kept;
}


// Times three steps on one catalogue, each followed by the floor's version of it. The order
// matters, because a step starts from what the one before left behind: the search runs with the
// grid scrolled to the bottom. The results are the counters; the benchmark's own time covers view
// and floor together.
void BM_DrillsScreen2000(benchmark::State& state) {
    DrillsScreenSetup setup;
    const drillsfloor::Places& places = drillsPlaces(setup);
    const drillsfloor::Places& searched = drillsPlaces(setup, true);
    qint64 paintNanos = 0, floorPaintNanos = 0, scrollNanos = 0, floorScrollNanos = 0, searchNanos = 0,
           floorSearchNanos = 0;
    for (auto _ : state) {
        // The last round left its search in the store; without this the next first paint would
        // show the found drills alone.
        setup.library->setCatalog(DrillCatalog{});
        QElapsedTimer timer;
        timer.start();
        DesktopDrillCatalog catalog(*setup.app, setup.library);
        catalog.resize(1300, 800);
        benchmark::DoNotOptimize(catalog.grab());
        paintNanos += timer.nsecsElapsed();
        timer.restart();
        // Fetching the drills and the selection counts towards the floor's time. Both are kept as
        // copies (a QList shares its data until one side changes), so they still hold the state
        // before the search further down.
        const QList<PlannerContracts::LibraryDrill> drills = setup.library->visibleDrills();
        const std::optional<QString> selected = setup.library->selectedDrillID();
        benchmark::DoNotOptimize(drillsfloor::paint(places, drills, selected, 0));
        floorPaintNanos += timer.nsecsElapsed();

        timer.restart();
        scrollThrough(catalog.findChild<QScrollArea*>(QStringLiteral("macDrillsGrid")));
        scrollNanos += timer.nsecsElapsed();
        timer.restart();
        const int bottom = drillsFloorScrollMaximum(places, drills.size());
        for (int step = 0; step <= 10; ++step)
            benchmark::DoNotOptimize(drillsFloorViewport(places, drills, selected, bottom * step / 10));
        floorScrollNanos += timer.nsecsElapsed();

        // The keystroke comes once the scroll's last frame and what it queued are done.
        QCoreApplication::processEvents();
        timer.restart();
        DrillCatalog query = setup.library->catalog();
        query.query = kDrillsSearch;
        setup.library->setCatalog(query);
        // Counted in the time: the work the change queues belongs to the cost of a keystroke, and
        // the grab must show its result.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(catalog.grab());
        searchNanos += timer.nsecsElapsed();
        // The floor's grid stays scrolled to the bottom, as far as its fewer drills reach.
        timer.restart();
        const QList<PlannerContracts::LibraryDrill> found = drillsFloorSearch(drills, kDrillsSearch);
        // The whole frame is drawn again, as the view's grab is. The places come from the searched
        // catalogue, because the parts around the grid change too: the field now holds the text.
        benchmark::DoNotOptimize(drillsfloor::paint(
            searched, found, selected, std::min(bottom, drillsFloorScrollMaximum(searched, found.size()))));
        floorSearchNanos += timer.nsecsElapsed();
    }
    // Sums over the same rounds are divided, so a long round weighs more than a short one; a floor
    // sum of 0 gives 0 instead of a division by zero.
    const auto ratio = [](qint64 a, qint64 b) { return b ? double(a) / double(b) : 0.0; };
    state.counters["paint/floor"] = ratio(paintNanos, floorPaintNanos);
    state.counters["scroll/floor"] = ratio(scrollNanos, floorScrollNanos);
    state.counters["search/floor"] = ratio(searchNanos, floorSearchNanos);
    const auto ms = [&state](qint64 nanos) { return double(nanos) / 1e6 / double(std::max<qint64>(1, state.iterations())); };
    state.counters["paint ms"] = ms(paintNanos);
    state.counters["floor paint ms"] = ms(floorPaintNanos);
    state.counters["scroll ms"] = ms(scrollNanos);
    state.counters["floor scroll ms"] = ms(floorScrollNanos);
    state.counters["search ms"] = ms(searchNanos);
    state.counters["floor search ms"] = ms(floorSearchNanos);
}
BENCHMARK(BM_DrillsScreen2000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", repeatedruns::smallest)->ComputeStatistics("max", repeatedruns::largest);

constexpr int kRunSheetBlocks = 40;

// A loaded plan of 40 blocks, each with a diagram, a length and an objective.
struct RunSheetSetup {
    // Declared first, so it is destroyed last: the planner is made with a plain pointer to this
    // setup's API.
    DrillsScreenSetup base;
    std::shared_ptr<TrainingPlannerStore> planner;
    Event event;

    RunSheetSetup() {
        QJsonArray blocks;
        for (int b = 0; b < kRunSheetBlocks; ++b) {
            TrainingBlock block = TrainingBlock::make(QStringLiteral("Block %1").arg(b));
            block.id = QStringLiteral("block-%1").arg(b);
            // The lengths run from 5 to 14 minutes and repeat every ten blocks, so ten blocks add
            // up to 95 and the plan to 380 minutes.
            block.durationMin = 5 + b % 10;
            block.objective = QStringLiteral("Objective %1").arg(b);
            // The block goes through the wire encoding and back to a JSON object, so the plan the
            // store loads has the form the app's own encoder writes.
            blocks.append(QJsonDocument::fromJson(coding::encode(block, coding::wire())).object());
        }
        const QJsonObject plan{{"id", "p"}, {"eventId", "e1"}, {"teamId", "t1"}, {"blocks", blocks}};
        base.transport->on("GET", "/api/mobile/events/e1/training-plan", [plan](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"plan", plan}, {"canManage", true}});
        });
        planner = TrainingPlannerStore::make("e1", "t1", base.api.get(), std::make_shared<MemoryPlannerDraftStorage>(),
                                             [] {});
        // The benchmark edits the plan. With an hour's delay, an autosave those edits start stays
        // clear of the timed stretches.
        planner->autosaveDelay = std::chrono::hours(1);
        testsupport::await(planner->load());
        testsupport::await(planner->loadCategories());
        event.id = QStringLiteral("e1");
        event.title = QStringLiteral("Training");
        event.date = QDateTime::currentDateTime();
    }
    // A destructor's body runs before the members are destroyed, so the planner is suspended while
    // its API still exists.
    ~RunSheetSetup() { planner->suspend(); }
};

// ---- The run sheet's floor: the sheet's frame as it first shows, drawn with plain QPainter
// calls and the style's stock parts (runsheetfloor below): the title and the meta line, the
// focus mix, the table's header and the rows in view (start, length pill, title and
// objective, the dashes of the empty focus and groups, the court thumbnail, the swap and pin
// buttons, the drag handle) and the scroll bar. Where each part stands is taken once from a
// built sheet, outside the runs; what the rows show comes from the plan at each paint.
namespace runsheetfloor {

struct Caption {
    QRect rect;
    QString text;
};

// Two systems of coordinates: the titles, the header, firstRow and the scroll bar are placed in
// the sheet, while the cells from `handle` to `pin` count from a row's corner. One set of cells
// thus serves the whole table, with rowHeight as the step from row to row.
struct Places {
    QSize size;
    QRect viewport;
    QRect title;
    QRect meta;
    QRect mixBar;
    QRect swatch;
    QRect minutes;
    QRect name;
    QList<Caption> captions;
    QRect headerSeparator;
    // The rows: the first one's top in the sheet, their height and width, and their cells
    // from the row's top left.
    QPoint firstRow;
    int rowHeight = 64;
    int rowWidth = 0;
    QRect handle;
    QRect start;
    // A left edge is enough: the pill's size follows the text on it, which is measured at paint
    // time.
    int lengthLeft = 0;
    QRect title0; // the block title
    QRect objective;
    int focusLeft = 0;
    int groupsLeft = 0;
    QRect thumb;
    QRect swap;
    QRect pin;
    QSize toolIconSize;
    QRect scrollBar;
    int scrollMaximum = 0;
    int scrollPage = 0;
    QPalette palette;
};

QRect inSheet(const QWidget* widget, const QWidget* sheet) { return {widget->mapTo(sheet, QPoint(0, 0)), widget->size()}; }

const Places& places(DesktopRunSheetView& sheet, const QList<TrainingBlock>& blocks) {
    // Made at the first call; later calls get the same places, and their sheet and blocks aren't
    // looked at. The first sheet must be laid out and scrolled to the top, as the rows' places are
    // read where they stand.
    static const Places kept = [&] {
        Places p;
        p.size = sheet.size();
        p.viewport = inSheet(sheet.viewport(), &sheet);
        p.palette = sheet.palette();
        p.title = inSheet(sheet.findChild<QWidget*>(QStringLiteral("macRunSheetTitle")), &sheet);
        p.meta = inSheet(sheet.findChild<QWidget*>(QStringLiteral("macRunSheetMeta")), &sheet);
        p.mixBar = inSheet(sheet.findChild<QWidget*>(QStringLiteral("deskFocusMixBar")), &sheet);
        const QWidget* share = sheet.findChild<QWidget*>(QStringLiteral("deskFocusShare-none"));
        // The legend's parts are told apart by their order among the direct children: swatch,
        // minutes, name. A new child in front of them would shift all three.
        const QList<QWidget*> parts = share->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        p.swatch = inSheet(parts.at(0), &sheet);
        p.minutes = inSheet(parts.at(1), &sheet);
        p.name = inSheet(parts.at(2), &sheet);
        const QWidget* header = sheet.findChild<QWidget*>(QStringLiteral("macRunSheetHeaderRow"));
        for (const QLabel* caption : header->findChildren<QLabel*>())
            p.captions.append({inSheet(caption, &sheet), caption->text()});
        const QRect row = sheet.rowRect(blocks.first().id);
        // bottomLeft() is in the header's last line of pixels, so one more is the first line
        // beneath it: a header 28 high from y = 120 ends at 147, and the separator goes to 148.
        p.headerSeparator = QRect(inSheet(header, &sheet).bottomLeft() + QPoint(0, 1), QSize(header->width(), 1));
        p.firstRow = sheet.rows()->mapTo(&sheet, row.topLeft());
        p.rowHeight = row.height();
        p.rowWidth = row.width();
        // The cells the row draws itself.
        const auto drawn = [&sheet, &blocks](const QString& name) {
            for (const DesktopRunSheetView::DrawnCell& cell : sheet.drawnCells(blocks.first().id))
                if (cell.name == name)
                    return cell.rect;
            return QRect();
        };
        p.handle = drawn(QStringLiteral("handle"));
        p.start = drawn(QStringLiteral("start"));
        p.objective = drawn(QStringLiteral("objective"));
        p.lengthLeft = drawn(QStringLiteral("length")).left();
        p.title0 = drawn(QStringLiteral("title"));
        p.thumb = drawn(QStringLiteral("court"));
        // The focus and groups cells stand before the court's: 144 and 64 wide.
        p.groupsLeft = p.thumb.left() - 64;
        p.focusLeft = p.groupsLeft - 144;
        p.swap = drawn(QStringLiteral("swap"));
        p.pin = drawn(QStringLiteral("pin"));
        // The icon size a tool button of the style takes.
        p.toolIconSize = QToolButton().iconSize();
        const QScrollBar* bar = sheet.verticalScrollBar();
        p.scrollBar = inSheet(bar, &sheet);
        p.scrollMaximum = bar->maximum();
        p.scrollPage = bar->pageStep();
        return p;
    }();
    return kept;
}

void text(QPainter& painter, const QRect& rect, const QFont& font, const QColor& color, const QString& shown) {
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

// Fills the option by hand: the sheet's rows draw these buttons themselves, so there is no button
// widget to copy an option from.
void toolButton(QPainter& painter, const Places& places, const QRect& rect, const QIcon& icon, bool enabled) {
    QStyleOptionToolButton option;
    option.rect = rect;
    option.palette = places.palette;
    // With State_AutoRaise and no hover or pressed state the button lies flat, its icon on the
    // row's background. Without State_Enabled the style draws the icon as disabled.
    option.state = QStyle::State_AutoRaise | (enabled ? QStyle::State_Enabled : QStyle::State_None);
    option.subControls = QStyle::SC_ToolButton;
    option.activeSubControls = QStyle::SC_None;
    option.icon = icon;
    option.iconSize = places.toolIconSize;
    option.toolButtonStyle = Qt::ToolButtonIconOnly;
    option.arrowType = Qt::NoArrow;
    painter.save();
    painter.translate(rect.topLeft());
    option.rect = QRect(QPoint(0, 0), rect.size());
    QApplication::style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter);
    painter.restore();
}

QImage paint(const Places& places, const QList<TrainingBlock>& blocks, const Event& event, const QString& going,
             const std::optional<QString>& selected, bool edit) {
    using namespace BC::Desktop::Colors;
    QImage image(places.size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    QPainter p(&image);
    p.fillRect(image.rect(), window.resolve());
    p.setClipRect(places.viewport);

    // The titles: the training's name and "Tue, Mar 10 · 18:00–19:30 · 9 going".
    QDateTime end = event.date;
    // A block without a length, or with a negative one, counts as 0 minutes here and in the rows
    // below, so the end time and the rows' start times agree. The setup's 380 minutes from 18:00
    // end at 00:20.
    qint64 total = 0;
    for (const TrainingBlock& block : blocks)
        total += std::max<qint64>(0, block.durationMin.value_or(0));
    end = event.date.addSecs(60 * total);
    text(p, places.title, BC::font(BC::TextStyle::title, QFont::Bold), BC::Desktop::Colors::text.resolve(), event.title);
    const QString times = total > 0 ? shortTimeText(event.date) + QStringLiteral("\u2013") + shortTimeText(end)
                                    : shortTimeText(event.date);
    text(p, places.meta, BC::font(BC::TextStyle::subheadline, QFont::Normal), textSecondary.resolve(),
         QStringList{shortWeekdayDayMonthText(event.date), times, going}.join(QStringLiteral(" \u00B7 ")));

    // The focus mix: every minute without a focus, one grey bar and its legend.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(BC::roundedRect(QRectF(places.mixBar), places.mixBar.height() / 2.0), control.resolve());
    p.fillPath(BC::roundedRect(QRectF(places.swatch), 2), control.resolve());
    p.restore();
    QFont bold = BC::Typography::caption();
    bold.setWeight(QFont::DemiBold);
    text(p, places.minutes, bold, places.palette.color(QPalette::WindowText), QString::number(total));
    text(p, places.name, BC::Typography::caption(), places.palette.color(QPalette::PlaceholderText),
         QStringLiteral("No focus"));

    // The table's header and the line under it.
    for (const Caption& caption : places.captions)
        text(p, caption.rect, BC::font(BC::TextStyle::caption, QFont::Normal), textSecondary.resolve(), caption.text);
    p.fillRect(places.headerSeparator, separator.resolve());

    // The rows in view.
    const QFont startFont = BC::font(BC::TextStyle::subheadline, QFont::DemiBold);
    const QFont lengthFont = BC::font(BC::TextStyle::footnote, QFont::DemiBold);
    const QFontMetrics lengthMetrics(lengthFont);
    const QFont objectiveFont = BC::font(BC::TextStyle::footnote, QFont::Normal);
    const QFontMetrics dashMetrics(objectiveFont);
    const QString dash = QStringLiteral("\u2014");
    const QSize dashSize = dashMetrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft, dash).size();
    // The icons, the fonts and the dash's size are made once per frame, ahead of the loop, as they
    // are the same in each row.
    const QIcon handle = BCIcon::icon(QStringLiteral("line.3.horizontal"), 12, textTertiary);
    const QIcon swap = BCIcon::icon(QStringLiteral("arrow.left.arrow.right"), 12, textTertiary);
    const QIcon pin = BCIcon::icon(QStringLiteral("bookmark"), 12, textTertiary);
    QDateTime start = event.date;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const TrainingBlock& block = blocks[i];
        const QPoint at = places.firstRow + QPoint(0, int(i) * places.rowHeight);
        const qint64 minutes = std::max<qint64>(0, block.durationMin.value_or(0));
        // A block starts where the ones before it end: with lengths of 5, 6 and 7 minutes the
        // third starts 11 minutes in. `start` moves on at once, ready for the next row.
        const QDateTime blockStart = start;
        start = start.addSecs(60 * minutes);
        // The rows go down in order, so the first one below the viewport ends the drawing. The
        // total above has already counted the blocks left out here.
        if (at.y() >= places.viewport.bottom())
            break;
        p.save();
        p.translate(at);
        if (selected == block.id) {
            QColor fill = tintSoft.resolve();
            // Scales the tint's own opacity; setting 0.6 outright could make a faint tint
            // stronger.
            fill.setAlphaF(fill.alphaF() * 0.6);
            p.fillRect(QRect(0, 0, places.rowWidth, places.rowHeight), fill);
        }
        // The line takes the row's last line of pixels (y = 63 in a row of 64) and comes after the
        // selection's fill, which would otherwise cover it.
        p.fillRect(QRect(0, places.rowHeight - 1, places.rowWidth, 1), separator.resolve());
        if (edit)
            handle.paint(&p, QRect(places.handle.left() + (places.handle.width() - 12) / 2,
                                   places.handle.top() + (places.handle.height() - 12) / 2, 12, 12));
        text(p, places.start, startFont, BC::Desktop::Colors::text.resolve(), shortTimeText(blockStart));
        // The length on its pill.
        const QString length = DesktopRunSheetView::lengthText(minutes);
        // The pill is the text's size with 8 pixels at each side and 2 above and below. The text
        // is then drawn in the pill less the same 8 and 2, so these numbers have to change
        // together.
        const QSize pill(lengthMetrics.horizontalAdvance(length) + 16, lengthMetrics.height() + 4);
        const QRect pillRect(places.lengthLeft, (places.rowHeight - pill.height()) / 2, pill.width(), pill.height());
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(control.resolve());
        p.drawRoundedRect(QRectF(pillRect), 4, 4);
        p.restore();
        text(p, pillRect.adjusted(8, 2, -8, -2), lengthFont, BC::Desktop::Colors::text.resolve(), length);
        text(p, places.title0, startFont, BC::Desktop::Colors::text.resolve(), DesktopRunSheetView::blockTitle(block));
        if (block.objective && !block.objective->trimmed().isEmpty())
            text(p, places.objective, objectiveFont, textSecondary.resolve(), *block.objective);
        // No focus and no groups: a dash in each cell.
        const int dashTop = 8 + (places.rowHeight - 16 - dashSize.height()) / 2;
        text(p, QRect(QPoint(places.focusLeft, dashTop), dashSize), objectiveFont, textTertiary.resolve(), dash);
        text(p, QRect(QPoint(places.groupsLeft, dashTop), dashSize), objectiveFont, textSecondary.resolve(), dash);
        // The court thumbnail in its frame.
        p.save();
        p.translate(places.thumb.topLeft());
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF frame(0, 0, places.thumb.width(), places.thumb.height());
        p.save();
        // The rounded clip holds for the court alone. The inner restore lifts it, and the frame's
        // line is then drawn over the court's edge, half a pixel inwards so that a pen of 1 stays
        // within the thumbnail.
        p.setClipPath(BC::roundedRect(frame, 6), Qt::IntersectClip);
        DeskDrillDiagram::paint(p, frame.size(), block.drillContent, 0, DeskDrillDiagram::Size::thumb,
                                block.playerAssignments);
        p.restore();
        p.setPen(QPen(separator.resolve(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(BC::roundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 6));
        p.restore();
        toolButton(p, places, places.swap, swap, edit);
        toolButton(p, places, places.pin, pin, edit);
        p.restore();
    }
    // The scroll bar stands beside the viewport and would be cut away by its clip.
    p.setClipping(false);

    // The scroll bar, at the top.
    benchfloor::paintVerticalScrollBar(p, QApplication::style(),
        {places.scrollBar, places.palette, places.scrollMaximum, places.scrollPage, 1});
    return image;
}

} // namespace runsheetfloor

// The sheet as the benchmark builds it, at its size.
std::unique_ptr<DesktopRunSheetView> builtRunSheet(RunSheetSetup& setup) {
    // The sheet works on the setup's objects, so the setup has to outlive it. The "9 going" here
    // must be the text runSheetFloorFrame() passes, or the two meta lines would differ.
    auto sheet = std::make_unique<DesktopRunSheetView>(*setup.base.app, setup.planner, setup.event,
                                                       [] { return QStringLiteral("9 going"); },
                                                       [](const QString&) {}, [] {});
    sheet->resize(1100, 800);
    return sheet;
}

// Asks the planner for its blocks, selection and edit right at each call, so a frame drawn after
// an edit shows the plan as it has become.
QImage runSheetFloorFrame(RunSheetSetup& setup, const runsheetfloor::Places& places) {
    return runsheetfloor::paint(places, setup.planner->blocks(), setup.event, QStringLiteral("9 going"),
                                setup.planner->selectedBlockID(), setup.planner->canEdit());
}

const runsheetfloor::Places& runSheetPlaces(RunSheetSetup& setup) {
    // The grab after this lays the sheet out, so its parts have their places when they are read.
    // The reference returned is to the static set and stays good once this sheet is gone.
    const auto sheet = builtRunSheet(setup);
    (void)sheet->grab();
    return runsheetfloor::places(*sheet, setup.planner->blocks());
}

// Each round builds and paints a new sheet, then lengthens one block. The edit stays in the
// planner, so the plan grows by a minute a round; view and floor read the same plan, which keeps
// the comparison fair.
void BM_RunSheet40(benchmark::State& state) {
    RunSheetSetup setup;
    const runsheetfloor::Places& places = runSheetPlaces(setup);
    qint64 paintNanos = 0, floorPaintNanos = 0, editNanos = 0, floorEditNanos = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto sheet = builtRunSheet(setup);
        benchmark::DoNotOptimize(sheet->grab());
        paintNanos += timer.nsecsElapsed();
        timer.restart();
        benchmark::DoNotOptimize(runSheetFloorFrame(setup, places));
        floorPaintNanos += timer.nsecsElapsed();

        // Block 20, whose 5 minutes become 6 in the first round. At 64 pixels a row it starts 1280
        // below the first row, outside a sheet 800 high, so in the floor's frame the edit shows in
        // the end time and the total of minutes.
        const QString id = setup.planner->blocks()[kRunSheetBlocks / 2].id;
        const qint64 minutes = setup.planner->blocks()[kRunSheetBlocks / 2].durationMin.value_or(0) + 1;
        timer.restart();
        setup.planner->setDuration(minutes, id);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(sheet->grab());
        editNanos += timer.nsecsElapsed();
        // The floor draws its frame again from the plan as it now stands.
        timer.restart();
        benchmark::DoNotOptimize(runSheetFloorFrame(setup, places));
        floorEditNanos += timer.nsecsElapsed();
    }
    const auto ratio = [](qint64 a, qint64 b) { return b ? double(a) / double(b) : 0.0; };
    state.counters["sheet paint/floor"] = ratio(paintNanos, floorPaintNanos);
    state.counters["sheet edit/floor"] = ratio(editNanos, floorEditNanos);
    // The times beside the ratios (ms), to tell which side of a ratio moved.
    const auto ms = [&state](qint64 nanos) { return double(nanos) / 1e6 / double(std::max<qint64>(1, state.iterations())); };
    state.counters["sheet paint ms"] = ms(paintNanos);
    state.counters["floor paint ms"] = ms(floorPaintNanos);
    state.counters["sheet edit ms"] = ms(editNanos);
    state.counters["floor edit ms"] = ms(floorEditNanos);
}
BENCHMARK(BM_RunSheet40)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", repeatedruns::smallest)->ComputeStatistics("max", repeatedruns::largest);

} // namespace

constexpr double kRepeatedSeconds = 3.0;
constexpr int kRepetitions = 5;

// Frames of the Drills section against the floor's: first painted, the grid halfway down,
// and after the search keystroke.
bool floorDrawsTheDrills() {
    DrillsScreenSetup setup;
    // main() compares the frames before it runs the benchmarks, so these two calls also make the
    // places the benchmarks use later.
    const drillsfloor::Places& places = drillsPlaces(setup);
    const drillsfloor::Places& searched = drillsPlaces(setup, true);
    setup.library->setCatalog(DrillCatalog{});
    DesktopDrillCatalog catalog(*setup.app, setup.library);
    catalog.resize(1300, 800);
    const QList<PlannerContracts::LibraryDrill> drills = setup.library->visibleDrills();
    const std::optional<QString> selected = setup.library->selectedDrillID();
    const QImage viewFrame = catalog.grab().toImage();
    bool same = sameframe::check("drills", viewFrame, drillsfloor::paint(places, drills, selected, 0));
    auto* area = catalog.findChild<QScrollArea*>(QStringLiteral("macDrillsGrid"));
    const int bottom = drillsFloorScrollMaximum(places, drills.size());
    // View and floor each halve their own maximum with integer division, so the positions agree
    // when the ranges do. A gridHeight() out of step with the real grid would show here as a
    // shifted frame.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
    // The check stands in front of `&& same`, so it is made even after an earlier one has failed.
    same = sameframe::check("drills scrolled", area->viewport()->grab().toImage(),
                            drillsFloorViewport(places, drills, selected, bottom / 2)) && same;
    // The benchmark's search starts with the grid at the bottom and the queued work done, and the
    // same state is brought about here before the query is set.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    DrillCatalog query = setup.library->catalog();
    query.query = kDrillsSearch;
    setup.library->setCatalog(query);
    QCoreApplication::processEvents();
    const QList<PlannerContracts::LibraryDrill> found = drillsFloorSearch(drills, kDrillsSearch);
    same = sameframe::check("drills search", catalog.grab().toImage(),
                            drillsfloor::paint(searched, found, selected,
                                               std::min(bottom, drillsFloorScrollMaximum(searched, found.size())))) &&
           same;
    return same;
}

// One frame of the run sheet, first painted, against the floor's.
bool floorDrawsTheRunSheet() {
    RunSheetSetup setup;
    const runsheetfloor::Places& places = runSheetPlaces(setup);
    const auto sheet = builtRunSheet(setup);
    return sameframe::check("run sheet", sheet->grab().toImage(), runSheetFloorFrame(setup, places));
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Both compared, whichever differs.
    const bool drillsSame = floorDrawsTheDrills();
    const bool same = floorDrawsTheRunSheet() && drillsSame;
    // One round swings by a factor of three: the figures are the median of repetitions of
    // at least kRepeatedSeconds each (see RepeatedRuns.h; both counts were chosen by measurement).
    if (!repeatedruns::initialize(argc, argv, kRepeatedSeconds, kRepetitions))
        return 1;
    // The benchmarks run even when a frame differs; the exit code then reports the difference.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return same ? 0 : 1;
}
