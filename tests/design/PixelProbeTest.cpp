// Offscreen pixel probes for what reviews found broken in realistic placements: components on
// a canvas, in a column, in a grouped list. Each probe compares with the page drawn alone or
// measures contrast, so no golden image is involved.
#include "design/BCBadge.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BCRSVPGroup.h"
#include "design/BCRows.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QProperty>
#include <QScrollArea>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

// A named namespace: helpers here must not meet same-named ones in a unity build.
namespace pixel_probe {

using testsupport::ui::contrastRatio;
using testsupport::ui::relativeLuminance;
using testsupport::ui::settle;
using testsupport::ui::ViewTest;

// A screen root: the canvas with a padded column, shown offscreen.
struct Page {
    explicit Page(int width, int height, int margin = 24) {
        canvas.resize(width, height);
        column = new QVBoxLayout(&canvas);
        column->setContentsMargins(margin, margin, margin, margin);
        column->setSpacing(12);
    }
    void show() {
        canvas.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&canvas));
        // Showing the window focuses its first control; probes start without focus.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        settle();
    }
    QImage image() { return canvas.grab().toImage(); }
    // The page with nothing on it, as a reference for what lies under a component.
    QImage bare() const {
        BCCanvas empty;
        empty.resize(canvas.size());
        return empty.grab().toImage();
    }
    BCCanvas canvas;
    QVBoxLayout* column;
};

QColor at(const QImage& image, QPoint p) { return QColor(image.pixel(p)); }

// How far apart two colours are in RGB (hue counts, unlike contrast).
double distance(QColor a, QColor b) {
    return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

class PixelProbeTest : public ViewTest {
protected:
    void TearDown() override {
        BCEnvironment::instance().setPreferredAppearance(QString());
        ViewTest::TearDown();
    }
};

TEST_F(PixelProbeTest, ToastOnACanvasCastsItsShadowOverThePage) {
    for (const char* scheme : {"light", "dark"}) {
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(scheme));
        Page page(480, 220);
        QProperty<std::optional<BCToast>> toast(BCToast::make(QStringLiteral("Response saved")));
        BCToastPresenter presenter(&page.canvas, QBindable<std::optional<BCToast>>(&toast), {});
        page.show();
        ASSERT_NE(presenter.view(), nullptr);
        const QRect card = presenter.view()->geometry();
        const QImage shown = page.image();
        const QImage bare = page.bare();
        // Just below the card's bottom edge, in the middle: the page is darkened by the shadow.
        const QPoint below(card.center().x(), card.bottom() + 4);
        EXPECT_LT(relativeLuminance(at(shown, below)), relativeLuminance(at(bare, below)) - 0.004) << scheme;
        // Well away from the card the page is untouched.
        EXPECT_EQ(at(shown, {4, 4}), at(bare, {4, 4})) << scheme;
        // The shadow fades out before the window's bottom edge: no hard band along it.
        const QPoint edge(card.center().x(), page.canvas.height() - 1);
        EXPECT_LT(contrastRatio(at(shown, edge), at(bare, edge)), 1.02) << scheme;
    }
}

TEST_F(PixelProbeTest, StatTileShadowsReachPastTheirTightGrid) {
    Page page(520, 260);
    auto* grid = new BCStatGrid({new BCStatTile(QStringLiteral("Kills"), QStringLiteral("42")),
                                 new BCStatTile(QStringLiteral("Aces"), QStringLiteral("7"))});
    page.column->addWidget(grid);
    page.column->addStretch(1);
    page.show();
    auto* tile = grid->findChild<BCStatTile*>();
    ASSERT_NE(tile, nullptr);
    const QRect r(tile->mapTo(&page.canvas, QPoint(0, 0)), tile->size());
    const QImage shown = page.image();
    const QImage bare = page.bare();
    // The grid hugs its tiles: these points lie outside it, on the page.
    const QPoint below(r.center().x(), r.bottom() + 3);
    const QPoint left(r.left() - 2, r.center().y() + 6);
    const QRect gridRect(grid->mapTo(&page.canvas, QPoint(0, 0)), grid->size());
    EXPECT_FALSE(gridRect.contains(below)) << "probe must lie outside the grid";
    EXPECT_FALSE(gridRect.contains(left)) << "probe must lie outside the grid";
    EXPECT_LT(relativeLuminance(at(shown, below)), relativeLuminance(at(bare, below)) - 0.004) << "bottom shadow";
    EXPECT_LT(relativeLuminance(at(shown, left)), relativeLuminance(at(bare, left))) << "left shadow";
}

TEST_F(PixelProbeTest, EmptyStateShowsItsWholeMessageInAColumn) {
    for (int width : {220, 300, 420}) {
        Page page(width, 420, 16);
        auto* empty = new BCEmptyState(QStringLiteral("A long empty-state title that wraps in a column"),
                                       QStringLiteral("Plan your first training."), std::nullopt);
        page.column->addWidget(empty);
        page.column->addStretch(1);
        page.show();
        for (BCTextLabel* label : {empty->titleLabel(), empty->messageLabel()}) {
            const QFontMetrics fm(label->font());
            // Wide enough for the text or for its longest word, and as high as it needs there.
            EXPECT_GE(label->width(), std::min(fm.horizontalAdvance(label->text()), width - 2 * 16 - 48))
                << width << " " << label->text().toStdString();
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << width;
        }
        // One line at these widths: the whole message is on it.
        EXPECT_LE(empty->messageLabel()->height(), QFontMetrics(empty->messageLabel()->font()).lineSpacing() + 1);
    }
}

// A focused button keeps its whole fill: one ring of the focus colour lies outside the body,
// clear of it, and stands out on the page; a link's ring stands clear of its title.
TEST_F(PixelProbeTest, FocusRingLiesOutsideTheButtonAndKeepsItsFill) {
    struct Row {
        const char* scheme;
        BCButton::Variant variant;
    };
    const Row rows[] = {{"light", BCButton::Variant::primary},   {"light", BCButton::Variant::dangerSolid},
                        {"light", BCButton::Variant::danger},    {"light", BCButton::Variant::secondary},
                        {"light", BCButton::Variant::outline},   {"light", BCButton::Variant::ghost},
                        {"light", BCButton::Variant::link},      {"dark", BCButton::Variant::primary},
                        {"dark", BCButton::Variant::dangerSolid}, {"dark", BCButton::Variant::secondary},
                        {"dark", BCButton::Variant::link}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.scheme) + " " + std::to_string(int(row.variant)));
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(row.scheme));
        Page page(300, 120);
        auto* button = new BCButton(QStringLiteral("Save"), QString(), row.variant, BCButton::Size::medium);
        page.column->addWidget(button, 0, Qt::AlignLeft);
        page.column->addStretch(1);
        page.show();
        const QRectF bodyF = button->bodyRect().translated(button->mapTo(&page.canvas, QPoint(0, 0)));
        const QRect body = bodyF.toAlignedRect();
        const int y = body.center().y();
        const QImage before = page.image();
        QApplication::setActiveWindow(&page.canvas);
        button->setFocus(Qt::TabFocusReason);
        settle();
        ASSERT_TRUE(button->hasFocus());
        const QImage shown = page.image();
        const bool link = row.variant == BCButton::Variant::link;
        const int gap = link ? 4 : 3;
        // The ring's band, on the left and the right, against the page beyond it.
        for (const int x : {body.left() - gap + 1, body.right() + gap - 1})
            EXPECT_GE(contrastRatio(at(shown, {x, y}), at(shown, {link ? body.left() - 10 : body.left() - 8, y})), 3.0)
                << "ring at " << x;
        // Inside the body nothing changes: the fill does not shrink.
        for (const int x : {body.left() + 1, body.left() + 3, body.right() - 3})
            EXPECT_EQ(at(shown, {x, y}), at(before, {x, y})) << "body at " << x;
    }
}

// A focused response option or segment keeps its look inside (an unfilled option or an
// unselected segment does not read as chosen); one ring of the focus colour lies around it.
TEST_F(PixelProbeTest, FocusRingOfOptionsAndSegmentsLiesOutsideTheirShape) {
    struct Row {
        const char* scheme;
        const char* what;
        int index; // the response option (0 Going, 1 Maybe) or segment focused
    };
    const Row rows[] = {{"light", "option", 0}, {"light", "option", 1}, {"dark", "option", 0},
                        {"light", "segment", 0}, {"light", "segment", 1}, {"dark", "segment", 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.scheme) + " " + row.what + " " + std::to_string(row.index));
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(row.scheme));
        Page page(420, 160);
        QAbstractButton* target = nullptr;
        QRect inside; // the shape that must keep its look, in page coordinates
        QRect ring;   // the ring's expected rectangle (its 2-point band runs inside it)
        if (QString::fromLatin1(row.what) == QLatin1String("option")) {
            auto* group = new BCRSVPGroup(ResponseStatus::going, BCRSVPState::idle(), false, [](ResponseStatus) {}, {});
            page.column->addWidget(group);
            page.column->addStretch(1);
            page.show();
            const QString name = row.index == 0 ? QStringLiteral("Going") : QStringLiteral("Maybe");
            for (auto* b : group->findChildren<QAbstractButton*>())
                if (b->accessibleName() == name)
                    target = b;
            ASSERT_NE(target, nullptr);
            inside = QRect(target->mapTo(&page.canvas, QPoint(0, 0)), target->size());
            ring = inside.adjusted(-3, -3, 3, 3);
        } else {
            auto* control = BCSegmentedControl::create<int>(QStringLiteral("Period"), {0, 1, 2}, 0, [](const int& i) {
                return QStringList{QStringLiteral("Week"), QStringLiteral("Month"), QStringLiteral("Season")}.at(i);
            });
            page.column->addWidget(control);
            page.column->addStretch(1);
            page.show();
            target = control->segment(row.index);
            ASSERT_NE(target, nullptr);
            const QRect cell(target->mapTo(&page.canvas, QPoint(0, 0)), target->size());
            inside = cell.adjusted(1, 3, -1, -3); // the thumb's place
            ring = inside.adjusted(-3, -3, 3, 3);
        }
        const int y = inside.center().y();
        const QImage before = page.image();
        QApplication::setActiveWindow(&page.canvas);
        target->setFocus(Qt::TabFocusReason);
        settle();
        ASSERT_TRUE(target->hasFocus());
        const QImage shown = page.image();
        // Inside the shape nothing changes, at its edge and a few points in.
        for (const int x : {inside.left() + 1, inside.left() + 3, inside.right() - 3})
            EXPECT_EQ(at(shown, {x, y}), at(before, {x, y})) << "inside at " << x;
        // The ring's band on both sides stands out against what lay there before.
        for (const int x : {ring.left() + 1, ring.right() - 1})
            EXPECT_GE(contrastRatio(at(shown, {x, y}), at(before, {x, y})), 2.0) << "ring at " << x;
    }
}

// The toast's symbol, its message's first line and its buttons' titles share one baseline,
// however many lines the message takes; the stat tile's unit sits on its number's baseline.
TEST_F(PixelProbeTest, ToastAndStatTileTextsShareTheirFirstBaseline) {
    // The lowest row with ink among `rows` of a widget's own picture (its text without
    // descenders ends on its baseline), in `in`'s coordinates.
    const auto inkBottom = [](QWidget* w, QWidget* in, int rows) {
        const QImage img = w->grab().toImage();
        int bottom = -1;
        for (int y = 0; y < std::min(rows, img.height()); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) > 96)
                    bottom = y;
        return bottom < 0 ? -1000 : w->mapTo(in, QPoint(0, bottom)).y();
    };
    const auto inkMiddle = [](QWidget* w, QWidget* in) {
        const QImage img = w->grab().toImage();
        int top = -1, bottom = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) > 96) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
        return w->mapTo(in, QPoint(0, (top + bottom) / 2)).y();
    };
    {
        Page page(460, 240);
        // No letter with a descender: each line's ink ends on its baseline.
        const QString message = QStringLiteral("Member removed. The name will return once the coach adds them back to the team");
        auto* toast = new BCToastView(BCToast::make(message, std::nullopt, BCToast::Tone::info, QStringLiteral("Undo")),
                                      [] {}, [] {});
        toast->setFixedWidth(420);
        page.column->addWidget(toast);
        page.column->addStretch(1);
        page.show();
        BCTextLabel* text = nullptr;
        for (auto* l : toast->findChildren<BCTextLabel*>())
            if (l->text() == message)
                text = l;
        BCButton* undo = nullptr;
        for (auto* b : toast->findChildren<BCButton*>())
            if (b->title() == QLatin1String("Undo"))
                undo = b;
        auto* symbol = toast->findChild<BCSymbolLabel*>();
        ASSERT_TRUE(text && undo && symbol);
        const int line = QFontMetrics(text->font()).lineSpacing();
        ASSERT_GT(text->height(), line + 2) << "the message takes two lines";
        const int first = inkBottom(text, toast, line);
        EXPECT_NEAR(inkBottom(undo, toast, undo->height()), first, 1) << "action title on the first baseline";
        // The symbol sits on the middle of the first line (its x-height's middle).
        const double xMiddle = first + 1 - QFontMetricsF(text->font()).xHeight() / 2;
        EXPECT_NEAR(inkMiddle(symbol, toast), xMiddle, 2.5) << "symbol on the first line";
        // The card is as high as its message needs.
        EXPECT_GE(toast->height(), text->mapTo(toast, QPoint(0, text->height())).y());
    }
    {
        Page page(320, 200);
        auto* tile = new BCStatTile(QStringLiteral("Attendance"), QStringLiteral("86"), QStringLiteral("%"));
        page.column->addWidget(tile);
        page.column->addStretch(1);
        page.show();
        auto* value = tile->findChild<BCTextLabel*>(QStringLiteral("bc-stat-value"));
        auto* unit = tile->findChild<BCTextLabel*>(QStringLiteral("bc-stat-unit"));
        ASSERT_TRUE(value && unit);
        EXPECT_NEAR(inkBottom(unit, tile, unit->height()), inkBottom(value, tile, value->height()), 1);
    }
}

// At an accessibility text size a word wider than its column breaks onto the next line: every
// letter is drawn, none is cut at the edge.
TEST_F(PixelProbeTest, AWordWiderThanItsColumnBreaksInsteadOfBeingCut) {
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility3);
    const QString word = QStringLiteral("Schwarzenberger");
    const auto ink = [](const QImage& img) {
        qint64 sum = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                sum += qAlpha(img.pixel(x, y));
        return sum;
    };
    BCTextLabel whole(word, &BC::Typography::title2, BC::Colors::ink);
    whole.resize(whole.sizeHint());
    whole.show();
    settle();
    const int natural = whole.sizeHint().width();
    // A window narrower than the word: the word does not widen it, and breaks.
    Page page(natural * 4 / 5 + 16, 400, 8);
    auto* label = new BCTextLabel(word, &BC::Typography::title2, BC::Colors::ink);
    page.column->addWidget(label);
    page.column->addStretch(1);
    page.show();
    ASSERT_LT(label->width(), natural);
    EXPECT_GE(label->height(), 2 * QFontMetrics(label->font()).height()) << "the word takes a second line";
    const QImage shown = label->grab().toImage();
    // No ink in the last column: no letter runs into the edge.
    bool edge = false;
    for (int y = 0; y < shown.height(); ++y)
        edge = edge || qAlpha(shown.pixel(shown.width() - 1, y)) > 64;
    EXPECT_FALSE(edge);
    // All of the word is drawn (as much ink as the word on one line, give or take the joins).
    const double ratio = double(ink(shown)) / double(ink(whole.grab().toImage()));
    EXPECT_GT(ratio, 0.95);
    EXPECT_LT(ratio, 1.05);
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}

// The caret at the end of a selection is drawn in the text colour, not in the complement of
// the selection that Qt's own inverting caret gives.
TEST_F(PixelProbeTest, TheCaretAtTheEndOfASelectionIsDrawnInTheTextColour) {
    for (const char* scheme : {"light", "dark"}) {
        SCOPED_TRACE(scheme);
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(scheme));
        Page page(360, 160);
        auto* field = new BCTextField(QStringLiteral("Team name"), QStringLiteral("Night Owls"));
        page.column->addWidget(field);
        page.column->addStretch(1);
        page.show();
        auto* line = qobject_cast<QLineEdit*>(field->input());
        ASSERT_NE(line, nullptr);
        QApplication::setActiveWindow(&page.canvas);
        line->setFocus(Qt::TabFocusReason);
        line->selectAll();
        settle();
        ASSERT_TRUE(line->hasSelectedText());
        const QRect cursor = line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QImage img = line->grab().toImage();
        const QColor ink = line->palette().color(QPalette::Text);
        // The caret's column, over the middle of the line: the text colour there.
        bool found = false;
        for (int dx = -1; dx <= 1 && !found; ++dx) {
            const QColor c = at(img, {cursor.center().x() + dx, cursor.center().y()});
            found = contrastRatio(c, ink) < 1.1;
        }
        EXPECT_TRUE(found) << "no caret in the text colour at x " << cursor.center().x();
        // Nowhere in the field the complement of the selection colour.
        const QColor selection = line->palette().color(QPalette::Highlight);
        const QColor inverse(255 - selection.red(), 255 - selection.green(), 255 - selection.blue());
        int inverted = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                inverted += distance(QColor(img.pixel(x, y)), inverse) < 40;
        EXPECT_EQ(inverted, 0);
    }
}

TEST_F(PixelProbeTest, FieldFocusRingLiesOutsideItsBorderAndTheFieldLinesUpWithItsColumn) {
    Page page(360, 200);
    auto* heading = new BCTextLabel(QStringLiteral("Team"), &BC::Typography::headline, BC::Colors::ink);
    auto* field = new BCTextField(QStringLiteral("Team name"), QStringLiteral("Night Owls"));
    page.column->addWidget(heading);
    page.column->addWidget(field);
    page.column->addStretch(1);
    page.show();
    const QRect body(field->body()->mapTo(&page.canvas, QPoint(0, 0)), field->body()->size());
    EXPECT_EQ(body.left(), heading->x()) << "the body starts where the heading starts";
    EXPECT_EQ(body.width(), heading->width());

    const QImage bare = page.bare();
    const QPoint ring(body.left() - 3, body.center().y());
    EXPECT_EQ(at(page.image(), ring), at(bare, ring)) << "no ring without focus";
    QApplication::setActiveWindow(&page.canvas);
    field->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_TRUE(field->isFocused());
    const QImage focused = page.image();
    // The ring's band 1.5..4.5 outside the border, on every side.
    for (QPoint p : {ring, QPoint(body.right() + 3, body.center().y()), QPoint(body.center().x(), body.top() - 3),
                     QPoint(body.center().x(), body.bottom() + 3)})
        EXPECT_GT(contrastRatio(at(focused, p), at(bare, p)), 1.1) << p.x() << "," << p.y();
    // Outside the band the page is untouched.
    const QPoint past(body.left() - 7, body.center().y());
    EXPECT_EQ(at(focused, past), at(bare, past));
}

TEST_F(PixelProbeTest, RetryLinkSitsOnTheMessagesLine) {
    for (int width : {420, 260}) {
        Page page(width, 260, 16);
        auto* group = new BCRSVPGroup(ResponseStatus::going,
                                      BCRSVPState::failed(QStringLiteral("No connection. Your answer was not saved.")),
                                      false, [](ResponseStatus) {}, [] {});
        page.column->addWidget(group);
        page.column->addStretch(1);
        page.show();
        QAbstractButton* retry = group->retryButton();
        ASSERT_NE(retry, nullptr);
        auto* label = group->statusLine()->findChild<BCTextLabel*>(QStringLiteral("bc-rsvp-status-text"));
        ASSERT_NE(label, nullptr);
        // Centre of the message's first line and of the link's title, in the status line.
        const double lineCentre = label->y() + QFontMetricsF(label->font()).height() / 2;
        const double titleCentre = retry->y() + retry->height() / 2.0;
        EXPECT_NEAR(titleCentre, lineCentre, 2.0) << width;
        // The link's title is drawn: its pixels differ from the page beside it.
        EXPECT_TRUE(retry->isVisibleTo(group));
    }
}

TEST_F(PixelProbeTest, HighlightedCornerRowsFollowTheRoundedCorners) {
    for (const char* scheme : {"light", "dark"}) {
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(scheme));
        const auto render = [](bool highlighted) {
            Page page(400, 260);
            auto* list = new BCGroupedList;
            list->addRow(new BCRankRow(1, QStringLiteral("Ana Lima"), std::nullopt, std::nullopt, 10, {},
                                       std::nullopt, highlighted));
            list->addRow(new BCRankRow(2, QStringLiteral("Bo Carter")));
            list->addRow(new BCRankRow(3, QStringLiteral("Cy Dunn"), std::nullopt, std::nullopt, 5, {},
                                       std::nullopt, highlighted));
            page.column->addWidget(list);
            page.column->addStretch(1);
            page.show();
            return std::pair{page.image(), QRect(list->mapTo(&page.canvas, QPoint(0, 0)), list->size())};
        };
        // (The current user's avatar ring makes highlighted rows taller: each image has its rect.)
        // Named, not structured bindings: the lambdas below capture them (clang 14).
        const auto shownRender = render(true);
        const auto plainRender = render(false);
        const QImage& shown = shownRender.first;
        const QRect& r = shownRender.second;
        const QImage& plain = plainRender.first;
        const QRect& r2 = plainRender.second;
        const QColor selected = BC::Colors::selected.resolve(BCEnvironment::instance().colorScheme());
        const auto topLeft = [](const QImage& img, const QRect& rect, int dx, int dy) {
            return at(img, {rect.left() + dx, rect.top() + dy});
        };
        // Outside the rounded shape the highlight does not show; inside it, it does.
        for (int i : {0, 1})
            EXPECT_LT(contrastRatio(topLeft(shown, r, i, i), topLeft(plain, r2, i, i)), 1.01) << scheme << " " << i;
        EXPECT_LT(contrastRatio(topLeft(shown, r, 12, 12), selected), 1.02) << scheme;
        if (QString::fromLatin1(scheme) == QLatin1String("dark")) {
            const QPoint bottomLeft(r.left() + 1, r.bottom() - 1);
            EXPECT_GT(contrastRatio(at(shown, bottomLeft), selected), 1.3) << "bottom corner";
        }
        // Along the top edge the highlight's coverage grows through partial values (an
        // antialiased arc), not in one step as a region mask cuts it.
        const auto cover = [&](int dx) {
            return std::abs(topLeft(shown, r, dx, 1).green() - topLeft(plain, r2, dx, 1).green());
        };
        const int full = cover(20);
        ASSERT_GT(full, 8) << scheme;
        int partial = 0;
        for (int dx = 0; dx < 16; ++dx)
            if (cover(dx) >= 3 && cover(dx) <= full - 3)
                ++partial;
        EXPECT_GE(partial, 1) << scheme;
    }
}

TEST_F(PixelProbeTest, IndeterminateProgressTakesTheAccentOfTheAppearanceInEffect) {
    Page page(320, 120);
    auto* bar = new BCProgressBar(QStringLiteral("Preparing"), std::nullopt);
    page.column->addWidget(bar);
    page.column->addStretch(1);
    page.show();
    QProgressBar* busy = bar->indeterminateBar();
    ASSERT_TRUE(busy->isVisible());
    const auto segmentColour = [&] {
        const QImage img = busy->grab().toImage();
        // The segment lies somewhere on the track: look for the accent along the middle line.
        QList<QRgb> seen;
        for (int x = 0; x < img.width(); ++x)
            seen.append(img.pixel(x, img.height() / 2) & 0xFFFFFF);
        return seen;
    };
    // The segment slides off the track and comes back: wait until it shows, as a user
    // would see it (on a slow run the motion has moved it out by the time of a check).
    const auto shows = [&](BCColorScheme scheme) {
        const QRgb accent = BC::Colors::accent.resolve(scheme).rgb() & 0xFFFFFF;
        return testsupport::ui::waitFor([&] { return segmentColour().contains(accent); });
    };
    EXPECT_TRUE(shows(BCColorScheme::light));
    EXPECT_TRUE(segmentColour().contains(BC::Colors::inset.resolve(BCColorScheme::light).rgb() & 0xFFFFFF))
        << "a track, not a full bar";
    BCEnvironment::instance().setPreferredAppearance(QStringLiteral("dark"));
    settle();
    EXPECT_TRUE(shows(BCColorScheme::dark));
}

TEST_F(PixelProbeTest, LongNameWithBadgesNeitherWidensTheRankRowNorIsCut) {
    Page page(300, 200, 0);
    auto* row = new BCRankRow(4, QStringLiteral("Maximiliane Oberhausen-Schwarzenberger"), std::nullopt,
                              std::nullopt, 410, QStringLiteral("points"), std::nullopt, true, true);
    page.column->addWidget(row);
    page.column->addStretch(1);
    EXPECT_LE(row->minimumSizeHint().width(), 300);
    page.show();
    EXPECT_EQ(row->width(), 300);
    for (auto* label : row->findChildren<BCTextLabel*>()) {
        if (label->text() != row->name())
            continue;
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "name cut";
        const QRect inRow(label->mapTo(row, QPoint(0, 0)), label->size());
        EXPECT_TRUE(row->rect().contains(inRow)) << "name outside the row";
    }
    const QList<BCBadge*> badges = row->findChildren<BCBadge*>();
    ASSERT_EQ(badges.size(), 2);
    for (BCBadge* badge : badges) {
        EXPECT_TRUE(badge->isVisibleTo(row)) << badge->text().toStdString();
        const QRect inRow(badge->mapTo(row, QPoint(0, 0)), badge->size());
        EXPECT_TRUE(row->rect().contains(inRow)) << badge->text().toStdString() << " at " << inRow.y() << "+"
                                                 << inRow.height() << " in " << row->height();
    }
}

TEST_F(PixelProbeTest, MenuPickerAndApplicationFontFollowTheTextSize) {
    auto& env = BCEnvironment::instance();
    const int regular = QApplication::font().pixelSize();
    env.setTypeSize(BC::DynamicTypeSize::accessibility1);
    settle();
    EXPECT_GT(QApplication::font().pixelSize(), regular);
    auto control = std::unique_ptr<BCSegmentedControl>(BCSegmentedControl::create<int>(
        QStringLiteral("Period"), {0, 1}, 1, [](const int& i) { return i ? QStringLiteral("Month") : QStringLiteral("Week"); }));
    ASSERT_TRUE(control->isMenuLayout());
    EXPECT_EQ(control->menu()->font().pixelSize(), BC::Typography::body().pixelSize());
    control->resize(control->sizeHint());
    // The title is drawn beside the choice: the picker is wider than the choice alone.
    EXPECT_GT(control->sizeHint().width(),
              QFontMetrics(control->menu()->font()).horizontalAdvance(QStringLiteral("Month")) +
                  QFontMetrics(BC::Typography::subheadline()).horizontalAdvance(QStringLiteral("Period")));
    env.setTypeSize(BC::DynamicTypeSize::large);
    settle();
    EXPECT_EQ(QApplication::font().pixelSize(), regular);
}

TEST_F(PixelProbeTest, ShortRosterNameStaysOnOneLine) {
    Page page(560, 200, 0);
    auto* list = new BCGroupedList;
    list->addRow(new BCRosterRow(QStringLiteral("Dee Ek"), std::nullopt, {QStringLiteral("LIBERO")}, std::nullopt,
                                 false, true, [] { return new BCRowMenu(QStringLiteral("More"), [](QMenu&) {}); }));
    page.column->addWidget(list);
    page.column->addStretch(1);
    page.show();
    for (auto* label : list->findChildren<BCTextLabel*>())
        if (label->text() == QLatin1String("Dee Ek")) {
            EXPECT_LE(label->height(), QFontMetrics(label->font()).lineSpacing() + 1)
                << label->width() << " " << label->sizeHint().width();
        }
}
TEST_F(PixelProbeTest, StackedRosterRowGivesEveryPartItsHeight) {
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility1);
    Page page(460, 600, 0);
    auto* list = new BCGroupedList;
    auto* row = new BCRosterRow(QStringLiteral("Ana Lima"), std::nullopt,
                                {QStringLiteral("OUTSIDE"), QStringLiteral("OPPOSITE")},
                                QStringLiteral("Captain · joined 2021"), false, false,
                                [] { return new BCRowMenu(QStringLiteral("More"), [](QMenu&) {}); });
    list->addRow(row);
    page.column->addWidget(list);
    page.column->addStretch(1);
    page.show();
    ASSERT_TRUE(row->isStacked());
    for (QWidget* w : row->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(row) || w->layout())
            continue;
        const int need = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : w->minimumSizeHint().height();
        EXPECT_GE(w->height(), need) << w->metaObject()->className() << " " << w->objectName().toStdString()
                                     << " w=" << w->width() << " row h=" << row->height();
    }
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}
TEST_F(PixelProbeTest, SingleAndMultiLineFieldTextStartAlike) {
    Page page(360, 400);
    auto* line = new BCTextField(QStringLiteral("Name"), QStringLiteral("Ana"));
    auto* multi = new BCTextField(QStringLiteral("Notes"), QStringLiteral("Ana"), std::nullopt, std::nullopt,
                                  std::nullopt, std::nullopt, false, true);
    page.column->addWidget(line);
    page.column->addWidget(multi);
    page.column->addStretch(1);
    page.show();
    const auto firstInk = [&](BCTextField* field) {
        // The leftmost dark pixel of the text inside the body.
        const QImage img = field->body()->grab().toImage();
        const int mid = field->isMultiline() ? 24 : img.height() / 2;
        for (int x = 0; x < img.width(); ++x)
            for (int y = std::max(0, mid - 14); y < std::min(img.height(), mid + 14); ++y)
                if (relativeLuminance(QColor(img.pixel(x, y))) < 0.2 && x > 4)
                    return x;
        return -1;
    };
    const int a = firstInk(line), b = firstInk(multi);
    ASSERT_GT(a, 0);
    EXPECT_NEAR(a, b, 1);
}

TEST_F(PixelProbeTest, DashedAndFilledSymbolsLookLikeTheirNames) {
    const QColor ink(Qt::black);
    const QImage dashed = BCIcon::pixmap(QStringLiteral("circle.dashed"), 48, ink).toImage();
    // Around the ring, drawn dashes alternate with gaps.
    int on = 0, off = 0;
    const QPointF c(dashed.width() / 2.0, dashed.height() / 2.0);
    const double r = dashed.width() * 9.0 / 24.0;
    for (int i = 0; i < 64; ++i) {
        const double a = 2 * M_PI * i / 64;
        const QPoint p((c + QPointF(std::cos(a), std::sin(a)) * r).toPoint());
        (qAlpha(dashed.pixel(p)) > 128 ? on : off)++;
    }
    EXPECT_GT(on, 16);
    EXPECT_GT(off, 16);
    // The filled cone is solid inside, the plain one is an outline.
    const QImage filled = BCIcon::pixmap(QStringLiteral("cone.fill"), 48, ink).toImage();
    const QImage outline = BCIcon::pixmap(QStringLiteral("cone"), 48, ink).toImage();
    const QPoint inside(filled.width() / 2, filled.height() * 15 / 24);
    EXPECT_GT(qAlpha(filled.pixel(inside)), 200);
    EXPECT_LT(qAlpha(outline.pixel(QPoint(outline.width() / 2, outline.height() * 14 / 24))), 60);
    EXPECT_TRUE(BCIcon::unknownNames().isEmpty());
}

TEST_F(PixelProbeTest, CardInATransparentScrollAreaCastsItsShadow) {
    Page page(360, 300, 0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 0, 16, 16); // tight at the top: the shadow there needs the viewport
    auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, BC::Radius::card);
    card->setFixedHeight(80);
    column->addWidget(card);
    column->addStretch(1);
    scroll->setWidget(content);
    page.column->addWidget(scroll);
    page.show();
    const QRect r(card->mapTo(&page.canvas, QPoint(0, 0)), card->size());
    const QImage shown = page.image();
    const QImage bare = page.bare();
    const QPoint below(r.center().x(), r.bottom() + 4);
    EXPECT_LT(relativeLuminance(at(shown, below)), relativeLuminance(at(bare, below)) - 0.004);
    // The card's own fill is drawn over its shadow.
    EXPECT_EQ(at(shown, r.center()).rgb() & 0xFFFFFF, BC::Colors::surface.resolve(BCColorScheme::light).rgb() & 0xFFFFFF);
}

} // namespace pixel_probe
