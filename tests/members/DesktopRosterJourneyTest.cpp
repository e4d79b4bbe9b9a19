// A coach at the desktop against the development backend: a member opened in the roster's
// inspector shows that member's page, and a walk-in guest of the pool gets a sign-in link;
// a new player's QR shown in person beside a player link to share; a team handed over on
// the way to deleting the account.
#include "support/devbackend/DevBackendViewTest.h"

#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCSheet.h"
#include "design/BrindleTokens.h"
#include "members/DeletionViews.h"
#include "members/DesktopGuestsView.h"
#include "members/DesktopRosterTable.h"
#include "members/DesktopRosterView.h"
#include "members/PlayerQRSection.h"
#include "members/TeamMemberView.h"
#include "store/AppStore.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QPointer>
#include <gtest/gtest.h>

using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Handed to the base fixture and also used below as the starting point for measuring how long
// links and invitations last. The two uses must stay the same instant, or the expiry checks lose
// their meaning.
const QDateTime kRosterJourneyNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);
// The limit for waits on the backend and on the views that show its data.
constexpr auto kRosterJourneyWait = std::chrono::seconds(10);

class DesktopRosterJourney : public devbackendtest::DevBackendViewTest {
protected:
    DesktopRosterJourney() : DevBackendViewTest(kRosterJourneyNow) {}
};

// Runs two screens over one store. The roster part compares the page opened by a row with that
// row's own ids, and the guests part takes a link through its two forms, first as a QR and then as
// a link to share.
TEST_F(DesktopRosterJourney, ACoachOpensAMemberAndIssuesAGuestLink) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    DesktopRosterView roster(*store);
    roster.resize(1100, 700);
    roster.show();
    ASSERT_TRUE(waitFor([&] { return roster.model().content == DesktopRosterView::Content::loaded; }, kRosterJourneyWait));
    settle();
    ASSERT_GT(roster.table()->model()->rowCount(), 0);
    // Only the index is kept, and its ids are read after the row is chosen. That relies on the
    // model keeping its rows while the selection changes.
    const QModelIndex first = roster.table()->model()->index(0, 0);
    roster.table()->chooseRow(0);
    settle();
    auto* page = qobject_cast<TeamMemberView*>(roster.memberPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->memberID(), first.data(DesktopRosterModel::userIdRole).toString());
    // Computes the page's model directly from the store for the id the page reports. This ties the
    // user id, by which the page is opened, to the member id, which the row carries under a
    // separate role.
    const TeamMemberView::Model shown = TeamMemberView::compute(*store, page->memberID(), {});
    ASSERT_TRUE(shown.member);
    EXPECT_EQ(shown.member->id, first.data(DesktopRosterModel::idRole).toString());

    DesktopGuestsView guests(*store);
    guests.show();
    ASSERT_TRUE(waitFor([&] { return guests.model().content == DesktopGuestsView::Content::loaded; }, kRosterJourneyWait));
    const QList<GuestPoolMember> pool = guests.model().guests;
    // Picks the guest by the lack of an account and not by a fixed id, so the test needs only one
    // such guest in the pool.
    const auto walkIn = std::find_if(pool.cbegin(), pool.cend(), [](const GuestPoolMember& g) { return !g.hasAccount; });
    ASSERT_NE(walkIn, pool.cend());
    guests.openLink(*walkIn);
    auto* sheet = qobject_cast<DesktopGuestLinkSheet*>(guests.presented().data());
    ASSERT_TRUE(sheet);
    // Either outcome ends the wait, so a refused link shows its error on the next line instead of
    // a bare timeout.
    ASSERT_TRUE(waitFor([&] { return sheet->link().has_value() || sheet->error().has_value(); }, kRosterJourneyWait));
    ASSERT_FALSE(sheet->error()) << sheet->error()->toStdString();
    EXPECT_GT(sheet->link()->expiresAt, kRosterJourneyNow);
    EXPECT_TRUE(sheet->qrLabel()); // the QR to scan now
    // Switching to the shared form must leave the sheet with a link but take the QR label away.
    sheet->setShared(true);
    ASSERT_TRUE(waitFor([&] { return sheet->link().has_value(); }, kRosterJourneyWait));
    EXPECT_FALSE(sheet->qrLabel());
    sheet->close();
}

// The two buttons are run through the same steps with their expectations swapped: what one shows
// must be absent for the other. The length of the stored invitation then tells the two kinds
// apart.
TEST_F(DesktopRosterJourney, ShowPlayerQRShowsTheQRAndCreatePlayerLinkALinkToShare) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    testsupport::await(store->loadRoster());
    struct Case {
        const char* button;
        const char* shown;
        const char* absent;
        // Both bounds are inclusive. The QR may last from 1 to 3600 seconds, while the link has
        // equal bounds and so must last exactly 7 * 24 * 3600 = 604800 seconds.
        qint64 shortestSeconds, longestSeconds; // how long the invitation lasts
    };
    const Case cases[] = {
        {"qr-coach-show", "Player invitation QR", "qr-coach-share", 1, 3600},
        {"qr-coach-link", "qr-coach-share", "Player invitation QR", 7 * 24 * 3600, 7 * 24 * 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A new player for each pass, so an invitation from the first case cannot satisfy the
        // second. Both have the same name, which is why the member is found again by user id
        // below.
        const TeamMember added =
            testsupport::await(store->addPlayer(QStringLiteral("Ivo Marsh"), QStringLiteral("SETTER"), "", ""));
        TeamMemberView page(*store, added.userId);
        page.resize(700, 900);
        page.show();
        settle();
        auto* section = page.findChild<PlayerQRSection*>("player-qr-section");
        ASSERT_TRUE(section);
        auto* button = section->findChild<BCButton*>(c.button);
        ASSERT_TRUE(button);
        button->click();
        // Waits for the widget because the invitation comes from the backend after the click. The
        // absent widget and the error are checked only afterwards, when the section has its
        // result.
        ASSERT_TRUE(waitFor([&] { return section->findChild<QWidget*>(c.shown) != nullptr; }, kRosterJourneyWait));
        EXPECT_FALSE(section->findChild<QWidget*>(c.absent));
        EXPECT_FALSE(section->findChild<QWidget*>("qr-coach-error"));
        // The invitation is taken from the store and not from the page, so the check covers what
        // was recorded as well as what is drawn. It stays empty if the player is missing, and the
        // ASSERT below then stops the test.
        std::optional<PlayerQRInvitation> issued;
        for (const TeamMember& m : store->teamMembers())
            if (m.userId == added.userId)
                issued = m.qrInvitation;
        ASSERT_TRUE(issued);
        // secsTo is negative for an expiry before the fixed time, so an invitation that has
        // already run out fails the lower bound too.
        const qint64 left = kRosterJourneyNow.secsTo(issued->expiresAt);
        EXPECT_GE(left, c.shortestSeconds);
        EXPECT_LE(left, c.longestSeconds);
    }
}

// The coach gives the team away from the account deletion page, and the test then signs in as the
// new coach to see the rights from that side. The account itself is not deleted here.
TEST_F(DesktopRosterJourney, TheNewCoachOfTheHandOverTakesOverTheClub) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    // A copy, so the team's id stays usable after the hand-over and after the second sign-in.
    // first() needs the coach to have at least one team.
    const Team team = store->bootstrap()->teams.first();
    {
        // The inner scope destroys the page before the second sign-in, so no view of the first
        // coach's session is alive when the user changes.
        DeleteAccountView page(*store);
        page.resize(800, 900);
        page.show();
        ASSERT_TRUE(waitFor([&] { return page.summary().has_value(); }, kRosterJourneyWait));
        settle();
        auto* hand = page.findChild<BCButton*>(QStringLiteral("hand-over-") + team.id);
        ASSERT_TRUE(hand);
        hand->click();
        // A QPointer turns null if the sheet is deleted on closing. The wait after "Make Ben
        // coach" tests for null before it asks for visibility, so it accepts a sheet that is gone
        // as well as one that is hidden.
        QPointer<NewCoachSheet> sheet = qobject_cast<NewCoachSheet*>(page.presented().data());
        ASSERT_TRUE(sheet);
        // The sheet can be open before its members have arrived, and the candidate buttons are
        // looked up only once they have.
        ASSERT_TRUE(waitFor([&] { return sheet->members().has_value(); }, kRosterJourneyWait));
        settle();
        auto* ben = sheet->findChild<QAbstractButton*>("coach-candidate-player-ben");
        ASSERT_TRUE(ben);
        ben->click();
        settle();
        auto* make = sheet->findChild<BCButton*>("make-coach");
        ASSERT_TRUE(make && make->isVisible());
        EXPECT_EQ(make->text(), "Make Ben coach");
        make->click();
        ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }, kRosterJourneyWait));
        ASSERT_TRUE(waitFor(
            [&] {
                // Closing the sheet is not enough: the page's own summary must stop listing the
                // team among those with a sole coach. A summary that is absent for a moment counts
                // as not yet done, not as success.
                const auto summary = page.summary();
                return summary && std::none_of(summary->soleCoachTeams.cbegin(), summary->soleCoachTeams.cend(),
                                               [&](const auto& t) { return t.id == team.id; });
            },
            kRosterJourneyWait));
    }

    // The rights are read after this sign-in, so they are those of the new coach and not of the
    // one who handed over.
    signIn(QStringLiteral("ben@brindlecot.test"));
    EXPECT_TRUE(store->isClubAdministrator());
    EXPECT_TRUE(store->canManageClub());
}

// A position's pill is as tall as a line of its letters at every text size.
TEST_F(DesktopRosterJourney, ThePositionPillsHoldTheirLettersAtEveryTextSize) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    const auto before = BCEnvironment::instance().typeSize();
    // Each size gets a newly built roster after the size is set, so the pixels measured below come
    // from a view made at that size and not from one that was restyled.
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        DesktopRosterView roster(*store);
        roster.resize(1400, 800);
        roster.show();
        ASSERT_TRUE(waitFor([&] { return roster.model().content == DesktopRosterView::Content::loaded; },
                            kRosterJourneyWait));
        settle();
        DesktopRosterTable* table = roster.table();
        const auto* model = static_cast<const DesktopRosterModel*>(table->model());
        const int column = model->sectionOf(DesktopRosterModel::positions);
        // Looks for the first row that has a position and is not selected, as a selection could
        // change the background that the pixels are compared with. The row stays -1 if there is
        // none, which the ASSERT catches.
        int row = -1;
        for (int r = 0; r < model->rowCount() && row < 0; ++r)
            if (!model->index(r, column).data(DesktopRosterModel::positionRole).toString().isEmpty() &&
                table->selectedRow() != r)
                row = r;
        ASSERT_GE(row, 0);
        // The row must be on screen before the grab, because only what lies in the viewport is in
        // the image.
        table->scrollToRow(row);
        settle();
        // The cell's rectangle is used directly as pixel positions in the grabbed image, which
        // holds while the grab has one image pixel for each logical pixel.
        const QRect cell = table->cellRect(row, column);
        const QImage image = table->viewport()->grab().toImage();
        // What differs from the cell's own background: the pill and the letters.
        const QColor plain = image.pixelColor(cell.right() - 2, cell.top() + 2);
        // The limits start crossed over so that the first differing pixel sets both. If nothing
        // differs they stay crossed: a cell from 100 to 123 gives 100 - 123 + 1 = -22, which fails
        // the height check.
        int top = cell.bottom(), bottom = cell.top();
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Adds up the differences of the three channels and ignores small ones. A pixel
                // that is 8 off in each channel gives 24 and is still background, while 9 in each
                // gives 27 and counts as drawn.
                if (std::abs(c.red() - plain.red()) + std::abs(c.green() - plain.green()) +
                        std::abs(c.blue() - plain.blue()) > 24) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        // Built after the type size was set, so the line height it gives belongs to the size under
        // test.
        QFont letters = BC::Typography::caption();
        letters.setWeight(QFont::DemiBold);
        // Both limits are rows that were drawn on, hence the + 1: rows 10 to 25 make a height of
        // 16.
        EXPECT_GE(bottom - top + 1, QFontMetrics(letters).height());
    }
    BCEnvironment::instance().setTypeSize(before);
}

// The avatar beside a name grows with the text as every avatar does: 24 points at the normal
// size, one and a half times that (36) at the largest, never the text's whole growth.
TEST_F(DesktopRosterJourney, TheAvatarsGrowWithTheTextUpToOneAndAHalfTimes) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    const auto before = BCEnvironment::instance().typeSize();
    // Pairs each text size with the diameter expected there. The second value is the cap, 24 * 1.5
    // = 36.
    for (const auto& [size, diameter] : {std::pair{BC::DynamicTypeSize::large, 24}, std::pair{BC::DynamicTypeSize::accessibility5, 36}}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        DesktopRosterView roster(*store);
        roster.resize(1400, 800);
        roster.show();
        ASSERT_TRUE(waitFor([&] { return roster.model().content == DesktopRosterView::Content::loaded; },
                            kRosterJourneyWait));
        settle();
        DesktopRosterTable* table = roster.table();
        const auto* model = static_cast<const DesktopRosterModel*>(table->model());
        const int column = model->sectionOf(DesktopRosterModel::name);
        // Takes the first row that is neither selected nor marked by ownRole, so the disc is
        // measured on an ordinary row. With no such row the value stays -1 and the ASSERT stops
        // the test.
        int row = -1;
        for (int r = 0; r < model->rowCount() && row < 0; ++r)
            if (!model->index(r, column).data(DesktopRosterModel::ownRole).toBool() && table->selectedRow() != r)
                row = r;
        ASSERT_GE(row, 0);
        table->scrollToRow(row);
        settle();
        const QRect cell = table->cellRect(row, column);
        const QImage image = table->viewport()->grab().toImage();
        // Across the disc's middle, from the cell's leading edge to where the name starts.
        const QColor plain = image.pixelColor(cell.left() + 1, cell.top() + 1);
        // A disc is widest across its middle, so the run of drawn pixels on this line is its
        // diameter. A line higher or lower would give a shorter run.
        const int y = cell.center().y();
        int left = -1, right = -1;
        // Covers 66 pixels from the cell's edge, enough for the largest disc of 36 and the gap
        // around it without reading far into the name.
        for (int x = cell.left(); x < cell.left() + 6 + 60; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - plain.red()) + std::abs(c.green() - plain.green()) + std::abs(c.blue() - plain.blue()) > 12) {
                if (left < 0)
                    left = x;
                // Moves on with each drawn pixel, so plain pixels inside the disc are bridged as
                // long as the gap is short. With the last drawn pixel at 40, plain pixels at 41 to
                // 44 are passed over and one at 45 ends the scan.
                right = x;
            } else if (left >= 0 && x - right > 4) {
                break; // past the disc, before the name
            }
        }
        ASSERT_GE(left, 0) << "no avatar drawn";
        // The tolerance of 2 allows for softened edges: 24 accepts 22 to 26, and 36 accepts 34 to
        // 38. The ranges do not meet, so a disc that fails to grow is still caught.
        EXPECT_NEAR(right - left + 1, diameter, 2);
    }
    BCEnvironment::instance().setTypeSize(before);
}

// Every name reads whole, its coach's caption beside it, in the pane a small window leaves at
// any text size: the figures scroll sideways (or, at the largest text, fold under the names)
// instead. Where the pane has no room for all the columns beside the inspector, an inspector
// with nobody to show gives way, and choosing a member brings it back with that member's page;
// where it has no room even for the folded rows beside it, "Member" brings it in their place.
TEST_F(DesktopRosterJourney, TheNamesReadWholeAndAnEmptyInspectorGivesWayInANarrowPane) {
    // The type size is shared by the views through one instance. Restoring it in a destructor puts
    // it back even when an ASSERT leaves the test early.
    struct SizeAfter {
        BC::DynamicTypeSize before = BCEnvironment::instance().typeSize();
        ~SizeAfter() { BCEnvironment::instance().setTypeSize(before); }
    } sizeAfter;
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    // The same width can give different results at different text sizes, so the cases come as
    // pairs of size and width. At large, 758 is too narrow for an empty inspector and 1200 is
    // enough. At accessibility5, even 1100 is too narrow and 1950 is enough.
    const struct {
        BC::DynamicTypeSize size;
        int width;
        // Whether the inspector's pane is in view before a member has been chosen.
        bool emptyInspector;
        bool inPlace = false; // the inspector comes in the table's place
    } cases[] = {{BC::DynamicTypeSize::large, 758, false},
                 {BC::DynamicTypeSize::large, 1200, true},
                 {BC::DynamicTypeSize::accessibility5, 615, false, true},
                 {BC::DynamicTypeSize::accessibility5, 1100, false},
                 {BC::DynamicTypeSize::accessibility5, 1950, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.size)) + " at " + std::to_string(c.width));
        BCEnvironment::instance().setTypeSize(c.size);
        DesktopRosterView roster(*store);
        roster.resize(c.width, 700);
        roster.show();
        ASSERT_TRUE(waitFor([&] { return roster.model().content == DesktopRosterView::Content::loaded; },
                            kRosterJourneyWait));
        settle();
        settle();
        QWidget* pane = roster.findChild<QWidget*>("macRoster-inspectorPane");
        EXPECT_EQ(pane->isVisible(), c.emptyInspector);
        if (pane->isVisible()) {
            // The least width follows the text size but stays within 360 to 440. A scaled value of
            // 400 is used as it is, and one of 500 is held to 440.
            EXPECT_GE(pane->width(), std::clamp(int(std::lround(BC::scaled(360))), 360, 440));
        }
        DesktopRosterTable* table = roster.table();
        const auto* model = static_cast<const DesktopRosterModel*>(table->model());
        const int column = model->sectionOf(DesktopRosterModel::name);
        // The texts the viewport really paints. A name that was shortened to fit differs from the
        // model's full text, so it would not be found in this list.
        QStringList drawn;
        for (const auto& text : testsupport::ui::drawnTexts(table->viewport()))
            drawn.append(text.text);
        int read = 0;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex index = model->index(r, column);
            // Rows cut off by the viewport's edge or scrolled out of it are left out, since their
            // names need not be painted whole. Only the rows counted in `read` have been checked.
            if (!table->viewport()->rect().contains(table->cellRect(r, column)))
                continue;
            ++read;
            EXPECT_TRUE(drawn.contains(index.data().toString())) << index.data().toString().toStdString() << " in "
                                                                  << drawn.join(u'|').toStdString();
        }
        // Four names at least, or every row in view where fewer of the folded rows show.
        EXPECT_GE(read, std::min(4, table->viewport()->height() / table->rowHeight()));
        // A floor for the check above, whose bound shrinks with the rows that fit: a viewport 700
        // high with rows of 250 asks for only 2. Without a floor, very tall rows could let the
        // test pass with next to no names read.
        EXPECT_GE(read, 2);
        if (!c.emptyInspector) {
            // The pane was hidden for want of a member, so choosing one is what should bring it
            // back where there is room beside the table.
            table->chooseRow(1);
            settle();
            // The two flags must be opposites. Beside the table the pane is now visible, while in
            // the in-place case it is still hidden until the toggle is clicked.
            EXPECT_NE(pane->isVisible(), c.inPlace);
            if (c.inPlace) {
                roster.findChild<QAbstractButton*>("macRoster-inspector")->click();
                settle();
                EXPECT_TRUE(pane->isVisible());
                EXPECT_FALSE(table->isVisible());
            }
            // Checked in both arrangements: the chosen member's page must be there whether the
            // inspector stands beside the table or in its place.
            EXPECT_TRUE(roster.memberPage());
        }
    }
}

TEST_F(DesktopRosterJourney, TheToolbarFlowsSoTheRosterFitsANarrowPane) {
    // The search, "Add member" and the inspector's toggle flow onto a second line where the pane
    // is narrower than their one line, at the trailing end: the roster keeps the pane's width.
    struct SizeAfter {
        BC::DynamicTypeSize before = BCEnvironment::instance().typeSize();
        ~SizeAfter() { BCEnvironment::instance().setTypeSize(before); }
    } sizeAfter;
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    // One roster is used for the three cases, so the toolbar has to flow again as size and width
    // change on a living view. The order matters: the narrow case comes last, after the toolbar
    // has been on one line.
    DesktopRosterView roster(*store);
    roster.resize(1040, 700);
    roster.show();
    ASSERT_TRUE(waitFor([&] { return roster.model().content == DesktopRosterView::Content::loaded; }, kRosterJourneyWait));
    const struct {
        BC::DynamicTypeSize size;
        int width;
        bool oneLine;
    } cases[] = {{BC::DynamicTypeSize::large, 1040, true},
                 {BC::DynamicTypeSize::accessibility5, 1040, true},
                 {BC::DynamicTypeSize::accessibility5, 612, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.size)) + " at " + std::to_string(c.width));
        BCEnvironment::instance().setTypeSize(c.size);
        roster.resize(c.width, 700);
        settle();
        settle();
        // If the least width were greater than the pane, the roster could not be made as narrow as
        // the case asks and the widths below would mean nothing.
        EXPECT_LE(roster.minimumSizeHint().width(), c.width);
        auto* search = roster.findChild<QWidget*>("macRoster-search");
        auto* add = roster.findChild<QWidget*>("macRoster-add");
        auto* toggle = roster.findChild<QWidget*>("macRoster-inspector");
        ASSERT_TRUE(search && add && toggle);
        // On one line every control lies beside the others; flowed, one lies below another.
        bool oneLine = true;
        // Each control is compared with the others in both directions, so one that starts below
        // another's bottom edge clears the flag. With one at 0 to 31 and another at 40 to 71, 40 <
        // 31 is false and the toolbar counts as flowed.
        for (QWidget* a : {search, add, toggle})
            for (QWidget* b : {search, add, toggle})
                oneLine = oneLine && a->geometry().top() < b->geometry().bottom();
        EXPECT_EQ(oneLine, c.oneLine);
        for (QWidget* control : {search, add, toggle}) {
            // Mapped into the roster's own coordinates, so that the controls can be compared with
            // its rectangle wherever they sit in the widget tree.
            const QRect shown(control->mapTo(&roster, QPoint()), control->size());
            EXPECT_TRUE(roster.rect().contains(shown)) << control->objectName().toStdString();
            // A toolbar could also fit by squeezing its controls. This rules that out, as each
            // must keep at least its own least width.
            EXPECT_GE(control->width(), control->minimumSizeHint().width()) << control->objectName().toStdString();
        }
        // The toggle's right edge may lie at most 16 pixels from the pane's, plus 1 for rounding:
        // at a width of 612 it must reach 595 or more.
        EXPECT_GE(toggle->mapTo(&roster, QPoint(toggle->width(), 0)).x(), c.width - 16 - 1) << "at the trailing end";
    }
}

TEST_F(DesktopRosterJourney, AMembersFactsStackInTheNarrowInspectorAtTheLargestTextSize) {
    // In the smallest window at the largest text size the inspector stands in the table's place
    // ("Member"), at the pane's width: each fact's label lies above its value, so every member's
    // page keeps the column's width.
    struct SizeAfter {
        BC::DynamicTypeSize before = BCEnvironment::instance().typeSize();
        ~SizeAfter() { BCEnvironment::instance().setTypeSize(before); }
    } sizeAfter;
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    DesktopRosterView roster(*store);
    roster.resize(600, 530);
    roster.show();
    ASSERT_TRUE(waitFor([&] { return roster.model().content == DesktopRosterView::Content::loaded; }, kRosterJourneyWait));
    // Set after the roster has loaded, so the view has to take up the new size while it is
    // showing.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    settle();
    // Brings the inspector in place of the table. The rows are still chosen through the table
    // below, although it is the inspector that is measured.
    roster.findChild<QAbstractButton*>("macRoster-inspector")->click();
    settle();
    // Counts the pages that were measured. Rows without a page are skipped, so without this count
    // a roster that opened none would pass; the check at the end asks for at least four.
    int pages = 0;
    for (int r = 0; r < roster.table()->model()->rowCount(); ++r) {
        roster.table()->chooseRow(r);
        settle();
        QWidget* page = roster.memberPage();
        if (!page)
            continue;
        ++pages;
        auto* scroll = page->findChild<QScrollArea*>();
        ASSERT_TRUE(scroll && scroll->widget());
        const QWidget* content = scroll->widget();
        // The content's real least width is the larger of its hint and its set minimum. If that
        // exceeded the viewport, the page would be wider than its column and need scrolling
        // sideways.
        EXPECT_LE(content->minimumSizeHint().expandedTo(content->minimumSize()).width(), scroll->viewport()->width())
            << "row " << r;
        // A label lower than its text needs at the width it has would cut off the last lines.
        for (QLabel* value : page->findChildren<QLabel*>("value"))
            EXPECT_LE(value->heightForWidth(value->width()), value->height()) << value->text().toStdString();
    }
    EXPECT_GT(pages, 3);
}

// The inspector keeps to its column at every text size, its values read whole, and a save
// leaves it where it was scrolled to.
TEST_F(DesktopRosterJourney, TheInspectorKeepsItsColumnItsWordsAndItsPlaceAcrossASave) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    const auto before = BCEnvironment::instance().typeSize();
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility1,
                            BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        DesktopRosterView roster(*store);
        roster.resize(1100, 700);
        roster.show();
        // The window must be active because the year is changed through the keyboard and the focus
        // is checked after the save.
        roster.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&roster));
        ASSERT_TRUE(waitFor([&] { return roster.model().content == DesktopRosterView::Content::loaded; },
                            kRosterJourneyWait));
        settle();
        // Chooses rows in turn until a page offers the birth year. The loop stops at that row, so
        // its member is still the one in the inspector when the checks begin.
        int row = -1;
        for (int r = 0; r < roster.table()->model()->rowCount() && row < 0; ++r) {
            roster.table()->chooseRow(r);
            settle();
            if (roster.memberPage() && roster.memberPage()->findChild<QComboBox*>("member-birth-year"))
                row = r;
        }
        ASSERT_GE(row, 0);
        QWidget* pane = roster.findChild<QWidget*>("macRoster-inspectorPane");
        QWidget* page = roster.memberPage();
        // The column may vary between 320 and 440 with the text size. The page must not be wider
        // than the pane, nor ask for more than the upper limit.
        EXPECT_GE(pane->width(), 320);
        EXPECT_LE(pane->width(), 440);
        EXPECT_LE(page->width(), pane->width());
        EXPECT_LE(page->minimumSizeHint().width(), 440);
        for (QLabel* value : page->findChildren<QLabel*>("value")) {
            EXPECT_LE(value->heightForWidth(value->width()), value->height()) << value->text().toStdString();
            // Maps the value's right edge into the pane, which catches a label that is whole in
            // itself but runs out of the column.
            EXPECT_LE(value->mapTo(pane, value->rect().topRight()).x(), pane->width()) << value->text().toStdString();
        }
        // Every position chip shows its whole abbreviation, inside the column.
        const QList<BCButton*> chips =
            page->findChildren<BCButton*>(QRegularExpression(QStringLiteral("^member-secondary-")));
        // Guards the loop below, which would pass without checking anything if no chip were found.
        EXPECT_FALSE(chips.isEmpty());
        for (BCButton* chip : chips) {
            // Compares the title's width in the chip's font with the room the chip leaves for it.
            // The extra 1 allows for rounding.
            EXPECT_LE(chip->fontMetrics().horizontalAdvance(chip->title()), chip->titleRoom().width() + 1)
                << chip->title().toStdString() << " in a chip " << chip->width() << " wide";
            EXPECT_LE(chip->mapTo(pane, chip->rect().topRight()).x(), pane->width()) << chip->title().toStdString();
        }
        auto* scroll = page->findChild<QScrollArea*>();
        ASSERT_TRUE(scroll);
        QScrollBar* bar = scroll->verticalScrollBar();
        // The page must be taller than its viewport. Without a scroll range the position would
        // stay at 0 whatever the save did.
        ASSERT_GT(bar->maximum(), 0);
        bar->setValue(bar->maximum());
        const int kept = bar->value();
        auto* year = page->findChild<QComboBox*>("member-birth-year");
        // Picks a neighbouring year that exists: the next one, or the previous one when the last
        // is selected. With five entries, index 0 moves down to 1 and index 4 moves up to 3. The
        // key sent below must go the same way as `chosen`.
        const bool down = year->currentIndex() + 1 < year->count();
        const qint64 chosen = year->itemData(year->currentIndex() + (down ? 1 : -1)).toLongLong();
        year->setFocus();
        QTest::keyClick(year, down ? Qt::Key_Down : Qt::Key_Up);
        // Done only when the store has no roster writes left and holds the new year, so a value
        // that is merely pending does not end the wait. The page is asked for again on each try
        // instead of being remembered.
        ASSERT_TRUE(waitFor([&] {
            settle();
            for (const TeamMember& m : store->teamMembers())
                if (m.userId == qobject_cast<TeamMemberView*>(roster.memberPage())->memberID())
                    return store->rosterWrites().isEmpty() && m.birthYear == chosen;
            return false;
        }, kRosterJourneyWait));
        settle();
        // `scroll` and `page` were taken before the save and are used again here, so the inspector
        // must keep the same page through it. A page rebuilt by the save would break this and lose
        // both the place and the focus.
        EXPECT_EQ(scroll->verticalScrollBar()->value(), kept);
        EXPECT_EQ(QApplication::focusWidget(), page->findChild<QComboBox*>("member-birth-year"));
    }
    BCEnvironment::instance().setTypeSize(before);
}

// "Show player QR" in the roster's inspector, scrolled down to it: the QR shows where the
// button was, and the inspector stays where the coach scrolled it.
TEST_F(DesktopRosterJourney, TheInspectorStaysAtTheQRItShows) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    // Added before the roster is built, so the new player is already among the members when it
    // loads. The player has no invitation yet, so the section offers its button.
    const TeamMember added =
        testsupport::await(store->addPlayer(QStringLiteral("Ivo Marsh"), QStringLiteral("SETTER"), "", ""));
    DesktopRosterView roster(*store);
    roster.resize(1100, 600);
    roster.show();
    ASSERT_TRUE(waitFor([&] { return roster.model().content == DesktopRosterView::Content::loaded; }, kRosterJourneyWait));
    settle();
    int row = -1;
    // The row is looked up by user id because the place of a new player depends on the table's
    // order.
    for (int r = 0; r < roster.table()->model()->rowCount(); ++r)
        if (roster.table()->model()->index(r, 0).data(DesktopRosterModel::userIdRole).toString() == added.userId)
            row = r;
    ASSERT_GE(row, 0);
    roster.table()->chooseRow(row);
    settle();
    QWidget* page = roster.memberPage();
    ASSERT_TRUE(page);
    auto* scroll = page->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    auto* section = page->findChild<PlayerQRSection*>("player-qr-section");
    ASSERT_TRUE(section);
    auto* show = section->findChild<BCButton*>("qr-coach-show");
    ASSERT_TRUE(show);
    // Scrolls only as far as needed to show the button, as a coach would, and the position is
    // noted once the layout has settled.
    scroll->ensureWidgetVisible(show);
    settle();
    const int kept = bar->value();
    // The inspector must really have been scrolled. At 0, a jump back to the top could not be told
    // from staying in place.
    ASSERT_GT(kept, 0);
    // Sends a mouse press and release to the button, so the click takes the path of a real one,
    // including any change of focus that could scroll the area.
    QTest::mouseClick(show, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return section->findChild<QWidget*>("Player invitation QR") != nullptr; },
                        kRosterJourneyWait));
    settle();
    EXPECT_EQ(bar->value(), kept);
    // The section's rectangle in the viewport's coordinates. An overlap is enough, since the
    // section with its QR may be taller than what the window shows.
    const QRect shown(section->mapTo(scroll->viewport(), QPoint(0, 0)), section->size());
    EXPECT_TRUE(shown.intersects(scroll->viewport()->rect())) << "the QR section scrolled out of view";
}

} // namespace

// The hand-over sheet opens while the team loads; the list then holds every candidate.
// At the normal and the largest text size each row keeps the height its name and
// position need, the two never lie over each other, and a list taller than the sheet
// scrolls to its last candidate.
TEST_F(DesktopRosterJourney, TheNewCoachListKeepsEachNameAboveItsPosition) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    const Team team = store->bootstrap()->teams.first();
    // Page and sheet are opened anew for each size, so the rows are laid out at that size from the
    // start.
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        DeleteAccountView page(*store);
        page.resize(800, 900);
        page.show();
        ASSERT_TRUE(waitFor([&] { return page.summary().has_value(); }, kRosterJourneyWait));
        settle();
        auto* hand = page.findChild<BCButton*>(QStringLiteral("hand-over-") + team.id);
        ASSERT_TRUE(hand);
        hand->click();
        QPointer<NewCoachSheet> sheet = qobject_cast<NewCoachSheet*>(page.presented().data());
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(waitFor([&] { return sheet->members().has_value(); }, kRosterJourneyWait));
        settle();
        // The candidate rows are picked by their name prefix, because the sheet has other buttons
        // too. The last one found is taken below as the last in the list, so the widgets must be
        // children in the order they are shown.
        QList<QAbstractButton*> rows;
        for (QAbstractButton* row : sheet->findChildren<QAbstractButton*>())
            if (row->objectName().startsWith(QStringLiteral("coach-candidate-")))
                rows.append(row);
        ASSERT_GE(rows.size(), 2);
        for (QAbstractButton* row : rows) {
            SCOPED_TRACE(row->objectName().toStdString());
            // The row must be as high as its content needs at its present width. This matters most
            // at the largest size, where a wrapped name makes a row taller.
            EXPECT_GE(row->height(), row->heightForWidth(row->width()));
            const QList<QLabel*> texts = row->findChildren<QLabel*>();
            // Labels without text are dropped, so exactly two remain. The first is taken as the
            // name and the second as the position, again by child order.
            QList<QLabel*> lines;
            for (QLabel* label : texts)
                if (!label->text().isEmpty())
                    lines.append(label);
            ASSERT_EQ(lines.size(), 2); // the name and the position
            for (QLabel* line : lines)
                EXPECT_GE(line->height(), line->heightForWidth(line->width())) << line->text().toStdString();
            // The name must end no lower than the position begins. Both geometries are relative to
            // the row's layout, so they can be compared directly.
            EXPECT_LE(lines[0]->geometry().bottom(), lines[1]->geometry().top());
        }
        // The last candidate can be brought into view and is then inside the list.
        auto* list = sheet->findChild<QScrollArea*>(QStringLiteral("new-coach-list"));
        ASSERT_TRUE(list);
        // The zero margins ask for the row alone. The default margins would also scroll extra
        // space around it into view.
        list->ensureWidgetVisible(rows.last(), 0, 0);
        settle();
        const QRect last(rows.last()->mapTo(list->viewport(), QPoint(0, 0)), rows.last()->size());
        EXPECT_TRUE(list->viewport()->rect().contains(last));
        // The list's end comes into the sheet, scrolled there where the sheet is as tall as
        // its screen.
        auto* scroll = sheet->findChild<QScrollArea*>(QStringLiteral("bcSheet-scroll"));
        ASSERT_TRUE(scroll);
        // There are two scroll areas, one within the other: the list scrolls its rows and the
        // sheet scrolls the list. The list's lower edge is mapped into the outer content so that
        // this scrolls the sheet and not the rows.
        scroll->ensureVisible(0, list->mapTo(scroll->widget(), QPoint(0, list->height())).y(), 0, 0);
        settle();
        EXPECT_LE(list->mapTo(sheet, QPoint(0, list->height())).y(), sheet->height());
        // The sheet may grow with its content but not past the screen's usable height; beyond that
        // its own scroll area has to take over.
        EXPECT_LE(sheet->frameGeometry().height(), sheet->screen()->availableGeometry().height());
        sheet->close();
        settle();
    }
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}

// Opened from the account page in the Settings window, the hand-over sheet fits that window,
// shows its texts whole, and its list's rounded corners show the sheet behind them.
TEST_F(DesktopRosterJourney, TheNewCoachSheetFitsTheSettingsWindow) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    const Team team = store->bootstrap()->teams.first();
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        // A plain window of fixed size stands for the Settings window, so the sheets opened over
        // it cannot make it grow to fit them.
        QWidget settings;
        settings.setFixedSize(560, 560); // the Settings window
        settings.show();
        // Its account tab opens the deletion page in a sheet of its own.
        auto* host = new BCSheet(QString(), &settings);
        auto* page = new DeleteAccountView(*store);
        host->setContent(page);
        // The host is deleted when it closes, and the page set as its content should not be used
        // after that. This is why the hand-over sheet is closed first and the host last.
        host->setAttribute(Qt::WA_DeleteOnClose);
        host->setMinimumSize(520, 560);
        host->open();
        ASSERT_TRUE(waitFor([&] { return page->summary().has_value(); }, kRosterJourneyWait));
        settle();
        auto* hand = page->findChild<BCButton*>(QStringLiteral("hand-over-") + team.id);
        ASSERT_TRUE(hand);
        hand->click();
        QPointer<NewCoachSheet> sheet = qobject_cast<NewCoachSheet*>(page->presented().data());
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(waitFor([&] { return sheet->members().has_value(); }, kRosterJourneyWait));
        settle();
        // Compares the frame and not just the content. The host's width is printed on failure
        // because the sheet is opened from within it.
        EXPECT_LE(sheet->frameGeometry().width(), settings.width()) << host->frameGeometry().width();
        // Collects the texts that do not show whole. The list must be empty, and on failure it
        // names them.
        const QStringList cut = testsupport::ui::cutTexts(sheet);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        auto* card = sheet->findChild<QWidget*>(QStringLiteral("new-coach-card"));
        ASSERT_TRUE(card);
        const QImage painted = sheet->grab().toImage();
        // One sample lies 4 pixels outside the card's corner and the other 1 pixel inside it. With
        // a rounded corner the inner one still shows the sheet, so the two are about equally
        // light; a square corner would show the card's fill there instead.
        const QColor behind = painted.pixelColor(card->mapTo(sheet, QPoint(0, 0)) - QPoint(4, 4));
        const QColor corner = painted.pixelColor(card->mapTo(sheet, QPoint(1, 1)));
        // Lightness runs from 0 to 255, so a difference below 40 leaves room for a softened edge
        // or a thin border.
        EXPECT_LT(std::abs(corner.lightness() - behind.lightness()), 40)
            << "corner " << corner.name().toStdString() << " beside " << behind.name().toStdString();
        sheet->close();
        host->close();
        settle();
    }
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}
