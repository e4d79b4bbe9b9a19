/*
 * Builds event cards from one sample event and checks what they show, what they speak, where their
 * parts sit and which clicks they report. A test takes an event from summary(), hands it to
 * make(), which shows the card at 420 wide and lets it settle, and then reads child widgets by
 * type or object name. The tap handlers that make() installs raise two counters on the fixture, so
 * several cards in one test add to the same counts. Geometry holds from that settling on; a test
 * that changes the type size afterwards has to resize and settle again itself.
 */
#include "design/BCEventCard.h"

#include "design/BCAvatar.h"
#include "design/BCBadge.h"
#include "design/BCComponentKit.h"
#include "design/BCDateTile.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "support/ui/ViewFixture.h"

#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <memory>

using testsupport::ui::EnglishViewTest;
using Status = BCEventSummary::Status;

namespace {

class EventCardTest : public EnglishViewTest {
protected:

    // Title, start, zone and clock text are fixed, so an expected string depends on the four
    // arguments alone. The clock text is passed in ready made: its end, 01:00, appears nowhere
    // else in the event, while the date has to come from the QDateTime and the zone.
    static BCEventSummary summary(BCEventSummary::Kind kind, Status status, std::optional<QString> location,
                                  std::optional<QString> spokenTime = std::nullopt) {
        // 23:30 on 31 March in Berlin is already 1 April in Tokyo: the card reads the event's zone.
        const QTimeZone berlin("Europe/Berlin");
        return BCEventSummary{QStringLiteral("Home game"),
                              QDateTime(QDate(2026, 3, 31), QTime(23, 30), berlin),
                              berlin,
                              QStringLiteral("23:30 – 01:00"),
                              spokenTime,
                              location,
                              kind,
                              status};
    }

    // An empty Action stands for "not tappable", which is how the two flags choose between a plain
    // and a clickable card. The handlers capture this, so a card must not outlive the test that
    // made it. The event is taken by value, so a test can pass the same const event to several
    // cards.
    std::unique_ptr<BCEventCard> make(BCEventSummary e, std::optional<QString> participation = std::nullopt,
                                      QStringList names = {}, bool participationTap = false,
                                      bool cardTap = false, QWidget* response = nullptr,
                                      QWidget* action = nullptr) {
        auto card = std::make_unique<BCEventCard>(
            std::move(e), names, participation, std::nullopt,
            participationTap ? BCEventCard::Action([this] { ++participationTaps; }) : BCEventCard::Action(),
            cardTap ? BCEventCard::Action([this] { ++cardTaps; }) : BCEventCard::Action(), response, action);
        // QWidget::heightForWidth() gives -1 when neither widget nor layout has a height that
        // depends on the width; the size hint then supplies the height.
        card->resize(420,
                     card->heightForWidth(420) > 0 ? card->heightForWidth(420) : card->sizeHint().height());
        card->show();
        // An ASSERT_ macro returns from a void function and would not compile in one that returns
        // the card, hence EXPECT_.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(card.get()));
        testsupport::ui::settle();
        return card;
    }

    // isVisibleTo(root) asks whether a label would show if root did, so labels hidden on purpose
    // are left out. The texts come in child order, and the callers compare whole lists, so an
    // extra or misplaced label fails as well as a missing one.
    static QStringList texts(const QWidget* root) {
        QStringList out;
        for (auto* l : root->findChildren<BCTextLabel*>())
            if (l->isVisibleTo(root))
                out << l->text();
        return out;
    }

    // GoogleTest builds a new fixture object for each test, so both counts start at 0.
    int participationTaps = 0;
    int cardTaps = 0;
};

TEST_F(EventCardTest, SpokenSummaryAndTimeLinePerStatus) {
    const QString date = QStringLiteral("Tuesday, March 31, 2026, 23:30 – 01:00");
    struct Row {
        const char* name;
        BCEventSummary e;
        QString spoken;
        QStringList timeLine;
        QStringList badges;
    };
    // The rows fix the spoken order: title, date and time, kind, location, status, reason. Parts
    // without a value vanish along with their comma, a training names no kind, and an upcoming
    // event names no status. A locked event replaces the visible time line, location included, but
    // still speaks both.
    const Row rows[] = {
        {"upcoming training",
         summary(BCEventSummary::Kind::training, Status::upcoming(), "Gym 2"),
         "Home game, " + date + ", Gym 2",
         {"23:30 – 01:00", "Gym 2"},
         {}},
        {"past looks like upcoming",
         summary(BCEventSummary::Kind::training, Status::past(), std::nullopt),
         "Home game, " + date + ", Past event",
         {"23:30 – 01:00"},
         {}},
        {"locked",
         summary(BCEventSummary::Kind::training, Status::locked(), "Gym 2"),
         "Home game, " + date + ", Gym 2, Started · responses closed",
         {"Started · responses closed"},
         {}},
        {"cancelled match with reason",
         summary(BCEventSummary::Kind::match, Status::cancelled("Hall flooded"), "Gym 2"),
         "Home game, " + date + ", Match, Gym 2, Cancelled, Hall flooded",
         {"23:30 – 01:00 · Hall flooded"},
         {"Match", "Cancelled"}},
        {"cancelled without reason",
         summary(BCEventSummary::Kind::training, Status::cancelled(), std::nullopt),
         "Home game, " + date + ", Cancelled",
         {"23:30 – 01:00"},
         {"Cancelled"}},
        {"spoken time replaces date and time",
         summary(BCEventSummary::Kind::match, Status::upcoming(), std::nullopt,
                 "Tonight at half past eleven"),
         "Home game, Tonight at half past eleven, Match",
         {"23:30 – 01:00"},
         {"Match"}},
    };
    for (const Row& row : rows) {
        // The static text and the header's accessible name are checked against the same string, so
        // the two cannot drift apart.
        EXPECT_EQ(BCEventCard::spokenSummary(row.e), row.spoken) << row.name;
        auto card = make(row.e);
        EXPECT_EQ(card->header()->accessibleName(), row.spoken) << row.name;
        EXPECT_TRUE(BCKit::isCombined(card->header()));
        auto* time = card->findChild<QWidget*>("bc-event-time");
        EXPECT_EQ(texts(time), row.timeLine) << row.name;
        // Badges are collected without a visibility check, so an empty expected list means that no
        // badge exists, not even a hidden one.
        QStringList badges;
        for (auto* b : card->findChildren<BCBadge*>())
            badges << b->text();
        EXPECT_EQ(badges, row.badges) << row.name;
        auto* title = card->findChild<BCTextLabel*>("bc-event-title");
        // Cancelling is the one status here that strikes the title out and mutes it; past and
        // locked events keep the normal ink.
        const bool cancelled = row.e.status.kind == Status::Kind::cancelled;
        EXPECT_EQ(title->font().strikeOut(), cancelled) << row.name;
        EXPECT_EQ(title->colorToken(), cancelled ? BC::Colors::muted : BC::Colors::ink) << row.name;
        // Every status uses the action tile.
        EXPECT_EQ(card->findChild<BCDateTile*>()->tone(), BCDateTile::Tone::action);
    }
}

TEST_F(EventCardTest, TileReadsTheEventsZone) {
    auto card = make(summary(BCEventSummary::Kind::training, Status::upcoming(), std::nullopt));
    auto* tile = card->findChild<BCDateTile*>();
    EXPECT_EQ(tile->dayText(), "31");
    EXPECT_EQ(tile->monthText(), "MAR");
    auto locked = make(summary(BCEventSummary::Kind::training, Status::locked(), std::nullopt));
    // The search starts at the time line, so a symbol elsewhere on the card cannot stand in for
    // the lock.
    auto* lock = locked->findChild<QWidget*>("bc-event-time")->findChild<BCSymbolLabel*>();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->symbol(), "lock");
    EXPECT_EQ(lock->colorToken(), BC::Colors::muted);
}

TEST_F(EventCardTest, HeaderSwitchesToAColumnAtAccessibilitySizes) {
    // The two sizes in this test hold the switch from both sides: xxxLarge must still give a row,
    // accessibility1 already a column.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::xxxLarge);
    auto card = make(summary(BCEventSummary::Kind::training, Status::upcoming(), std::nullopt));
    auto* tile = card->findChild<BCDateTile*>();
    auto* text = card->findChild<QWidget*>("bc-event-text");
    EXPECT_FALSE(card->headerIsColumn());
    // QRect::right() is x + width - 1, so one more is subtracted to get the free space. With a
    // tile at x 0 and 52 wide, right() is 51 and a text at 66 gives 66 - 51 - 1 = 14. The other
    // gaps in these tests are computed the same way.
    EXPECT_EQ(text->x() - tile->geometry().right() - 1, 14);

    // The size changes while the card is on screen, so this covers rearranging a live card. Its
    // height was computed for the row and has to be asked for again before the positions are read.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility1);
    card->resize(420, card->heightForWidth(420));
    testsupport::ui::settle();
    EXPECT_TRUE(card->headerIsColumn());
    EXPECT_EQ(card->findChild<BCDateTile*>(), tile); // the same tile, not a new one
    EXPECT_EQ(text->y() - tile->geometry().bottom() - 1, 12);
    EXPECT_EQ(text->x(), tile->x());
}

TEST_F(EventCardTest, ParticipantsRowVariants) {
    const auto e = summary(BCEventSummary::Kind::training, Status::upcoming(), std::nullopt);
    // Absent participation: no row, even with names.
    EXPECT_EQ(make(e, std::nullopt, {"Ana", "Bo"})->participantsRow(), nullptr);

    auto noNames = make(e, QStringLiteral("0 of 12 going"));
    ASSERT_NE(noNames->participantsRow(), nullptr);
    EXPECT_EQ(noNames->participantsRow()->findChild<BCAvatarStack*>(), nullptr);
    EXPECT_EQ(noNames->findChild<BCTextLabel*>("bc-event-participation-text")->x(), 0); // no leading gap
    EXPECT_TRUE(testsupport::ui::findAll(noNames.get(), "event-participation").isEmpty());

    // Five names with room for three avatars leave 5 - 3 = 2 for the chip. Both handlers are set,
    // so a click that leaked through to the card would show up in cardTaps.
    auto tappable = make(e, QStringLiteral("8 of 12 going"), {"Ana", "Bo", "Cy", "Dee", "Eli"}, true, true);
    auto* button = testsupport::ui::find<QAbstractButton>(tappable.get(), "event-participation");
    EXPECT_EQ(button->accessibleDescription(), "Opens attendance management");
    auto* stack = button->findChild<BCAvatarStack*>();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->visibleCount(), 3);
    EXPECT_EQ(stack->chipText(), "+2");
    // A click in the gap between avatars and text still counts, and does not open the card.
    auto* label = tappable->findChild<BCTextLabel*>("bc-event-participation-text");
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(label->x() - 5, button->height() / 2));
    EXPECT_EQ(participationTaps, 1);
    EXPECT_EQ(cardTaps, 0);
}

TEST_F(EventCardTest, CardTapAndItsAccessibility) {
    const auto e = summary(BCEventSummary::Kind::training, Status::upcoming(), std::nullopt);
    auto* responseButton = new QPushButton("Going");
    auto card = make(e, std::nullopt, {}, false, true, responseButton);
    EXPECT_EQ(card->accessibleName(), "Open event, Home game");
    EXPECT_EQ(card->accessibleDescription(), "Opens event");
    EXPECT_TRUE(BCKit::hasButtonTrait(card.get()));
    // The point lies 4 in from the right and top edges, within the card's padding of 16 and so
    // outside the header. The next click lands on the header itself and has to reach the card as
    // well.
    QTest::mouseClick(card.get(), Qt::LeftButton, {}, QPoint(card->width() - 4, 4)); // a corner
    QTest::mouseClick(card->header(), Qt::LeftButton, {}, QPoint(2, 2));             // on the header
    EXPECT_EQ(cardTaps, 2);
    QTest::mouseClick(responseButton, Qt::LeftButton); // controls inside keep their clicks
    EXPECT_EQ(cardTaps, 2);

    // Without a handler the card carries no name, description or button trait of its own, yet its
    // header still speaks. The count stays at the 2 reached by the first card.
    auto plain = make(e);
    EXPECT_TRUE(plain->accessibleName().isEmpty());
    EXPECT_TRUE(plain->accessibleDescription().isEmpty());
    EXPECT_FALSE(BCKit::hasButtonTrait(plain.get()));
    QTest::mouseClick(plain.get(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(cardTaps, 2);
    EXPECT_FALSE(plain->header()->accessibleName().isEmpty());
}

TEST_F(EventCardTest, SlotsSpacingPaddingAndSurface) {
    const auto e = summary(BCEventSummary::Kind::training, Status::upcoming(), std::nullopt);
    auto* response = new QWidget;
    response->setFixedHeight(40);
    auto noAction = make(e, std::nullopt, {}, false, false, response);
    EXPECT_EQ(noAction->actionSlot(), nullptr);
    EXPECT_EQ(noAction->header()->geometry().topLeft(), QPoint(16, 16));
    EXPECT_EQ(response->y() - noAction->header()->geometry().bottom() - 1, 14);
    // An absent action must not leave its spacing behind: with it, the space below the response
    // would be 14 + 16 = 30.
    EXPECT_EQ(noAction->height() - response->geometry().bottom() - 1, 16); // no trailing 14
    EXPECT_EQ(noAction->surfaceStyle(), BCSurfaceStyle::featured);
    EXPECT_EQ(noAction->elevation(), BCElevation::raised);
    EXPECT_EQ(noAction->radius(), 28);

    auto* action = new QWidget;
    action->setFixedHeight(30);
    action->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto withAction = make(e, std::nullopt, {}, false, false, new QWidget, action);
    // The padding of 16 on both sides makes the 32, so an expanding action in a card 420 wide gets
    // 388.
    EXPECT_EQ(action->width(), withAction->width() - 32);
    EXPECT_EQ(action->x(), 16);

    auto* small = new QPushButton("Details");
    auto withSmall = make(e, std::nullopt, {}, false, false, nullptr, small);
    EXPECT_EQ(small->x(), 16); // leading, at its own width
    EXPECT_LT(small->width(), withSmall->width() - 32);
}

TEST_F(EventCardTest, LongTitleWrapsBesideItsBadges) {
    auto e = summary(BCEventSummary::Kind::match, Status::cancelled(), std::nullopt);
    e.title = QStringLiteral("A very long title of a cup match away at the other end of the league");
    auto card = make(e);
    auto* title = card->findChild<BCTextLabel*>("bc-event-title");
    EXPECT_TRUE(title->wordWrap());
    // Word wrap being on does not prove that the title wrapped; a height of two lines or more
    // does.
    EXPECT_GE(title->height(), 2 * QFontMetrics(title->font()).height());
    for (auto* b : card->findChildren<BCBadge*>())
        EXPECT_GT(b->x(), title->geometry().right());

    // A short title: the badges follow it 8 points on, not at the far end.
    auto shortCard = make(summary(BCEventSummary::Kind::match, Status::cancelled(), std::nullopt));
    auto* shortTitle = shortCard->findChild<BCTextLabel*>("bc-event-title");
    const auto badges = shortCard->findChildren<BCBadge*>();
    // The size is asserted first because the checks below index the list. Child order puts the
    // kind badge before the status badge, as in the table of the first test.
    ASSERT_EQ(badges.size(), 2);
    EXPECT_EQ(badges.at(0)->x() - shortTitle->geometry().right() - 1, 8);
    EXPECT_EQ(badges.at(1)->x() - badges.at(0)->geometry().right() - 1, 8);
}

} // namespace
