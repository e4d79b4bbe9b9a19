/*
 * Builds a BCRSVPGroup in a shown window for a given saved answer and state, then checks what it
 * displays, which clicks it reports and how it lays itself out. The widget tests go through
 * make(), whose callbacks write to the fixture's selected and retries, so the effect of a click is
 * read from those two. Saved answer and state are separate inputs: while another answer is being
 * saved, the fill follows the one being saved and the selected trait stays with the saved one.
 * Colours and sizes are read from live widgets, so a group is exposed and settled before it is
 * checked.
 */
#include "design/BCRSVPGroup.h"

#include "design/BCBadge.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "support/ui/ViewFixture.h"

#include <QTest>
#include <memory>

using testsupport::ui::ViewTest;

namespace {

constexpr auto going = ResponseStatus::going;
constexpr auto maybe = ResponseStatus::maybe;
constexpr auto notGoing = ResponseStatus::notGoing;

class RSVPGroupTest : public ViewTest {
protected:
    // Both callbacks capture the fixture, so the group must not outlive the test that made it.
    // With withRetry false the group gets an empty RetryHandler, which stands for a caller that
    // offers no retry.
    std::unique_ptr<BCRSVPGroup> make(std::optional<ResponseStatus> saved, BCRSVPState state, bool hint,
                                      bool withRetry = true, int width = 480) {
        auto group = std::make_unique<BCRSVPGroup>(
            saved, state, hint, [this](ResponseStatus s) { selected.append(s); },
            withRetry ? BCRSVPGroup::RetryHandler([this] { ++retries; }) : BCRSVPGroup::RetryHandler());
        group->resize(width, group->sizeHint().height());
        group->show();
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and so doesn't
        // compile in a function that returns the group.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(group.get()));
        testsupport::ui::settle();
        return group;
    }
    // findChild takes the first BCTextLabel it meets under the option, so another label placed
    // ahead of the title would be read in its place.
    static bool filled(BCRSVPGroup& g, ResponseStatus s) {
        // The filled option draws its title in onAction.
        return g.option(s)->findChild<BCTextLabel*>()->colorToken() == BC::Colors::onAction;
    }

    // Answers in the order they were reported, repeats included. GoogleTest makes a new fixture
    // for each test, so the list starts empty.
    QList<ResponseStatus> selected;
    int retries = 0;
};

TEST_F(RSVPGroupTest, OptionsStatesAcrossSavedAndSaveState) {
    struct Row {
        const char* name;
        std::optional<ResponseStatus> saved;
        BCRSVPState state;
        bool hint;
        // Indexed going, maybe, notGoing, the order of the array in the loop below; changing one
        // order without the other shifts every expectation.
        std::array<bool, 3> filled, enabled, selectedTrait;
        std::array<const char*, 3> value;
        // An empty text expects two things: statusText() is empty, and statusLine() is null.
        QString status;
    };
    const QString hintText = QStringLiteral("You haven't responded. Your coach sees this as no response.");
    // The hint needs both no saved answer and an idle state: with going saved, asking for it still
    // gives an empty status. In the saving row going is saved and maybe is on its way, so the fill
    // is at index 1, the selected trait at index 0, and only index 1 stays enabled.
    const Row rows[] = {
        {"none idle hint",
         std::nullopt,
         BCRSVPState::idle(),
         true,
         {false, false, false},
         {true, true, true},
         {false, false, false},
         {"", "", ""},
         hintText},
        {"none idle no hint",
         std::nullopt,
         BCRSVPState::idle(),
         false,
         {false, false, false},
         {true, true, true},
         {false, false, false},
         {"", "", ""},
         ""},
        {"saved idle hint",
         going,
         BCRSVPState::idle(),
         true,
         {true, false, false},
         {true, true, true},
         {true, false, false},
         {"", "", ""},
         ""},
        {"saving another",
         going,
         BCRSVPState::saving(maybe),
         true,
         {false, true, false},
         {false, true, false},
         {true, false, false},
         {"", "Saving", ""},
         QStringLiteral("Saving your response\u2026")},
        {"failed",
         notGoing,
         BCRSVPState::failed("No connection"),
         true,
         {false, false, true},
         {true, true, true},
         {false, false, true},
         {"", "", ""},
         QStringLiteral("No connection")},
    };
    for (const Row& row : rows) {
        auto g = make(row.saved, row.state, row.hint);
        const ResponseStatus all[] = {going, maybe, notGoing};
        for (int i = 0; i < 3; ++i) {
            QAbstractButton* o = g->option(all[i]);
            EXPECT_EQ(filled(*g, all[i]), row.filled[i]) << row.name << " " << i;
            EXPECT_EQ(o->isEnabled(), row.enabled[i]) << row.name << " " << i;
            EXPECT_EQ(BCKit::isSelected(o), row.selectedTrait[i]) << row.name << " " << i;
            EXPECT_EQ(BCKit::value(o), row.value[i]) << row.name << " " << i;
        }
        EXPECT_EQ(g->statusText(), row.status) << row.name;
        EXPECT_EQ(g->statusLine() != nullptr, !row.status.isEmpty()) << row.name;
        EXPECT_TRUE(g->optionsBlock()->isVisible());
        EXPECT_EQ(g->optionsBlock()->accessibleName(), "Your response");
    }
}

// With going saved and maybe being saved, maybe alone takes the .fill symbol, although going is
// still the saved answer.
TEST_F(RSVPGroupTest, TitlesAndSymbolsFollowTheFill) {
    auto g = make(going, BCRSVPState::saving(maybe), false);
    struct Row {
        ResponseStatus status;
        const char* title;
        const char* symbol;
        bool symbolShown;
    };
    // Shown answer is the one saving: its symbol gives way to the pending mark.
    const Row rows[] = {{going, "Going", "checkmark.circle", true},
                        {maybe, "Maybe", "questionmark.circle.fill", false},
                        {notGoing, "Not going", "minus.circle", true}};
    for (const Row& row : rows) {
        QAbstractButton* o = g->option(row.status);
        EXPECT_EQ(o->accessibleName(), row.title);
        auto* symbol = o->findChild<BCSymbolLabel*>();
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->symbol(), row.symbol);
        EXPECT_EQ(symbol->isVisible(), row.symbolShown);
        // Expected of the visible symbols too, so this flag is separate from the widget's own
        // visibility.
        EXPECT_TRUE(BCKit::isHidden(symbol));
        // The indicator is looked up on all three options and used without a null check, so it has
        // to exist even where it isn't shown.
        EXPECT_EQ(o->findChild<BCPendingIndicator*>()->isVisible(), !row.symbolShown);
    }
}

// Takes one group through idle, saving and idle again, so it also covers clicks coming back to
// life after setState().
TEST_F(RSVPGroupTest, ActivationCallsOnSelectOnlyWhileNothingSaves) {
    auto g = make(going, BCRSVPState::idle(), true);
    QTest::mouseClick(g->option(going), Qt::LeftButton); // the saved answer again
    QTest::mouseClick(g->option(notGoing), Qt::LeftButton);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(selected, (QList<ResponseStatus>{going, notGoing}));

    g->setState(BCRSVPState::saving(maybe));
    QTest::mouseClick(g->option(maybe), Qt::LeftButton); // enabled but inert while saving
    QTest::mouseClick(g->option(going), Qt::LeftButton); // disabled
    EXPECT_EQ(selected.size(), 2);
    g->setState(BCRSVPState::idle());
    QTest::mouseClick(g->option(maybe), Qt::LeftButton);
    EXPECT_EQ(selected.last(), maybe);
}

TEST_F(RSVPGroupTest, FailureShowsMessageAndRetryOnlyWhenGiven) {
    for (bool withRetry : {true, false}) {
        auto g = make(going, BCRSVPState::failed("Server said no"), true, withRetry);
        EXPECT_EQ(g->statusText(), "Server said no");
        // Without a handler the button is expected to be absent, not just hidden, hence the null
        // check before it is used.
        QAbstractButton* retry = g->retryButton();
        EXPECT_EQ(retry != nullptr, withRetry);
        if (retry) {
            EXPECT_EQ(retry->text(), "Try again");
            auto* text = g->statusLine()->findChild<BCTextLabel*>("bc-rsvp-status-text");
            // QRect::right() is the last column inside the rectangle, so the gap needs the extra
            // 1. A message at x 0 and 100 wide has right() 99; a button at 106 gives 106 - 99 - 1
            // = 6.
            EXPECT_EQ(retry->x() - text->geometry().right() - 1, 6); // right after the message
            QTest::mouseClick(retry, Qt::LeftButton);
            EXPECT_EQ(retries, 1);
            // Both passes of the loop share the fixture, so the count is put back by hand.
            retries = 0;
        }
        EXPECT_TRUE(filled(*g, going));
        EXPECT_TRUE(g->option(maybe)->isEnabled());
    }
}

TEST_F(RSVPGroupTest, LockedShowsOnlyTheBadgeAndReason) {
    // A saved maybe puts that answer's title in the badge; nothing saved gives "No response". The
    // hint is asked for both times, and locked still suppresses the status line.
    for (std::optional<ResponseStatus> saved :
         {std::optional<ResponseStatus>(maybe), std::optional<ResponseStatus>()}) {
        auto g = make(saved, BCRSVPState::locked("Responses closed 2 h before start"), true);
        // The options block still exists and is only hidden, whereas the status line is a null
        // pointer.
        EXPECT_FALSE(g->optionsBlock()->isVisible());
        EXPECT_EQ(g->statusLine(), nullptr);
        ASSERT_NE(g->lockedRow(), nullptr);
        auto* badge = g->lockedRow()->findChild<BCBadge*>();
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->text(), saved ? "Maybe" : "No response");
        auto* reason = g->lockedRow()->findChild<BCTextLabel*>("bc-rsvp-locked-reason");
        ASSERT_NE(reason, nullptr);
        EXPECT_EQ(reason->text(), "Responses closed 2 h before start");
        EXPECT_EQ(reason->colorToken(), BC::Colors::muted);
    }
}

TEST_F(RSVPGroupTest, ArrangementFollowsWidthAndTextSize) {
    auto wide = make(going, BCRSVPState::idle(), false, true, 480);
    EXPECT_EQ(wide->arrangement(), BCRSVPGroup::Arrangement::inlineRow);
    for (ResponseStatus s : {going, maybe, notGoing})
        EXPECT_EQ(wide->option(s)->height(), 44);
    // Equal tops mean the options sit on one line.
    EXPECT_EQ(wide->option(maybe)->geometry().top(), wide->option(going)->geometry().top());

    auto narrow = make(going, BCRSVPState::idle(), false, true, 260);
    EXPECT_EQ(narrow->arrangement(), BCRSVPGroup::Arrangement::stackedRow);
    for (ResponseStatus s : {going, maybe, notGoing}) {
        EXPECT_GE(narrow->option(s)->height(), 58);
        EXPECT_EQ(narrow->option(s)->findChild<BCTextLabel*>()->font().pixelSize(),
                  BC::Typography::labelSm().pixelSize());
    }
    // Options share the row's width.
    EXPECT_LE(std::abs(narrow->option(going)->width() - narrow->option(notGoing)->width()), 1);

    // The type size belongs to a shared instance, so the group already on screen has to rearrange
    // itself; settle() comes before the geometry is read. The width stays 260, so the text size
    // alone turns stackedRow into column.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility1);
    testsupport::ui::settle();
    EXPECT_EQ(narrow->arrangement(), BCRSVPGroup::Arrangement::column);
    // QRect::bottom() is the last row inside the rectangle, so a strictly greater top means the
    // two options don't overlap.
    EXPECT_GT(narrow->option(maybe)->geometry().top(), narrow->option(going)->geometry().bottom());
    EXPECT_EQ(narrow->option(maybe)->width(), narrow->optionsBlock()->width()); // full width
    // Side by side labels in the column: symbol and title on one line, at least 44 high.
    EXPECT_GE(narrow->option(going)->height(), 44);
    EXPECT_EQ(narrow->option(going)->findChild<BCTextLabel*>()->font().pixelSize(),
              BC::Typography::label().pixelSize());
}

TEST_F(RSVPGroupTest, FilledTitleStaysOnActionInEveryArrangement) {
    for (auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility1}) {
        // Set before make(), so the group is built at this size, not switched to it while shown.
        BCEnvironment::instance().setTypeSize(size);
        for (int width : {480, 260}) {
            auto g = make(going, BCRSVPState::idle(), false, true, width);
            auto* title = g->option(going)->findChild<BCTextLabel*>();
            // The image starts at the option's own top left corner, so the title's geometry can
            // index it only while the title is a direct child of the option and the image has one
            // pixel per layout unit.
            const QImage image = g->option(going)->grab().toImage();
            EXPECT_EQ(title->colorToken(), BC::Colors::onAction);
            // Some pixel of the title is drawn in white on the action fill.
            bool white = false;
            const QRect r = title->geometry();
            // Both loops stop at the first hit. The mask drops the alpha byte, so 0xFFFFFFFF
            // compares as 0xFFFFFF.
            for (int x = r.left(); x <= r.right() && !white; ++x)
                for (int y = r.top(); y <= r.bottom() && !white; ++y)
                    white = (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
            EXPECT_TRUE(white) << int(size) << " " << width;
        }
    }
}

TEST_F(RSVPGroupTest, StateEqualityComparesCaseAndPayload) {
    EXPECT_EQ(BCRSVPState::saving(maybe), BCRSVPState::saving(maybe));
    EXPECT_NE(BCRSVPState::saving(maybe), BCRSVPState::saving(going));
    EXPECT_EQ(BCRSVPState::failed("a"), BCRSVPState::failed("a"));
    // Same text in different cases: comparing the payload alone would call these equal.
    EXPECT_NE(BCRSVPState::failed("a"), BCRSVPState::locked("a"));
    EXPECT_NE(BCRSVPState::failed("a"), BCRSVPState::failed("b"));
    EXPECT_EQ(BCRSVPState::idle(), BCRSVPState::idle());
}

TEST_F(RSVPGroupTest, FilledOptionPaintsTheActionFill) {
    auto g = make(going, BCRSVPState::idle(), false);
    QWidget* o = g->option(going);
    const QImage image = o->grab().toImage();
    // The sample point, 6 in from the left at half height, has to land on bare background; a
    // symbol or title reaching that far would change the colour read.
    EXPECT_EQ(image.pixel(6, o->height() / 2) & 0xFFFFFF, 0x1857F5u);
    const QImage other = g->option(maybe)->grab().toImage();
    // Reuses going's half height for maybe, which works because the options are equally high at
    // the default width of 480.
    EXPECT_EQ(other.pixel(6, o->height() / 2) & 0xFFFFFF, 0xEFF2FAu);
}

} // namespace
