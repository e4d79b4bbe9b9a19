/*
 * Builds button widgets, drives them with synthetic input or state changes, and compares their
 * sizes, accessibility text and grabbed pixels with what is expected. The fill tests grab the
 * button's parent, so that a variant without a fill shows the host's colour. Text size, appearance
 * and reduce motion belong to the shared BCEnvironment, and several tests that change the text
 * size put it back to large when done. Where a size would be awkward to hard-code, a changed
 * button is compared with a reference button built directly in the wanted state.
 */
#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCMenuButton.h"
#include "support/ui/ViewFixture.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

using testsupport::ui::ViewTest;
using V = BCButtonStyle::Variant;
using S = BCButtonStyle::Size;

// Masks off the alpha byte so that the result compares directly with a 0xRRGGBB value. The point
// is in image pixels, not in widget points, and is rounded to the nearest pixel.
quint32 rgbAt(const QImage& img, QPointF p) { return quint32(img.pixel(p.toPoint()) & 0xFFFFFF); }

class ButtonTest : public ViewTest {};

// A point on the body's fill, away from the label.
QPointF fillProbe(const BCButton& b) { return {b.bodyRect().left() + 4, b.bodyRect().center().y()}; }

TEST_F(ButtonTest, FillsPerVariantStateAndScheme) {
    struct Row {
        V variant;
        std::optional<quint32> rest, pressed, disabled; // nullopt = no fill (the host shows)
    };
    const quint32 inset = 0xEFF2FA;
    const Row rows[] = {
        {V::primary, 0x1857F5, std::nullopt /* a veil, checked below */, inset},
        {V::secondary, inset, 0xE5EAF5, inset},
        {V::outline, std::nullopt, inset, inset},
        {V::ghost, std::nullopt, inset, inset},
        {V::danger, 0xFFECEF, std::nullopt, inset},
        {V::dangerSolid, 0xCC2742, std::nullopt, inset},
        {V::link, std::nullopt, std::nullopt, std::nullopt},
    };
    const quint32 host = 0xFFFFFF; // Desktop.window, light
    for (const auto& r : rows) {
        SCOPED_TRACE(int(r.variant));
        QWidget parent;
        auto* b = new BCButton(QStringLiteral("Save"), QString(), r.variant, S::medium, false, false, {}, &parent);
        b->resize(b->sizeHint());
        // The parent is exactly as large as the button, so its background shows wherever the
        // button paints nothing.
        parent.resize(b->size());
        // A link has no padding, so a point 4 in from the left of its body could fall on a letter.
        // The corner is used for it.
        const QPointF probe = r.variant == V::link ? QPointF(1, 1) : fillProbe(*b);
        EXPECT_EQ(rgbAt(parent.grab().toImage(), probe), r.rest.value_or(host));
        // setDown() shows the pressed look without a click, so no action or mouse handling takes
        // part.
        b->setDown(true);
        const quint32 pressed = rgbAt(parent.grab().toImage(), probe);
        // An empty pressed entry means that no exact colour is compared here; for a link the
        // pressed grab goes unchecked. The primary, danger and dangerSolid variants, whose pressed
        // look is a veil over the fill, only have to differ from their colour at rest.
        if (r.pressed && r.variant != V::primary) {
            EXPECT_EQ(pressed, *r.pressed);
        }
        if (r.variant == V::primary || r.variant == V::dangerSolid || r.variant == V::danger) {
            EXPECT_NE(pressed, *r.rest) << "pressed veil";
        }
        b->setDown(false);
        // The button is released first, so the disabled colour is read without the pressed state
        // mixed in.
        b->setEnabled(false);
        EXPECT_EQ(rgbAt(parent.grab().toImage(), probe), r.disabled.value_or(host));
    }
}

TEST_F(ButtonTest, DarkSchemeResolvesTheSameTokensDifferently) {
    QWidget parent;
    auto* b = new BCButton(QStringLiteral("Save"), QString(), V::secondary, S::medium, false, false, {}, &parent);
    b->resize(b->sizeHint());
    // The scheme changes after the button was made, so a live button has to pick up the new
    // colours by its next painting.
    BCEnvironment::instance().setPreferredAppearance(QStringLiteral("dark"));
    EXPECT_EQ(rgbAt(parent.grab().toImage(), fillProbe(*b)), 0x172A55u);
}

TEST_F(ButtonTest, BodyHeightsAndHitAreas) {
    struct Row {
        S size;
        V variant;
        int body;
    };
    const Row rows[] = {{S::small, V::primary, 36}, {S::medium, V::secondary, 44}, {S::large, V::outline, 52}};
    for (const auto& r : rows) {
        BCButton b(QStringLiteral("Join"), QString(), r.variant, r.size);
        b.resize(b.sizeHint());
        EXPECT_EQ(b.bodyRect().height(), r.body);
        // A 36 body stands in a 44 frame, while a 52 body sets the height of the frame itself.
        EXPECT_EQ(b.height(), std::max(44, r.body)) << "target frame at least 44";
    }
    // A small button responds over its whole 44-point frame, outside its 36-point body too.
    int clicks = 0;
    BCButton small(QStringLiteral("Join"), QString(), V::ghost, S::small, false, false, [&] { ++clicks; });
    small.resize(small.sizeHint());
    small.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&small));
    // y = 1 lies at the very top of the frame, in the 8 points that a 36 body leaves over in 44.
    QTest::mouseClick(&small, Qt::LeftButton, {}, QPoint(small.width() / 2, 1));
    EXPECT_EQ(clicks, 1);

    // A link has no padding and no size minimum, but keeps the 44-point target.
    BCButton link(QStringLiteral("Try again"), QString(), V::link, S::large);
    const QFontMetrics fm(BCButtonStyle::labelFont(S::large));
    // The 2 points allow for rounding the text width; padding on both sides would exceed them.
    EXPECT_LE(link.sizeHint().width(), fm.horizontalAdvance(link.title()) + 2);
    EXPECT_EQ(link.sizeHint().height(), 44);

    // Icon only: 44 x 44 for a medium symbol.
    std::unique_ptr<BCButton> icon(BCButton::iconOnly(QStringLiteral("xmark"), QStringLiteral("Dismiss"), V::ghost,
                                                      S::medium));
    EXPECT_EQ(icon->sizeHint(), QSize(44, 44));
    // With no title on show, the name given to assistive technology has to come from the second
    // argument of iconOnly().
    EXPECT_EQ(BCAccessible::label(icon.get()), QStringLiteral("Dismiss"));
}

TEST_F(ButtonTest, FullWidthStretchesAndWrapsCentred) {
    QWidget host;
    auto* layout = new QHBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* b = new BCButton(QStringLiteral("Continue"), QString(), V::primary, S::large, true);
    layout->addWidget(b);
    host.resize(400, 100);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(b->width(), 400);
    // A long title wraps and the body grows beyond 52.
    b->setTitle(QStringLiteral("Continue with the long and winding road of this very long label text"));
    // heightForWidth() is asked directly about a width of 160, so the host can stay 400 wide.
    EXPECT_GT(b->heightForWidth(160), 52);
}

// A title that wraps in a narrow column gets the height of its lines from the layout, in a
// column, a row and a grid, while a one-line button beside it keeps its usual height.
TEST_F(ButtonTest, AWrappedTitleGetsTheHeightOfItsLines) {
    enum class Kind { column, row, grid };
    for (Kind kind : {Kind::column, Kind::row, Kind::grid}) {
        SCOPED_TRACE(int(kind));
        QWidget host;
        auto* wrapped = new BCButton(QStringLiteral("Delete First Team of the club instead"), QString(),
                                     V::danger, S::medium);
        auto* short_ = new BCButton(QStringLiteral("Save"), QString(), V::primary, S::medium);
        if (kind == Kind::column) {
            auto* layout = new QVBoxLayout(&host);
            layout->addWidget(wrapped);
            layout->addWidget(short_);
            // The stretch takes the spare height, so each button gets only the height it asks for.
            // The last row of the grid does the same below.
            layout->addStretch(1);
        } else if (kind == Kind::row) {
            auto* layout = new QHBoxLayout(&host);
            layout->addWidget(wrapped);
            layout->addWidget(short_);
        } else {
            auto* layout = new QGridLayout(&host);
            layout->addWidget(wrapped, 0, 0);
            layout->addWidget(short_, 1, 0, Qt::AlignLeft);
            layout->setRowStretch(2, 1);
        }
        host.layout()->setContentsMargins(0, 0, 0, 0);
        // Half its natural width forces the long title to wrap. In a row the short button's full
        // width is added, so that the squeeze still falls on the long one.
        const int column = wrapped->sizeHint().width() / 2 + (kind == Kind::row ? short_->sizeHint().width() : 0);
        host.setFixedSize(column, 400);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        // Proves that the button really was squeezed; at its full width the title would not need
        // to wrap and the checks below would say little.
        ASSERT_LT(wrapped->width(), wrapped->sizeHint().width());
        const QFontMetricsF metrics(BCButtonStyle::labelFont(S::medium));
        // True once the title needs at least two lines (more than 1.5 line heights), those lines
        // fit into the room kept for the title, and the body ends inside the widget. The height of
        // 1e6 leaves the text bounded by its width alone, and 0.5 absorbs fractions of a point.
        const auto linesFit = [&] {
            const QRectF room = wrapped->titleRoom();
            const QRectF needs = metrics.boundingRect(QRectF(0, 0, room.width(), 1e6), Qt::TextWordWrap,
                                                      wrapped->title());
            return needs.height() > metrics.height() * 1.5 && needs.height() <= room.height() + 0.5 &&
                   wrapped->bodyRect().bottom() <= wrapped->height() + 0.5;
        };
        // Polled, because the height that follows from the final width may arrive in a later
        // layout pass than the one that showed the window.
        EXPECT_TRUE(QTest::qWaitFor(linesFit)) << wrapped->width() << "x" << wrapped->height();
        // The neighbour must not be stretched to match the taller, wrapped button.
        EXPECT_EQ(short_->height(), short_->sizeHint().height());
        EXPECT_EQ(short_->bodyRect().height(), BCButtonStyle::controlHeight(S::medium));
    }
}

TEST_F(ButtonTest, StretchedTitleStaysCentred) {
    QWidget host;
    auto* layout = new QHBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* b = new BCButton(QStringLiteral("Continue"), QString(), V::secondary, S::large, true);
    layout->addWidget(b);
    host.resize(400, 100);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const QImage img = b->grab().toImage();
    // On a dense screen the grab holds several pixels per point, so widget positions are
    // multiplied by this before reading and the result is divided by it again.
    const double dpr = img.devicePixelRatio();
    const int y = int(b->bodyRect().center().y() * dpr);
    const quint32 fill = rgbAt(img, fillProbe(*b) * dpr);
    // The scan runs along the middle of the body and keeps the outermost pixels that differ from
    // the fill, leaving out 8 points at each end so that the edges of the body do not count as
    // ink. -1 means that nothing was found.
    int first = -1, last = -1;
    for (int x = int((b->bodyRect().left() + 8) * dpr); x < int((b->bodyRect().right() - 8) * dpr); ++x) {
        if (rgbAt(img, QPointF(x, y)) != fill) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    ASSERT_GE(first, 0) << "no title ink on the centre line";
    // The ink of a word does not sit evenly within its measured width, so some slack is needed. A
    // title set at the left of this 400-wide button would miss the centre by far more than 6.
    EXPECT_NEAR((first + last) / 2.0 / dpr, b->bodyRect().center().x(), 6.0);
}

TEST_F(ButtonTest, PendingIgnoresClicksButStaysEnabledAndAnnouncesProgress) {
    int actions = 0, clicked = 0;
    BCButton b(QStringLiteral("Save"), QStringLiteral("checkmark"), V::primary, S::medium, false, true,
               [&] { ++actions; });
    QObject context; // destroyed before the locals the lambda writes
    QObject::connect(&b, &QAbstractButton::clicked, &context, [&] { ++clicked; });
    b.resize(b.sizeHint());
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    EXPECT_TRUE(b.isEnabled());
    EXPECT_TRUE(b.pendingIndicator()->isVisibleTo(&b));
    EXPECT_EQ(BCAccessible::value(&b), QStringLiteral("In progress"));
    EXPECT_EQ(BCAccessible::label(&b), QStringLiteral("Save"));
    // Mouse, Space and Return are all tried, and both the action and the clicked() signal must
    // stay silent, since code may listen to either.
    QTest::mouseClick(&b, Qt::LeftButton);
    QTest::keyClick(&b, Qt::Key_Space);
    QTest::keyClick(&b, Qt::Key_Return);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(clicked, 0);

    b.setPending(false);
    EXPECT_FALSE(b.pendingIndicator()->isVisibleTo(&b));
    EXPECT_EQ(BCAccessible::value(&b), QString());
    // The button was enabled all along, so clearing the pending flag alone has to be enough for
    // the next click to run the action.
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(actions, 1);

    // The indicator keeps the variant's tint when disabled.
    b.setPending(true);
    b.setEnabled(false);
    EXPECT_EQ(b.pendingIndicator()->tint(), BC::Colors::onAction);
}

// A row's button may remove its row: the action deletes the button while its click
// is still being delivered. The sanitized build catches any touch of it afterwards.
TEST_F(ButtonTest, AnActionMayDeleteItsButton) {
    // Five ways to set off a button: mouse, Space, Return, keypad Enter and a direct click(). In
    // each of them control comes back from the action into code that was handling the click, at a
    // time when the button no longer exists.
    const std::function<void(BCButton*)> triggers[] = {
        [](BCButton* b) { QTest::mouseClick(b, Qt::LeftButton); },
        [](BCButton* b) { QTest::keyClick(b, Qt::Key_Space); },
        [](BCButton* b) { QTest::keyClick(b, Qt::Key_Return); },
        [](BCButton* b) { QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier); },
        [](BCButton* b) { b->click(); },
    };
    for (const auto& trigger : triggers) {
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        int ran = 0;
        BCButton* button = nullptr;
        // Reads its captures after the delete: they must outlive the button.
        button = new BCButton(QStringLiteral("Remove"), QString(), V::secondary, S::medium, false, false,
                              [&ran, &button] {
                                  // Two more statements run through the captured references after
                                  // this delete, so the callable must stay alive until it returns,
                                  // even though the button it was given to is gone.
                                  delete button;
                                  button = nullptr;
                                  ++ran;
                              });
        layout->addWidget(button);
        row.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
        // A QPointer turns null by itself when its object is destroyed. The plain pointer proves
        // nothing here, as the action sets it to null by hand.
        const QPointer<BCButton> watched(button);
        button->setFocus();
        trigger(button);
        EXPECT_EQ(ran, 1);
        EXPECT_TRUE(watched.isNull());
        // The row must also have let go of the button and must not have gained another in its
        // place.
        EXPECT_TRUE(row.findChildren<BCButton*>().isEmpty());
    }
}

// The static hourglass (reduce motion) is the size of the text beside it, at every text size.
TEST_F(ButtonTest, AButtonMeasuresItsTitleAgainWhenTitleSizeOrTextSizeChange) {
    auto& env = BCEnvironment::instance();
    // Fixes the starting text size, which the last step returns to.
    env.setTypeSize(BC::DynamicTypeSize::large);
    QWidget host;
    auto* layout = new QHBoxLayout(&host);
    auto* b = new BCButton(QStringLiteral("Save"), QStringLiteral("checkmark"), V::primary, S::large);
    layout->addWidget(b);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const QString longTitle = QStringLiteral("Save the changes to every player of the first team");
    struct Step {
        const char* what;
        std::function<void()> change;
        QString title;
        S size;
    };
    // The steps build on one another, and title and size give the state reached after each. After
    // "a larger text size", for example, the button has the long title, the small size and the
    // accessibility2 text.
    const Step steps[] = {
        {"a longer title", [&] { b->setTitle(longTitle); }, longTitle, S::large},
        {"a small button", [&] { b->setButtonSize(S::small); }, longTitle, S::small},
        {"a larger text size",
         [&] { env.setTypeSize(BC::DynamicTypeSize::accessibility2); }, longTitle, S::small},
        {"the short title again", [&] { b->setTitle(QStringLiteral("Save")); }, QStringLiteral("Save"), S::small},
        {"the usual text size", [&] { env.setTypeSize(BC::DynamicTypeSize::large); }, QStringLiteral("Save"), S::small},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Measured before the change, at the widths a layout asks for.
        for (int width : {120, 200, 600})
            (void)b->heightForWidth(width);
        (void)b->sizeHint();
        // The calls above let the button remember measures for its old state. Any that survived
        // this change would differ from those of the fresh button below.
        step.change();
        // Made after the change, so that it measures under the same text size but has no earlier
        // state to carry over.
        BCButton fresh(step.title, QStringLiteral("checkmark"), V::primary, step.size);
        EXPECT_EQ(b->sizeHint(), fresh.sizeHint());
        for (int width : {120, 200, 600})
            EXPECT_EQ(b->heightForWidth(width), fresh.heightForWidth(width)) << width << " wide";
    }
}

// Every answer a layout asks of a button, at widths where its title wraps and where it does not.
std::string buttonMeasures(const BCButton& b) {
    // All answers go into one string, so that a single comparison covers them and a failure prints
    // every number.
    QString out = QStringLiteral("hint %1x%2, minimum %3x%4;")
                      .arg(b.sizeHint().width())
                      .arg(b.sizeHint().height())
                      .arg(b.minimumSizeHint().width())
                      .arg(b.minimumSizeHint().height());
    for (int width : {90, 140, 220, 600})
        out += QStringLiteral(" %1 wide: %2 high;").arg(width).arg(b.heightForWidth(width));
    return out.toStdString();
}

// Buttons share the title boxes they measure: one measured first must not lend its boxes to
// another whose title, font or room differs, whatever came before.
TEST_F(ButtonTest, AButtonNeverMeasuresWithTheBoxesOfAnotherThatDiffers) {
    auto& env = BCEnvironment::instance();
    // The defaults describe the first button. Each case alters one field of the second, so a wrong
    // measure can be traced to that field.
    struct Look {
        QString title = QStringLiteral("Save the changes to every player");
        QString symbol;
        V variant = V::secondary;
        S size = S::medium;
        bool pending = false;
        BC::DynamicTypeSize typeSize = BC::DynamicTypeSize::large;
    };
    struct Case {
        const char* what;
        std::function<void(Look&)> change; // what the second button has otherwise
    };
    const Case cases[] = {
        {"another title", [](Look& l) { l.title += QStringLiteral(" now"); }},
        {"another size", [](Look& l) { l.size = S::small; }},
        {"a larger text size", [](Look& l) { l.typeSize = BC::DynamicTypeSize::accessibility2; }},
        {"a symbol", [](Look& l) { l.symbol = QStringLiteral("checkmark"); }},
        {"pending", [](Look& l) { l.pending = true; }},
        {"a link", [](Look& l) { l.variant = V::link; }},
    };
    // The text size is set before the button is made, and the button is gone when the call
    // returns. Only the shared boxes can therefore carry anything from one measurement to the
    // next.
    const auto measured = [&](const Look& look) {
        env.setTypeSize(look.typeSize);
        const BCButton b(look.title, look.symbol, look.variant, look.size, false, look.pending);
        return buttonMeasures(b);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Look first;
        Look then;
        c.change(then);
        // Emptying the shared boxes makes the next result a clean reference for the second button.
        // They are emptied again before the first button is measured, so that the second then
        // meets only the boxes left by the first. The last check measures the first again, in case
        // the second disturbed its boxes.
        BCButton::forgetMeasures();
        const std::string alone = measured(then);
        BCButton::forgetMeasures();
        const std::string measuredFirst = measured(first);
        // If both buttons gave the same numbers, borrowed boxes would go unnoticed and the case
        // would prove nothing.
        ASSERT_NE(measuredFirst, alone) << "the two must measure differently";
        EXPECT_EQ(measured(then), alone);
        EXPECT_EQ(measured(first), measuredFirst);
    }
    env.setTypeSize(BC::DynamicTypeSize::large);
}

// The pending mark is made when a button first turns pending: it shows where, and as, it
// does on a button made pending.
TEST_F(ButtonTest, AButtonTurnedPendingShowsItsMarkAsOneMadePending) {
    QWidget host;
    auto* row = new QHBoxLayout(&host);
    auto* turned = new BCButton(QStringLiteral("Save"), QString(), V::primary, S::medium, false, false);
    // The reference: the same button, pending from the start.
    auto* made = new BCButton(QStringLiteral("Save"), QString(), V::primary, S::medium, false, true);
    row->addWidget(turned);
    row->addWidget(made);
    row->addStretch(1);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    turned->setPending(true);
    ASSERT_NE(turned->pendingIndicator(), nullptr);
    // Turning pending changes the size the button asks for, and the row grants it in a later
    // layout pass. Positions are compared only once both buttons are equally large.
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return turned->size() == made->size(); }));
    EXPECT_TRUE(turned->pendingIndicator()->isVisible());
    EXPECT_EQ(turned->pendingIndicator()->geometry(), made->pendingIndicator()->geometry());
    // An exact match needs a mark that stands still between the two grabs. Reduce motion is
    // expected to be on when a test starts, as PressScaleAndIndicatorFollowReduceMotion also
    // relies on.
    EXPECT_EQ(turned->grab().toImage(), made->grab().toImage());
    turned->setPending(false);
    // Ending the pending state hides the mark but does not remove it, so pendingIndicator() can
    // still be asked.
    EXPECT_FALSE(turned->pendingIndicator()->isVisible());
}

TEST_F(ButtonTest, ThePendingHourglassGrowsWithTheTextSize) {
    auto& env = BCEnvironment::instance();
    // Measures the ink and not the widget: the distance from the first to the last row holding a
    // pixel with alpha above 64, which leaves out faint edges. A new indicator is made on each
    // call, under the text size set just before. An image without ink would give a negative
    // height.
    const auto drawnHeight = [] {
        BCPendingIndicator indicator(BC::Colors::ink);
        indicator.resize(indicator.sizeHint());
        const QImage image = indicator.grab().toImage();
        int top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() > 64) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return bottom - top + 1;
    };
    // The still hourglass can be measured in one grab; a turning mark would change height from
    // moment to moment.
    env.setReduceMotion(true);
    env.setTypeSize(BC::DynamicTypeSize::large);
    const int large = drawnHeight();
    env.setTypeSize(BC::DynamicTypeSize::accessibility3);
    const int accessibility = drawnHeight();
    env.setTypeSize(BC::DynamicTypeSize::large);
    // The product is worked out in whole numbers: a height of 15 at large gives 15 * 3 / 2 = 22,
    // so at least 23 is needed.
    EXPECT_GT(accessibility, large * 3 / 2) << large << " at large";
}

TEST_F(ButtonTest, PressScaleAndIndicatorFollowReduceMotion) {
    auto& env = BCEnvironment::instance();
    // Made pending so that there is an indicator whose spinning can be checked beside the press
    // scale.
    BCButton b(QStringLiteral("Save"), QString(), V::secondary, S::medium, false, true);
    b.resize(b.sizeHint());
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    b.setDown(true);
    // setDown() does not emit pressed() by itself, so the signal is sent by hand to stand for a
    // real press.
    emit b.pressed();
    EXPECT_DOUBLE_EQ(b.pressScale(), 1.0) << "no scale under reduce motion";
    EXPECT_FALSE(b.pendingIndicator()->isSpinning());

    // The button is still held down from above. Allowing motion must start the indicator at once
    // and let the scale run without a second press.
    env.setReduceMotion(false);
    EXPECT_TRUE(b.pendingIndicator()->isSpinning());
    // The scale moves towards its end value over time, so it is polled and not read once.
    EXPECT_TRUE(testsupport::ui::waitFor([&] { return b.pressScale() < 0.9801; }));
    EXPECT_NEAR(b.pressScale(), 0.98, 1e-6);

    BCButton link(QStringLiteral("More"), QString(), V::link, S::medium);
    link.setDown(true);
    emit link.pressed();
    // Motion is allowed by now, so the scale stays at 1 because of the variant and not because of
    // the setting.
    EXPECT_DOUBLE_EQ(link.pressScale(), 1.0) << "a link never scales";
}

// A menu button's chevron stands a gap apart after its title, not over its end.
TEST_F(ButtonTest, AMenuButtonSetsItsChevronApartFromItsTitle) {
    BCMenuButton button(QStringLiteral("Event actions"));
    QMenu menu;
    menu.addAction(QStringLiteral("Edit event"));
    button.setMenu(&menu);
    button.resize(button.sizeHint());
    const QImage img = button.grab().toImage();
    // Columns with ink (text or symbol) in the middle band, away from the frame.
    const QRgb background = img.pixel(4, img.height() / 2);
    // One entry for each column of the image: true if a pixel within 4 rows of the middle is
    // darker than the background by more than 60 grey levels. The first 4 and last 3 columns never
    // count, which keeps the frame out.
    QList<bool> ink;
    for (int x = 0; x < img.width(); ++x) {
        bool any = false;
        for (int y = img.height() / 2 - 4; y <= img.height() / 2 + 4; ++y)
            any = any || qGray(img.pixel(x, y)) < qGray(background) - 60;
        ink.append(any && x > 3 && x < img.width() - 3);
    }
    // The last run of ink is the chevron; the run before it ends the title.
    const int chevronRight = int(ink.lastIndexOf(true));
    ASSERT_GT(chevronRight, 0);
    // Walks left through joined columns of ink to the start of the chevron. This needs the chevron
    // to be a single unbroken run within the band.
    int chevronLeft = chevronRight;
    while (chevronLeft > 0 && ink.at(chevronLeft - 1))
        --chevronLeft;
    // Searches backwards from just before the chevron, so it skips the gap and stops at the last
    // inked column of the title.
    const int titleRight = int(ink.lastIndexOf(true, chevronLeft - 1));
    ASSERT_GT(titleRight, 0);
    // Counts the empty columns between the two: a title ending at 80 and a chevron starting at 85
    // leave 85 - 80 - 1 = 4, the least allowed.
    EXPECT_GE(chevronLeft - titleRight - 1, 4) << "gap between title and chevron";
    // The rectangle the button reports must cover the place where the chevron is really drawn.
    EXPECT_TRUE(button.chevronRect().contains(QPoint(chevronLeft + 1, img.height() / 2)));
    EXPECT_EQ(button.popupMode(), QToolButton::InstantPopup);
}

} // namespace

namespace {
// Squeezed by its row, a button's title wraps but keeps room for its widest word beside its
// symbol, at every text size.
TEST_F(ButtonTest, ASqueezedButtonKeepsRoomForItsWidestWord) {
    auto& env = BCEnvironment::instance();
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        env.setTypeSize(size);
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        // This neighbour demands 2000 points, far more than the row's 200, so the button is pushed
        // down to the smallest width it accepts.
        auto* squeezer = new QWidget;
        squeezer->setMinimumWidth(2000);
        layout->addWidget(squeezer, 1);
        auto* button = new BCButton(QStringLiteral("Open planner"), QStringLiteral("rectangle.and.pencil.and.ellipsis"),
                                    V::secondary, S::small);
        layout->addWidget(button);
        row.resize(200, 300);
        row.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
        testsupport::ui::settle();
        // The title may break between its words but not inside one, so a line has to hold
        // "planner", the wider of the two. The + 1 allows for rounding.
        EXPECT_GE(button->titleRoom().width() + 1, button->fontMetrics().horizontalAdvance(QStringLiteral("planner")))
            << int(size) << ": " << button->width() << " wide";
    }
    env.setTypeSize(BC::DynamicTypeSize::large);
}
} // namespace

namespace {
// A plain button that toggles a pane keeps the pressed fill while it is on, as the stock tool
// buttons it stands for showed theirs; the others draw as before.
TEST_F(ButtonTest, ACheckedToggleKeepsThePressedFill) {
    const quint32 inset = 0xEFF2FA;
    const quint32 host = 0xFFFFFF;
    // For ghost and outline the expected colour is the pressed fill. Secondary and primary are
    // expected to keep the fill they have at rest, as listed in FillsPerVariantStateAndScheme: a
    // pressed secondary would be 0xE5EAF5, not inset.
    const struct {
        V variant;
        quint32 on;
    } cases[] = {{V::ghost, inset}, {V::outline, inset}, {V::secondary, inset}, {V::primary, 0x1857F5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.variant));
        QWidget parent;
        auto* b = new BCButton(QStringLiteral("Inspector"), QString(), c.variant, S::small, false, false, {}, &parent);
        b->setCheckable(true);
        b->resize(b->sizeHint());
        parent.resize(b->size());
        // Read before the first check, so that the last grab can show that unchecking leaves no
        // trace behind.
        const quint32 off = rgbAt(parent.grab().toImage(), fillProbe(*b));
        b->setChecked(true);
        EXPECT_EQ(rgbAt(parent.grab().toImage(), fillProbe(*b)), c.on);
        b->setChecked(false);
        EXPECT_EQ(rgbAt(parent.grab().toImage(), fillProbe(*b)), off);
        // These two variants have no fill of their own, so the host's colour must show through
        // while the toggle is off.
        if (c.variant == V::ghost || c.variant == V::outline) {
            EXPECT_EQ(off, host);
        }
    }
}

// A bar too narrow for a button's title shows its symbol alone, drawn and sized as a button
// made with its symbol only, still named and titled; with room again it reads as before.
TEST_F(ButtonTest, AButtonSetToItsSymbolOnlyKeepsItsTitleAndName) {
    BCButton titled(QStringLiteral("Run session"), QStringLiteral("play.fill"), V::ghost, S::small);
    // Kept for the last line, which expects the same size after the title has been changed and set
    // back.
    const QSize wide = titled.sizeHint();
    // The reference: a button that never had a visible title, with the same symbol, name, variant
    // and size.
    std::unique_ptr<BCButton> symbol(BCButton::iconOnly(QStringLiteral("play.fill"), QStringLiteral("Run session"),
                                                        V::ghost, S::small));
    titled.setIconOnly(true);
    EXPECT_TRUE(titled.isIconOnly());
    EXPECT_EQ(titled.title(), "Run session");
    EXPECT_EQ(titled.accessibleName(), "Run session");
    EXPECT_EQ(titled.sizeHint(), symbol->sizeHint());
    titled.resize(titled.sizeHint());
    symbol->resize(symbol->sizeHint());
    EXPECT_EQ(titled.grab().toImage(), symbol->grab().toImage());
    // A new title while the symbol shows alone is kept for later and names the button now.
    titled.setTitle(QStringLiteral("Exit run"));
    EXPECT_EQ(titled.title(), "Exit run");
    EXPECT_EQ(titled.accessibleName(), "Exit run");
    // The size must not react to the new title while only the symbol shows, or a narrow bar would
    // shift for text that nobody sees.
    EXPECT_EQ(titled.sizeHint(), symbol->sizeHint());
    titled.setIconOnly(false);
    EXPECT_FALSE(titled.isIconOnly());
    // text() is checked as well as title(): the title was kept throughout, and the visible label
    // has to carry it again.
    EXPECT_EQ(titled.text(), "Exit run");
    EXPECT_EQ(titled.accessibleName(), "Exit run");
    titled.setTitle(QStringLiteral("Run session"));
    // The first title is put back before comparing, because "Exit run" has a width of its own.
    EXPECT_EQ(titled.sizeHint(), wide);
}
} // namespace
