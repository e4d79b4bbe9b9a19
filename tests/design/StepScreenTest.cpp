/*
 * Checks the layout of a step screen, where a content column scrolls above a bar of actions, and
 * the look and focus of a hero text field and its tile. Two fixtures share one pattern: make()
 * builds the widget, shows it and waits until it is exposed, because visibility, focus and
 * laid-out geometry only mean something on a shown widget. Layout tests then compare rectangles in
 * points, while the colour tests grab a widget into an image and compare single pixels. Appearance
 * and text size live in the shared BCEnvironment instance, so a test sets them before it builds
 * the widgets it measures.
 */
#include "design/BCHeroField.h"
#include "design/BCTextField.h"

#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCTextLabel.h"
#include "support/ui/ViewFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using testsupport::ui::ViewTest;

namespace {

class StepScreenTest : public ViewTest {
protected:
    // Gives the rectangle of w in root's coordinates, so widgets nested at different depths can be
    // compared. root must be an ancestor of w, as mapTo requires. A scroll offset between the two
    // is included, so scrolled content reports where it currently appears.
    static QRect inRoot(const QWidget* root, const QWidget* w) {
        return QRect(w->mapTo(root, QPoint(0, 0)), w->size());
    }

    // The caller owns the returned screen, and the tests look its parts up by object name. EXPECT
    // is used for the exposure check because ASSERT returns without a value, which does not
    // compile in a function that returns one.
    std::unique_ptr<BCStepScreen> make(QSize size, int contentHeight) {
        auto* body = new QWidget;
        body->setObjectName("step-body");
        body->setMinimumHeight(contentHeight);
        // A plain QWidget has no size hint, so the Fixed policy makes the minimum height its exact
        // height: a contentHeight of 200 gives a body 200 high, with no stretching to fill the
        // screen.
        body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto* action = new QPushButton("Continue");
        action->setObjectName("step-continue");
        action->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto screen = std::make_unique<BCStepScreen>(
            QList<QWidget*>{new BCStepHeading("Name your team", "Pick a name."), body},
            QList<QWidget*>{action});
        screen->resize(size);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        testsupport::ui::settle();
        return screen;
    }
};

TEST_F(StepScreenTest, WideWindowCentresColumnsOf560WhileTheBarSpansTheWidth) {
    auto screen = make({900, 700}, 200);
    const QRect content = inRoot(screen.get(), screen->contentColumn());
    const QRect actions = inRoot(screen.get(), screen->actionColumn());
    const QRect bar = inRoot(screen.get(), screen->actionBar());
    // The content is centred in the viewport, which a vertical scroll bar could make narrower than
    // the window, while the actions are centred in the full 900: (900 - 560) / 2 = 170.
    const int viewport = screen->scrollArea()->viewport()->width();
    EXPECT_EQ(content.width(), 560);
    EXPECT_EQ(content.left(), (viewport - 560) / 2);
    EXPECT_EQ(actions.width(), 560);
    EXPECT_EQ(actions.left(), (900 - 560) / 2);
    EXPECT_EQ(bar.left(), 0);
    EXPECT_EQ(bar.width(), 900);
    // QRect::bottom() is the last row inside the rectangle, so a bar that touches the lower edge
    // of a 700-high screen reports 699.
    EXPECT_EQ(bar.bottom(), 699);
    // 520 points between the side paddings.
    const QRect body = inRoot(screen.get(), testsupport::ui::find(screen.get(), "step-body"));
    // 560 less a padding of 20 on both sides leaves 520.
    EXPECT_EQ(body.width(), 520);
    EXPECT_EQ(body.left(), content.left() + 20);
    const QRect button = inRoot(screen.get(), testsupport::ui::find(screen.get(), "step-continue"));
    EXPECT_EQ(button.width(), 520);
    EXPECT_EQ(button.top(), bar.top() + 12);
    // Both bottoms are inclusive, so their difference is exactly the gap below the button, with no
    // correction by one.
    EXPECT_EQ(bar.bottom() - button.bottom(), 8);
}

// 400 is below the 560 cap, so no side margins are left over and the column follows the viewport.
TEST_F(StepScreenTest, NarrowWindowUsesTheWholeWidth) {
    auto screen = make({400, 700}, 100);
    const QRect content = inRoot(screen.get(), screen->contentColumn());
    EXPECT_EQ(content.left(), 0);
    EXPECT_EQ(content.width(), screen->scrollArea()->viewport()->width());
}

TEST_F(StepScreenTest, TallContentScrollsAboveAFixedBar) {
    auto screen = make({500, 500}, 1500);
    QScrollBar* bar = screen->scrollArea()->verticalScrollBar();
    // Without a scroll range the move to the end would do nothing, and the unmoved bar would prove
    // nothing.
    ASSERT_GT(bar->maximum(), 0);
    const QRect before = inRoot(screen.get(), screen->actionBar());
    bar->setValue(bar->maximum());
    testsupport::ui::settle();
    EXPECT_EQ(inRoot(screen.get(), screen->actionBar()), before);
    // Scrolled to the end, the content's 24-point bottom padding ends on the bar's top edge.
    const QRect body = inRoot(screen.get(), testsupport::ui::find(screen.get(), "step-body"));
    // bottom() + 1 is the first row past the body, so the subtraction counts the empty rows
    // between the body and the bar.
    EXPECT_EQ(before.top() - (body.bottom() + 1), 24);
    // The scroll area stops where the bar starts: content is cut off there and never runs beneath
    // the bar.
    EXPECT_EQ(screen->scrollArea()->geometry().bottom() + 1, before.top());
}

TEST_F(StepScreenTest, ScrollAreaShowsTheCanvasInBothAppearances) {
    for (const char* scheme : {"light", "dark"}) {
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(scheme));
        auto screen = make({700, 600}, 100);
        // A bare canvas of the same size serves as the reference, so a pixel at one position can
        // be compared with the same position on the screen. At 700 wide the 560 column covers x 70
        // to 629, which leaves x 30 and x 670 outside it.
        BCCanvas canvas;
        canvas.resize(700, 600);
        const QImage expected = canvas.grab().toImage();
        const QImage actual = screen->grab().toImage();
        // Beside the column and below the content, nothing covers the canvas.
        for (const QPoint p : {QPoint(30, 400), QPoint(670, 50)})
            EXPECT_EQ(actual.pixel(p), expected.pixel(p)) << scheme << " " << p.x() << "," << p.y();
    }
}

TEST_F(StepScreenTest, HeadingWrapsAndIsAHeader) {
    BCStepHeading heading(QStringLiteral("A very long step title that cannot possibly fit on one line"),
                          QStringLiteral("Message"));
    heading.resize(240, heading.heightForWidth(240));
    heading.show();
    testsupport::ui::settle();
    EXPECT_TRUE(BCKit::isHeading(heading.titleLabel()));
    EXPECT_TRUE(heading.titleLabel()->wordWrap());
    EXPECT_EQ(heading.titleLabel()->font().weight(), QFont::Bold);
    // A height of at least two font lines shows that the title really wrapped at 240, beyond
    // merely having word wrap switched on.
    EXPECT_GE(heading.titleLabel()->height(), 2 * QFontMetrics(heading.titleLabel()->font()).height());
    EXPECT_EQ(heading.messageLabel()->y() - (heading.titleLabel()->geometry().bottom() + 1), 8);
    // Plain text keeps markup characters in a message literal instead of having them rendered.
    EXPECT_EQ(heading.messageLabel()->textFormat(), Qt::PlainText);
}

// At the largest text size a step's heading and its message wrap onto further lines: the
// column grows for them (and scrolls where the window is short), never squeezing them to a
// line each.
TEST_F(StepScreenTest, TheHeadingKeepsItsLinesAtTheLargestText) {
    // The guard is set up before the size changes, so an ASSERT that returns early still puts the
    // shared text size back to large for later tests.
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    auto* heading = new BCStepHeading(QStringLiteral("What’s your email?"),
                                      QStringLiteral("We’ll send you a sign-in code. No password needed."));
    auto* field = new QWidget;
    field->setMinimumHeight(200);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The same width at two heights: 400 leaves far less room than 860, which is where a layout
    // would be tempted to squeeze the labels.
    for (const QSize size : {QSize(1440, 860), QSize(1440, 400)}) {
        SCOPED_TRACE(size.height());
        BCStepScreen screen({heading, field}, {new QPushButton(QStringLiteral("Send code"))});
        screen.resize(size);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        testsupport::ui::settle();
        // heightForWidth at the label's actual width is the height its wrapped text needs;
        // anything less would cut lines off.
        for (BCTextLabel* label : {heading->titleLabel(), heading->messageLabel()})
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        EXPECT_GE(field->y(), heading->geometry().bottom()) << "the field overlaps the heading";
        // The screen is rebuilt for the next size: the parts move to it.
        heading->setParent(nullptr);
        // Both parts must be detached before the screen goes out of scope, since a QWidget deletes
        // its children. The button is made anew for each size and goes with its screen.
        field->setParent(nullptr);
    }
    // After the last detach nothing owns these two, so the test deletes them itself.
    delete heading;
    delete field;
}

TEST_F(StepScreenTest, HeroTileGeometryAndFill) {
    BCHeroTile tile(QStringLiteral("person.3"), 48);
    EXPECT_EQ(tile.sizeHint(), QSize(48, 48));
    // The expected sizes scale with the tile: 48 × 0.4 = 19.2 for the symbol and 48 × 0.28 = 13.44
    // for the corner.
    EXPECT_DOUBLE_EQ(tile.symbolPixelSize(), 19.2);
    EXPECT_DOUBLE_EQ(tile.cornerRadius(), 13.44);
    EXPECT_TRUE(BCKit::isHidden(&tile));
    tile.resize(48, 48);
    const QImage image = tile.grab().toImage();
    // The mask drops the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(image.pixel(24, 3) & 0xFFFFFF, 0x1857F5u); // the fill, away from the symbol
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);             // outside the rounded corner
}

class HeroFieldTest : public ViewTest {
protected:
    // hint and error are optionals because unset and empty differ here: std::nullopt means no
    // error, while an empty QString is an error without words. The field starts with empty text;
    // "Night Owls" is only its placeholder.
    std::unique_ptr<BCHeroField> make(std::optional<QString> hint, std::optional<QString> error,
                                      std::optional<QString> identifier = std::nullopt, double tracking = 0) {
        auto field = std::make_unique<BCHeroField>(QStringLiteral("Team name"), QString(),
                                                   QStringLiteral("Night Owls"), hint, error, identifier,
                                                   tracking, new BCHeroTile(QStringLiteral("person.3"), 48));
        field->resize(400, field->sizeHint().height());
        field->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(field.get()));
        field->setFocused(false); // a shown window hands focus to its first input
        return field;
    }
};

TEST_F(HeroFieldTest, ClickOnTheLeadFocusesTheInput) {
    auto field = make(std::nullopt, std::nullopt);
    // The spy is created after make(), so the focus changes of showing the field are not in its
    // list.
    QSignalSpy focus(field.get(), &BCHeroField::focusChanged);
    EXPECT_FALSE(field->isFocused());
    QTest::mouseClick(field->lead(), Qt::LeftButton);
    EXPECT_TRUE(testsupport::ui::waitFor([&] { return field->isFocused(); }));
    // Stops here if no signal came, because last() on an empty list is undefined.
    ASSERT_GE(focus.count(), 1);
    EXPECT_TRUE(focus.last().at(0).toBool());
    EXPECT_TRUE(field->showsFocusRing());
    EXPECT_EQ(field->fillColor(), BC::Colors::surface);
    EXPECT_EQ(field->borderColor(), BC::Colors::focus);

    // A click in the body's padding also focuses it.
    field->input()->clearFocus();
    EXPECT_FALSE(field->isFocused());
    // Four points in from the top right corner of the body, so the click lands on neither the lead
    // nor the input.
    QTest::mouseClick(field->body(), Qt::LeftButton, {}, QPoint(field->body()->width() - 4, 4));
    EXPECT_TRUE(field->isFocused());
}

// Only the object name depends on the identifier; the accessible name stays the label in both
// rows.
TEST_F(HeroFieldTest, IdentifierFallsBackToTheLabel) {
    struct Row {
        std::optional<QString> identifier;
        const char* expected;
    };
    const Row rows[] = {{std::nullopt, "Team name"},
                        {QStringLiteral("onboarding-team-name"), "onboarding-team-name"}};
    for (const Row& row : rows) {
        auto field = make(std::nullopt, std::nullopt, row.identifier);
        EXPECT_EQ(field->input()->objectName(), row.expected);
        EXPECT_EQ(field->input()->accessibleName(), "Team name");
        EXPECT_TRUE(field->input()->accessibleDescription().isEmpty()); // no hint is set
        EXPECT_EQ(field->input()->placeholderText(), "Night Owls");
    }
}

// Row three has both texts and shows the error alone. Row four has an error with no text: the
// field still turns invalid, with the danger border, the icon and a visible but empty message.
TEST_F(HeroFieldTest, ErrorBeforeHintAndAnEmptyErrorStillCounts) {
    struct Row {
        std::optional<QString> hint, error;
        bool invalid;
        bool icon;
        const char* text;
        bool shown;
    };
    const Row rows[] = {
        {std::nullopt, std::nullopt, false, false, "", false},
        {QStringLiteral("Shown to members"), std::nullopt, false, false, "Shown to members", true},
        {QStringLiteral("Shown to members"), QStringLiteral("Too short"), true, true, "Too short", true},
        {std::nullopt, QString(), true, true, "", true},
    };
    for (const Row& row : rows) {
        auto field = make(row.hint, row.error);
        EXPECT_EQ(field->isInvalid(), row.invalid);
        EXPECT_EQ(field->borderColor(), row.invalid ? BC::Colors::danger : BC::Colors::lineStrong);
        EXPECT_EQ(field->message()->isVisible(), row.shown);
        EXPECT_EQ(field->messageText(), row.text);
        // The icon has no accessor, so it is recognised as a visible descendant that is not a
        // QLabel. isVisible() is also false while a parent is hidden, so a hidden message counts
        // as having no icon.
        const QList<QWidget*> icons = field->message()->findChildren<QWidget*>();
        bool iconVisible = false;
        for (QWidget* w : icons)
            if (!qobject_cast<QLabel*>(w) && w->isVisible())
                iconVisible = true;
        EXPECT_EQ(iconVisible, row.icon);
        if (!row.shown) { // the column ends with the body: the ring needs no margin
            EXPECT_EQ(field->sizeHint().height(), field->bodyRect().height());
        }
    }
}

TEST_F(HeroFieldTest, BodyMetricsTrackingAndDangerBorderPixel) {
    auto plain = make(std::nullopt, std::nullopt);
    EXPECT_GE(plain->bodyRect().height(), 72);
    EXPECT_EQ(plain->lead()->geometry().left(), 12);
    // right() is the last column inside the lead, hence the extra 1: a lead covering x 12 to 59
    // puts the input at 72, and 72 - 59 - 1 = 12.
    EXPECT_EQ(plain->input()->geometry().left() - plain->lead()->geometry().right() - 1, 12);
    // A tracking of 0 leaves the letter spacing of the title2 font as it is; the field made with 4
    // below replaces it.
    EXPECT_EQ(plain->input()->font().letterSpacing(), BC::Typography::title2().letterSpacing());
    EXPECT_EQ(plain->input()->font().pixelSize(), BC::Typography::title2().pixelSize());
    auto tracked = make(std::nullopt, std::nullopt, std::nullopt, 4);
    // QFont stores letter spacing in steps of 1/64, so the value read back may differ by that
    // much.
    EXPECT_NEAR(tracked->input()->font().letterSpacing(), 4, 1.0 / 64);

    auto invalid = make(std::nullopt, QString());
    // Points are used directly as pixel positions below, which holds at a device pixel ratio of 1.
    const QImage image = invalid->grab().toImage();
    const QRect body = invalid->bodyRect();
    // The 1-point border sits on the body's left edge, half way down.
    EXPECT_EQ(image.pixel(body.left(), body.center().y()) & 0xFFFFFF, 0xB4233Au);
    EXPECT_EQ(image.pixel(body.center().x(), body.bottom() - 3) & 0xFFFFFF,
              0xEFF2FAu); // inset fill, in the padding

    // Typing reaches the screen through textChanged.
    QSignalSpy text(plain.get(), &BCHeroField::textChanged);
    // Key events go to the input, so it takes the focus first. The last signal must carry the
    // whole text, not just the final letter.
    plain->setFocused(true);
    QTest::keyClicks(plain->input(), "Owls");
    EXPECT_EQ(plain->text(), "Owls");
    EXPECT_EQ(text.last().at(0).toString(), "Owls");
}

} // namespace
