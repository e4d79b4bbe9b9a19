// The squad game and the leaderboard: tokens earned by coming to trainings, packs of
// cards bought with them, cards played on the next training, the week's rally route,
// and the team's ranking.
#include "PlayerCoversRoutes.h"
#include "Routes.h"
#include "events/GuestPool.h"

#include "api/contracts/Attendee.h"
#include "club/leagues/Leaderboard.h"
#include "players/PlayerInsights.h"
#include "records/Positions.h"
#include "events/EventSquadCards.h"
#include "squad/SquadContracts.h"
#include "squad/SquadRoute.h"

#include <algorithm>

namespace devbackend {

namespace {

// One member's holdings on one team; teamId and userId together are the key that wallet() searches
// by. wallet() and seed() fill this struct by position, so the order of the fields matters:
// inserting one in the middle shifts the values given there. A set offer means a pack is paid for
// but its card is not yet chosen, and no further pack can be bought until it is.
struct Wallet {
    QString teamId;
    QString userId;
    qint64 tokenBalance = 0;
    QList<SquadHome::Card> cards;
    QList<SquadRoute::Activity> activity; // newest first
    std::optional<SquadHome::PackOffer> offer;
    bool operator==(const Wallet&) const = default;
    // Pairs a name in the coded form with a member. A new field needs its own entry here,
    // otherwise it takes part in the comparison above but not in the coding.
    static constexpr auto coding = coding::fields(
        coding::field("teamId", &Wallet::teamId), coding::field("userId", &Wallet::userId),
        coding::field("tokenBalance", &Wallet::tokenBalance), coding::field("cards", &Wallet::cards),
        coding::field("activity", &Wallet::activity), coding::field("offer", &Wallet::offer));
};

// The list is flat, with wallets of different teams mixed together, so a search must compare the
// team as well as the user. wallet() appends entries on demand.
struct SquadState {
    QList<Wallet> wallets;
    bool operator==(const SquadState&) const = default;
    static constexpr auto coding = coding::fields(coding::field("wallets", &SquadState::wallets));
};

// The order carries meaning. seed() draws a member's first card from the first three entries, and
// a pack offer draws from all but the last, so Setter's Choice must stay last to keep an offer
// from containing another one. Adding or moving a type also changes which card a given hash picks.
const char* const kCardTypes[] = {SquadCardType::chooseTeammate,          SquadCardType::aceServe,
                                  SquadCardType::doubleNextGain,          SquadCardType::liberoLifeline,
                                  SquadCardType::bonusPlusOneNextSession, SquadCardType::settersChoice};

// The numbers the routes enforce and also send to the client, built afresh on each call. The
// attendance amount of 10 is also written out in home(), seed() and the rally route, and the two
// options of an offer in the pack route, so a change here has to be carried there too.
SquadHome::Rules rules() {
    SquadHome::Rules rules;
    rules.standardPackCost = 30;
    rules.inventoryCap = 5;
    rules.cardExpiryDays = 21;
    rules.attendanceTokens = 10;
    rules.weeklyPairTokens = 5;
    rules.weeklyTokenCap = 40;
    rules.cardLockMinutes = 120;
    // Pairs of minimum streak and multiplier, in ascending order of streak; multiplierFor() relies
    // on that order.
    rules.attendanceTiers = QList<SquadAttendanceTier>{{1, 1.0}, {3, 1.5}, {6, 2.0}};
    rules.aceServeTokens = 10; // what the card itself promises
    rules.setterChoiceOptions = 2;
    return rules;
}

// Walks the tiers upward and lets the last one reached win. A streak of 4 passes the tiers at 1
// and 3 but not 6 and gives 1.5; a streak of 0 passes none and keeps the starting 1.
double multiplierFor(qint64 streak) {
    double multiplier = 1;
    // The rules need a name here: looping directly over a member of the temporary that rules()
    // returns could leave the loop reading a destroyed list.
    const SquadHome::Rules held = rules();
    for (const SquadAttendanceTier& tier : *held.attendanceTiers)
        if (streak >= tier.minimumStreak)
            multiplier = tier.multiplier;
    return multiplier;
}

// Any type not named here, an unknown one included, counts as COMMON.
QString rarityOf(const QString& type) {
    if (type == QLatin1StringView(SquadCardType::settersChoice) || type == QLatin1StringView(SquadCardType::liberoLifeline))
        return QStringLiteral("RARE");
    if (type == QLatin1StringView(SquadCardType::doubleNextGain))
        return QStringLiteral("EPIC");
    return QStringLiteral("COMMON");
}

// The team's trainings before `now`, newest first.
QList<const Event*> pastTrainings(const DemoWorld& world, const QString& teamId, const QDateTime& now) {
    // Prepending reverses the order of world.events, so the result is newest first only while the
    // events are kept in ascending order of date. The pointers lead into that list and must not be
    // kept once it changes.
    QList<const Event*> result;
    for (const Event& event : world.events)
        if (event.teamId == teamId && event.type == u"TRAINING" && event.date < now)
            result.prepend(&event);
    return result;
}

// Attendance is read from the answer: going counts as having come, and a member without a response
// did not attend.
bool attended(const DemoWorld& world, const Event& event, const QString& userId) {
    const DemoResponse* response = world.response(event.id, userId);
    return response && response->status == ResponseStatus::going;
}

// Counts back from the latest past training and stops at the first one not attended. Going, going,
// missed, going, read from the newest, gives 2. A training left unanswered ends the streak just as
// a refusal does.
qint64 streakOf(const DemoWorld& world, const QString& teamId, const QString& userId, const QDateTime& now) {
    qint64 streak = 0;
    for (const Event* event : pastTrainings(world, teamId, now)) {
        if (!attended(world, *event, userId))
            break;
        ++streak;
    }
    return streak;
}

// Who stands on the leaderboard: every member of the team, players and coaches alike, and
// its guests.
bool ranked(const TeamMember& member) {
    return member.status == u"ACTIVE" || member.status == u"GUEST";
}

// A member's line on the leaderboard: the Team Points every source gave him on the team
// (awards as corrected, duty rewards, Test Day payouts, opened packs), and his attendance.
Leaderboard::Entry entryOf(const DevBackend& backend, const QString& teamId, const TeamMember& member,
                           const QList<const Event*>& past, const QDateTime& now) {
    // The caller passes in the past trainings so that one list serves a whole board; it must
    // belong to the same team and the same moment as the other arguments.
    const DemoWorld& world = backend.world();
    Leaderboard::Entry entry;
    entry.id = member.userId;
    entry.name = member.user.name.value_or(QString());
    // Left unset for other members instead of being set to false, so readers have to supply the
    // default, as the guest board does.
    if (member.status == u"GUEST")
        entry.isGuest = true;
    entry.totalPoints = teamPointsTotal(backend, teamId, member.userId);
    // The month is a sliding window of 30 days ending now, not a calendar month. A training
    // exactly 30 days old falls outside it.
    for (const Event* event : past)
        if (attended(world, *event, member.userId) && event->date > now.addDays(-30))
            ++entry.monthlyAttendance;
    entry.currentStreak = streakOf(world, teamId, member.userId, now);
    return entry;
}

// An empty result means no answer was given, which differs from both YES and NO. Callers compare
// the optional directly, and an empty one equals neither.
std::optional<QString> rawAnswer(const DemoWorld& world, const QString& eventId, const QString& userId) {
    if (const DemoResponse* response = world.response(eventId, userId))
        return ResponseStatuses::rawValue(response->status);
    return std::nullopt;
}

// Holds the wallets in the state inherited from AreaWith and serves the squad routes and both
// leaderboards from them. Other areas reach the same wallets through creditTokens(), while
// followClaim() and forgetAccount() keep their owners in step with the accounts.
class SquadArea : public AreaWith<SquadState>, public AccountKept, public SquadTokenWallets, public PlaceClaimed {
public:
    QString name() const override { return QStringLiteral("squad"); }

    // Tokens another area pays a member: on the balance and, newest first, in the activity
    // the rally route lists.
    bool creditTokens(const QString& teamId, const QString& userId, const QString& bookingId, qint64 tokens,
                      const QString& source, const std::optional<QString>& eventTitle, const QDateTime& at) override {
        // The booking id makes a payment repeatable without paying twice. A second call with an id
        // already in this wallet's activity changes nothing and returns false, even if its amount
        // differs. The ids of seeded attendance and of bought packs sit in the same list, so a new
        // kind of payment needs ids that cannot collide with them.
        Wallet* held = wallet(teamId, userId);
        if (std::any_of(held->activity.cbegin(), held->activity.cend(),
                        [&](const SquadRoute::Activity& booked) { return booked.id == bookingId; }))
            return false;
        // Balance and activity change together, because the weekly figures in home() are summed
        // from the activity, not from the balance.
        held->tokenBalance += tokens;
        held->activity.prepend(SquadRoute::Activity{bookingId, at, tokens, source, std::nullopt, eventTitle});
        return true;
    }

    // The place's wallet on the team is the account's, and the team's cards and activity
    // that name the place name the account.
    void followClaim(const DemoWorld&, const QString& teamId, const QString& placeId,
                     const QString& accountId) override {
        // The wallets of the whole team are visited, not just the one of the place, since a
        // teammate's card can name the place as its chosen partner. Wallets on other teams stay as
        // they are.
        for (Wallet& wallet : state.wallets)
            if (wallet.teamId == teamId)
                followClaimIn(wallet, placeId, accountId);
    }

    // A deleted account's cards and tokens go.
    void forgetAccount(const DemoPerson& person) override {
        // Comparing the user alone removes the wallets on all teams at once. home() reads the name
        // of a played card's owner from the world without a fallback, so a wallet must not outlast
        // its person.
        const QString& accountId = person.id;
        state.wallets.removeIf([&](const Wallet& w) { return w.userId == accountId; });
    }

    // Finds the wallet or creates an empty one, so the result is never null and even a GET route
    // can add to the state. Creating one may move the list in memory: a pointer from an earlier
    // call, or one from playedOn(), must not be used after a call that could append.
    Wallet* wallet(const QString& teamId, const QString& userId) {
        for (Wallet& held : state.wallets)
            if (held.teamId == teamId && held.userId == userId)
                return &held;
        state.wallets.append(Wallet{teamId, userId, 0, {}, {}, std::nullopt});
        return &state.wallets.last();
    }

    // Gives members other than coaches a history and a hand of cards. The cards follow from a hash
    // of the ids, so the same world gets the same types each time. A coach has no wallet until a
    // route or a payment first asks for one.
    void seed(DemoWorld& world, const QDateTime& now) override {
        for (const DemoTeam& team : world.teams)
            for (const TeamMember& member : team.members) {
                if (member.role == u"COACH")
                    continue;
                Wallet held{team.id, member.userId, 0, {}, {}, std::nullopt};
                const QList<const Event*> past = pastTrainings(world, team.id, now);
                // Only the eight latest trainings count, at a flat 10 tokens without the streak
                // multiplier, so a seeded balance is at most 80.
                for (qsizetype i = 0; i < past.size() && i < 8; ++i)
                    if (attended(world, *past[i], member.userId)) {
                        held.tokenBalance += 10;
                        // Appending is right here, unlike in creditTokens(): the trainings are
                        // already walked from the newest back. The id joins training and member,
                        // which keeps it unique within the wallet.
                        held.activity.append(SquadRoute::Activity{past[i]->id + u'-' + member.userId,
                                                                  past[i]->date.addSecs(3 * 3600), 10,
                                                                  QStringLiteral("ATTENDANCE"), std::nullopt,
                                                                  past[i]->title});
                    }
                // The added word gives this hash its own input, apart from any other hash made of
                // the same two ids.
                const quint32 roll = stableHash(team.id + member.userId + QStringLiteral("cards"));
                // One to three cards, each drawn from a different part of the hash. A roll of 13
                // gives 1 + 13 % 3 = 2 cards: the first is entry 13 % 3 = 1, and the second is
                // entry (13 >> 3) % 6 = 1, so both are the ace serve card.
                for (quint32 i = 0; i < 1 + roll % 3; ++i) {
                    // The first card is always one that can be played on a training one is going to.
                    const quint32 kinds = i == 0 ? 3 : quint32(std::size(kCardTypes));
                    const QString type = QString::fromLatin1(kCardTypes[(roll >> (3 * i)) % kinds]);
                    // Expiry is staggered over 7, 11 and 15 days from now. Card ids count from 1,
                    // not from 0.
                    held.cards.append(SquadHome::Card{team.id + u'-' + member.userId + QStringLiteral("-card-") +
                                                          QString::number(i + 1),
                                                      type, rarityOf(type), QStringLiteral("INVENTORY"),
                                                      now.addDays(7 + i * 4), std::nullopt, std::nullopt});
                }
                state.wallets.append(held);
            }
    }

    // Returns the first match in list order, which is the nearest training only while the events
    // are in ascending order of date. A training starting exactly now is neither next here nor
    // past in pastTrainings(). When the optional is set, its pointer is never null.
    static std::optional<const Event*> nextTraining(const DemoWorld& world, const QString& teamId, const QDateTime& now) {
        for (const Event& event : world.events)
            if (event.teamId == teamId && event.type == u"TRAINING" && event.date > now)
                return &event;
        return std::nullopt;
    }

    // Cards played on an event by anyone of the team.
    QList<std::pair<const Wallet*, const SquadHome::Card*>> playedOn(const QString& eventId) const {
        // Both status and event must match, so a card still in the hand does not show. The pairs
        // point into the wallets, which is why callers fetch the viewer's wallet, and with it any
        // append, before calling this.
        QList<std::pair<const Wallet*, const SquadHome::Card*>> result;
        for (const Wallet& held : state.wallets)
            for (const SquadHome::Card& card : held.cards)
                if (card.status == u"ACTIVE" && card.activatedEventId == eventId)
                    result.append({&held, &card});
        return result;
    }

    // Builds the viewer's squad screen. It cannot be const, because asking for the wallet may
    // create it.
    SquadHome home(const DemoWorld& world, const QString& teamId, const QString& userId, const QDateTime& now) {
        Wallet* held = wallet(teamId, userId);
        SquadHome answer;
        answer.tokenBalance = held->tokenBalance;
        answer.cards = held->cards;
        answer.rules = rules();
        answer.pendingPackOffer = held->offer;
        // Shows the present multiplier beside what one more attended training would bring. With a
        // streak of 2 the present value is 1, a streak of 3 would give 1.5, and the promised
        // amount is 15 tokens.
        const qint64 streak = streakOf(world, teamId, userId, now);
        answer.attendance = SquadAttendance{streak, multiplierFor(streak), multiplierFor(streak + 1),
                                            qint64(10 * multiplierFor(streak + 1))};
        // Monday is day 1 of the week, so 1 minus the weekday steps back to it: on a Wednesday,
        // day 3, that is two days. The week starts at midnight UTC.
        const QDateTime weekStart = now.date().addDays(1 - now.date().dayOfWeek()).startOfDay(Qt::UTC);
        // Pack purchases have a negative delta and are left out, so spending does not lower what
        // was earned this week. Any positive source adds to the sum, but only ATTENDANCE raises
        // the count of awards.
        for (const SquadRoute::Activity& entry : held->activity)
            if (entry.createdAt >= weekStart && entry.delta > 0) {
                answer.week.earned += entry.delta;
                if (entry.source == u"ATTENDANCE")
                    ++answer.week.attendanceAwards;
            }
        if (const auto next = nextTraining(world, teamId, now)) {
            const Event& event = **next;
            SquadHome::NextTraining training;
            training.id = event.id;
            training.title = event.title;
            training.date = event.date;
            training.location = event.location;
            training.viewerRsvp = rawAnswer(world, event.id, userId);
            // With 120 minutes of lock, a training at 19:00 closes for cards at 17:00.
            training.lockAt = event.date.addSecs(-60 * answer.rules.cardLockMinutes);
            // Eligibility here means a YES before the lock. Libero Lifeline follows the opposite
            // answer, which the activate route checks for itself.
            training.cardEligible = training.viewerRsvp == u"YES" && now < training.lockAt;
            QList<SquadHome::ChemistryLink> links;
            // Links come from the whole team's played cards, not just the viewer's; a card without
            // a teammate makes none.
            for (const auto& [player, card] : playedOn(event.id))
                if (card->teammate)
                    links.append(SquadHome::ChemistryLink{player->userId, world.person(player->userId)->name,
                                                          card->teammate->id, card->teammate->name.value_or(QString())});
            training.links = links;
            answer.nextTraining = training;
        }
        return answer;
    }

    // The handlers keep this area and the backend by pointer, so both must live as long as the
    // routes do. Handlers read the world and the clock anew on each call.
    void addRoutes(DevBackend& backend) override {
        DevBackend* b = &backend;
        // Reads the first path parameter as a team id, so it fits only the routes that start with
        // a team. The event routes test whether the caller can see the event instead.
        const auto player = [b](Call& call) { return b->world().member(call.param(0), call.accountID) != nullptr; };

        backend.on("GET", "teams/{}/squad", [this, b, player](Call& call) {
            if (!player(call))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            return DevBackend::reply(home(b->world(), call.param(0), call.accountID, b->now()));
        });

        backend.on("GET", "teams/{}/squad/rally-route", [this, b, player](Call& call) {
            if (!player(call))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            const DemoWorld& world = b->world();
            const QDateTime now = b->now();
            // The pointer stays valid down to its last use in this handler, because nothing in
            // between asks for another wallet.
            const Wallet* held = wallet(call.param(0), call.accountID);
            SquadRoute route;
            route.rules = rules();
            route.week.start = now.date().addDays(1 - now.date().dayOfWeek()).startOfDay(Qt::UTC);
            route.week.end = route.week.start.addDays(7);
            // Taken once from the present streak and applied alike to the sessions ahead, without
            // assuming that the earlier ones will be attended.
            const double multiplier = multiplierFor(streakOf(world, call.param(0), call.accountID, now));
            for (const Event& event : world.events) {
                // The week includes its start and excludes its end, so a training at midnight on
                // the following Monday belongs to the next week.
                if (event.teamId != call.param(0) || event.type != u"TRAINING" || event.date < route.week.start ||
                    event.date >= route.week.end)
                    continue;
                SquadRoute::Session session;
                session.eventId = event.id;
                session.title = event.title;
                session.date = event.date;
                session.viewerRsvp = rawAnswer(world, event.id, call.accountID);
                const bool going = session.viewerRsvp == u"YES";
                // A past training is either earned, at a flat 10 tokens, or missed, and no answer
                // counts as missed. One starting exactly now is still treated as ahead.
                if (event.date < now) {
                    session.state = going ? SquadRoute::Session::State::earned : SquadRoute::Session::State::missed;
                    if (going)
                        session.tokens = 10;
                } else {
                    // Anything but a YES leaves an upcoming session open, a NO included, as the
                    // answer can still change.
                    session.state = going ? SquadRoute::Session::State::going : SquadRoute::Session::State::open;
                    session.expectedTokens = qint64(10 * multiplier);
                    session.multiplier = multiplier;
                }
                route.sessions.append(session);
            }
            // Two trainings attended this week earn it; it stays possible while enough are left.
            qint64 attended = 0;
            qint64 ahead = 0;
            for (const SquadRoute::Session& session : route.sessions) {
                attended += session.state == SquadRoute::Session::State::earned;
                ahead += session.state == SquadRoute::Session::State::going ||
                         session.state == SquadRoute::Session::State::open;
            }
            // One training attended and one ahead make 2, so the bonus is possible; none attended
            // and one ahead make it unavailable. Earned is tested first, since two attended would
            // also pass the second test.
            const auto pair = attended >= 2          ? SquadRoute::PairBonus::State::earned
                              : attended + ahead >= 2 ? SquadRoute::PairBonus::State::possible
                                                      : SquadRoute::PairBonus::State::unavailable;
            route.pairBonus = SquadRoute::PairBonus{pair, route.rules.weeklyPairTokens};
            // The activity is newest first, so this takes the 20 latest entries, or the whole list
            // if it is shorter.
            route.activity = held->activity.mid(0, 20);
            return DevBackend::reply(route);
        });

        backend.on("GET", "events/{}/squad-cards", [this, b](Call& call) {
            const DemoWorld& world = b->world();
            const Event* event = world.event(call.param(0));
            if (!event || !world.canSee(call.accountID, *event))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            // An event of another type is not an error: the reply carries an empty optional, and
            // the client can tell it from a missing event, which is 404.
            if (event->type != u"TRAINING")
                return DevBackend::reply(std::optional<EventSquadCards>());
            const Wallet* held = wallet(*event->teamId, call.accountID);
            EventSquadCards cards;
            cards.eventId = event->id;
            cards.startsAt = event->date;
            cards.lockAt = event->date.addSecs(-60 * rules().cardLockMinutes);
            cards.cardTraining = true;
            cards.viewer.response = rawAnswer(world, event->id, call.accountID);
            // Only cards still in the hand are counted; a played card appears through the list
            // below instead.
            for (const SquadHome::Card& card : held->cards)
                if (card.status == u"INVENTORY") {
                    ++cards.viewer.handCount;
                    if (card.type == QLatin1StringView(SquadCardType::liberoLifeline))
                        cards.viewer.lifelineInHand = true;
                }
            for (const auto& [owner, card] : playedOn(event->id)) {
                const DemoPerson* person = world.person(owner->userId);
                // The owner's name falls back to empty if the person is not found, while the id is
                // still sent.
                EventSquadCards::Played played{card->id, card->type,
                                               EventSquadCards::Person{owner->userId, person ? person->name : QString()},
                                               std::nullopt};
                if (card->teammate)
                    played.teammate = EventSquadCards::Person{card->teammate->id, card->teammate->name.value_or(QString())};
                // At most one card can match, because activation refuses a second card of the same
                // member on the same event.
                if (owner->userId == call.accountID)
                    cards.viewer.played = played;
                // If several teammates chose the viewer, the last one in wallet order is the one
                // shown.
                if (card->teammate && card->teammate->id == call.accountID)
                    cards.viewer.linkedBy = played.player;
                cards.played.append(played);
            }
            return DevBackend::reply(std::optional<EventSquadCards>(cards));
        });

        backend.on("POST", "teams/{}/squad/packs", [this, b, player](Call& call) {
            if (!player(call))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            // The refusals below come before the first change to the wallet, so a refused purchase
            // costs nothing and leaves the hand as it was.
            Wallet* held = wallet(call.param(0), call.accountID);
            const SquadHome::Rules r = rules();
            // The iterator found here is used again for the erase further down, so the cards must
            // not be added to or removed from in between.
            const auto setters = std::find_if(held->cards.begin(), held->cards.end(), [](const SquadHome::Card& c) {
                return c.status == u"INVENTORY" && c.type == QLatin1StringView(SquadCardType::settersChoice);
            });
            const bool choice = setters != held->cards.end();
            if (held->offer)
                return DevBackend::error(409, QStringLiteral("PackOfferPending"));
            if (held->tokenBalance < r.standardPackCost)
                return DevBackend::error(400, QStringLiteral("NotEnoughTokens"));
            // A held Setter's Choice lifts the limit because it is used up by this purchase: five
            // cards become four, and the chosen card makes five again.
            if (held->cards.size() >= r.inventoryCap && !choice)
                return DevBackend::error(400, QStringLiteral("InventoryFull"));
            held->tokenBalance -= r.standardPackCost;
            const QString id = b->newID(QStringLiteral("pack"));
            // Booked as a negative delta under the id of the pack. The offer and card ids below
            // are built from that same id.
            held->activity.prepend(SquadRoute::Activity{id, b->now(), -r.standardPackCost,
                                                        QStringLiteral("PACK_PURCHASE"), std::nullopt, std::nullopt});
            // The draw follows from the new pack id and the account, so it needs no random source.
            const quint32 roll = stableHash(id + call.accountID);
            APIContracts::PackPurchase purchase;
            if (choice) {
                // A held Setter's Choice turns the pack into an offer of two.
                held->cards.erase(setters);
                SquadHome::PackOffer offer{id + QStringLiteral("-offer"), {}};
                // Each option reads the hash four bits further along. A roll of 52 gives entry 52
                // % 5 = 2, double next gain, and entry (52 >> 4) % 5 = 3, Libero Lifeline. The
                // draws do not look at each other, so both can be the same type.
                for (int i = 0; i < 2; ++i) {
                    const QString type = QString::fromLatin1(kCardTypes[(roll >> (4 * i)) % (std::size(kCardTypes) - 1)]);
                    offer.options.append(SquadHome::PackOffer::Option{type, rarityOf(type)});
                }
                // No card is added yet. The offer waits in the wallet, where home() shows it,
                // until the choose route turns it into a card.
                held->offer = offer;
                purchase.offer = offer;
            } else {
                // Without a Setter's Choice the draw covers all six types, so this is how a pack
                // can yield one.
                const QString type = QString::fromLatin1(kCardTypes[roll % std::size(kCardTypes)]);
                const SquadHome::Card card{id + QStringLiteral("-card"), type, rarityOf(type), QStringLiteral("INVENTORY"),
                                           b->now().addDays(r.cardExpiryDays), std::nullopt, std::nullopt};
                held->cards.append(card);
                purchase.card = APIContracts::PackPurchase::Card{card.id, card.type, card.rarity};
            }
            return DevBackend::reply(purchase);
        });

        backend.on("POST", "teams/{}/squad/packs/choose", [this, b, player](Call& call) {
            if (!player(call))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            Wallet* held = wallet(call.param(0), call.accountID);
            const auto body = DevBackend::body<APIContracts::PackChoiceRequest>(call.request);
            // An unreadable body, no pending offer and the id of another offer all get the same
            // answer. The order of the tests matters, as the last one reads both the body and the
            // offer.
            if (!body || !held->offer || held->offer->id != body->offerId)
                return DevBackend::error(404, QStringLiteral("OfferNotFound"));
            // The index counts from 0, so with two options only 0 and 1 pass. A refusal leaves the
            // offer in place for another try.
            if (body->choiceIndex < 0 || body->choiceIndex >= held->offer->options.size())
                return DevBackend::error(400, QStringLiteral("InvalidChoice"));
            // Copied out, and the card is built from it, before the reset below destroys the offer
            // and its options. The tokens were already taken when the pack was bought, so nothing
            // is charged here.
            const SquadHome::PackOffer::Option option = held->offer->options.at(body->choiceIndex);
            const SquadHome::Card card{held->offer->id + QStringLiteral("-card"), option.type, option.rarity,
                                       QStringLiteral("INVENTORY"), b->now().addDays(rules().cardExpiryDays),
                                       std::nullopt, std::nullopt};
            held->offer.reset();
            held->cards.append(card);
            return DevBackend::reply(APIContracts::PackChoice{{card.id, card.type, card.rarity}});
        });

        backend.on("POST", "events/{}/squad/activate", [this, b](Call& call) {
            const DemoWorld& world = b->world();
            const Event* event = world.event(call.param(0));
            if (!event || !world.canSee(call.accountID, *event))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            // Cards can be played only on the nearest training ahead. A past event, a later
            // training or an event of another type fails this comparison.
            const auto next = nextTraining(world, *event->teamId, b->now());
            if (!next || (*next)->id != event->id)
                return DevBackend::error(400, QStringLiteral("NotTheNextTraining"));
            // At exactly the lock time cards are already closed, which matches the strict
            // comparison home() uses for eligibility.
            if (!(b->now() < event->date.addSecs(-60 * rules().cardLockMinutes)))
                return DevBackend::error(400, QStringLiteral("CardsLocked"));
            const auto body = DevBackend::body<APIContracts::ActivationRequest>(call.request);
            Wallet* held = wallet(*event->teamId, call.accountID);
            if (!body)
                return DevBackend::error(400, QStringLiteral("InvalidCard"));
            // One card per member and training. Cards played on other events do not stand in the
            // way.
            for (const SquadHome::Card& card : held->cards)
                if (card.status == u"ACTIVE" && card.activatedEventId == event->id)
                    return DevBackend::error(409, QStringLiteral("CardAlreadyPlayed"));
            // A card that is already played is treated as not found. The iterator leads into the
            // wallet itself, so the changes below alter the stored card.
            const auto card = std::find_if(held->cards.begin(), held->cards.end(), [&](const SquadHome::Card& c) {
                return c.id == body->cardId && c.status == u"INVENTORY";
            });
            if (card == held->cards.end())
                return DevBackend::error(404, QStringLiteral("CardNotFound"));
            const bool lifeline = card->type == QLatin1StringView(SquadCardType::liberoLifeline);
            const auto answer = rawAnswer(world, event->id, call.accountID);
            // Libero Lifeline needs a NO, any other card a YES. A member who has not answered
            // fails in both cases, since an empty answer differs from either.
            if (lifeline ? answer != u"NO" : answer != u"YES")
                return DevBackend::error(400, QStringLiteral("NotEligible"));
            if (card->type == QLatin1StringView(SquadCardType::chooseTeammate)) {
                // The teammate is settled before the card's status changes, so a wrong or missing
                // choice leaves the card in the hand. Choosing oneself is refused.
                const TeamMember* mate = body->teammateId ? world.member(*event->teamId, *body->teammateId) : nullptr;
                if (!mate || mate->userId == call.accountID)
                    return DevBackend::error(400, QStringLiteral("InvalidTeammate"));
                card->teammate = SquadHome::Card::Teammate{mate->userId, mate->user.name};
            }
            // Status and event id have to be set together, because playedOn() and the check for a
            // card already played look for both.
            card->status = QStringLiteral("ACTIVE");
            card->activatedEventId = event->id;
            return DevBackend::reply(
                APIContracts::CardActivation{{card->id, card->status, card->activatedEventId}});
        });

        backend.on("GET", "teams/{}/leaderboard", [this, b, player](Call& call) {
            if (!player(call))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            const DemoWorld& world = b->world();
            const QDateTime now = b->now();
            Leaderboard board;
            const QList<const Event*> past = pastTrainings(world, call.param(0), now);
            for (const TeamMember& member : world.team(call.param(0))->members) {
                if (!ranked(member))
                    continue;
                Leaderboard::Entry entry = entryOf(*b, call.param(0), member, past, now);
                // Asking for the wallet can create one, for instance for a coach, so the pointer
                // is used at once and not kept across members. With several active cards the last
                // in the list is the one shown.
                for (const SquadHome::Card& card : wallet(call.param(0), member.userId)->cards)
                    if (card.status == u"ACTIVE")
                        entry.gamification = Leaderboard::Entry::Perks{card.type};
                board.leaderboard.append(entry);
            }
            // Highest points first. The stable sort keeps members with equal points in the order
            // of the team's list, so the board does not shuffle between calls.
            std::stable_sort(board.leaderboard.begin(), board.leaderboard.end(),
                             [](const Leaderboard::Entry& a, const Leaderboard::Entry& c) { return a.totalPoints > c.totalPoints; });
            board.gamification.viewerTokenBalance = wallet(call.param(0), call.accountID)->tokenBalance;
            return DevBackend::reply(board);
        });

        // A guest's view of a team's ranks: first names only, open once the guest has a Team Point.
        backend.on("GET", "guest/teams/{}/leaderboard", [b](Call& call) {
            const DemoWorld& world = b->world();
            // Access rests on the teams where the caller is a guest, so this route does not use
            // the membership test of the others.
            const QList<const DemoTeam*> guestTeams = world.guestTeamsOf(call.accountID);
            const auto team = std::find_if(guestTeams.cbegin(), guestTeams.cend(),
                                           [&](const DemoTeam* t) { return t->id == call.param(0); });
            if (team == guestTeams.cend())
                return DevBackend::error(404, QStringLiteral("NotFound"));
            const QDateTime now = b->now();
            const QList<const Event*> past = pastTrainings(world, (*team)->id, now);
            GuestLeaderboard board;
            for (const TeamMember& member : (*team)->members) {
                if (!ranked(member))
                    continue;
                const Leaderboard::Entry entry = entryOf(*b, (*team)->id, member, past, now);
                // Takes the text before the first space; a name without a space is kept whole. The
                // last value marks the viewer's own line, which the unlock test below depends on.
                board.leaderboard.append(GuestLeaderboard::Entry{entry.id, entry.name.section(u' ', 0, 0),
                                                                 entry.totalPoints, entry.isGuest.value_or(false),
                                                                 entry.id == call.accountID});
            }
            // Has to follow the loop, because the viewer's points are read from the finished
            // entries. A caller without a line on the board stays locked out as well, and the
            // sorting is left until the board is known to be sent.
            const bool unlocked = std::any_of(board.leaderboard.cbegin(), board.leaderboard.cend(),
                                              [](const GuestLeaderboard::Entry& e) { return e.isViewer && e.totalPoints > 0; });
            if (!unlocked)
                return DevBackend::error(409, QStringLiteral("LeaderboardLocked"));
            std::stable_sort(board.leaderboard.begin(), board.leaderboard.end(),
                             [](const GuestLeaderboard::Entry& a, const GuestLeaderboard::Entry& c) {
                                 return a.totalPoints > c.totalPoints;
                             });
            return DevBackend::reply(board);
        });

        // A player's insights: the leaderboard figures, the place among the active players of
        // the same position by points, and the trainings that scored. A member who left (or
        // never was one) is 404.
        backend.on("GET", "teams/{}/players/{}/insights", [b, player](Call& call) {
            if (!player(call))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            const DemoWorld& world = b->world();
            const QDateTime now = b->now();
            const DemoTeam* team = world.team(call.param(0));
            const QList<const Event*> past = pastTrainings(world, team->id, now);
            // The pointer leads into the team's member list. The ranked() test is what turns a
            // former member still in that list into a 404.
            const TeamMember* member = nullptr;
            for (const TeamMember& m : team->members)
                if (m.userId == call.param(1) && ranked(m))
                    member = &m;
            if (!member)
                return DevBackend::error(404, QStringLiteral("PlayerNotFound"));
            const Leaderboard::Entry entry = entryOf(*b, team->id, *member, past, now);
            PlayerInsights insights;
            insights.player = {entry.id, entry.name, std::nullopt, playerCoverPath(*b, team->id, entry.id), entry.totalPoints,
                               entry.monthlyAttendance, entry.currentStreak, member->position};
            // The standing among the players of a position; a coach plays none.
            if (member->position && member->status == u"ACTIVE" && member->role != u"COACH") {
                // Place is one more than the number of players with strictly more points. With 30,
                // 20, 20 and 10 points, a player on 20 has one above him, so he is second in a
                // group of 4 and tied.
                qint64 above = 0;
                qint64 group = 0;
                bool tied = false;
                for (const TeamMember& other : team->members) {
                    // The member himself passes this filter and is counted in the group, so a sole
                    // player of a position stands first of 1.
                    if (other.status != u"ACTIVE" || other.role == u"COACH" || other.position != member->position)
                        continue;
                    ++group;
                    const qint64 points = entryOf(*b, team->id, other, past, now).totalPoints;
                    if (points > entry.totalPoints)
                        ++above;
                    else if (points == entry.totalPoints && other.userId != member->userId)
                        tied = true;
                }
                // Set only for an active player with a position; for guests, coaches and members
                // without a position the comparison stays empty.
                insights.positionComparison =
                    PlayerInsights::Comparison{positionName(*member->position), above + 1, group, tied};
            }
            for (const TeamPointsGain& gain : teamPointsGains(*b, team->id, member->userId))
                insights.scoringSessions.append({gain.id, gain.title, gain.at, gain.points});
            return DevBackend::reply(insights);
        });
    }
};

} // namespace

// The class is local to this source, so the rest of the program gets the area through this
// function, owned by the caller and seen only as an Area.
std::unique_ptr<Area> makeSquadArea() {
    return std::make_unique<SquadArea>();
}

} // namespace devbackend
