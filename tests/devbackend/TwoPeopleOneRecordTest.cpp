// Two coaches edit one record on the development backend: Sam opens it, Ben saves a change,
// then Sam saves his. A field Sam did not change keeps Ben's value, a field both changed is
// asked about (Keep mine / Keep theirs / Cancel), and a save that changed nothing undoes
// nothing of Ben's. Every editor that saves a record two people can change, as a table.
#include "DevBackendFixture.h"

#include "api/contracts/MemberContracts.h"
#include "base/async/Cancellation.h"
#include "club/RefereeInputs.h"
#include "club/RefereeMerge.h"
#include "events/GuestPool.h"
#include "playercards/services/ClubBenchmarkStore.h"
#include "playercards/services/PlayerCardStore.h"
#include "playercards/services/PlayerCardTargetStore.h"
#include "records/Positions.h"
#include "squad/SideQuestSettingsSave.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <gtest/gtest.h>

using devbackend::DemoWorld;
using fieldmerge::Keep;
using testsupport::await;

namespace {

// Passed to the session as its time, and the base for the licence expiry dates below, so the dates
// a run produces do not depend on the day it runs.
const QDateTime kTwoPeopleNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

// One editor of one record: Sam's side (open, change, save) and Ben's (a saved change), and
// the record's fields as saved now. Values are texts; each side's change is new each round.
struct RecordEditor {
    // The scenario loop skips a scenario that touches field 1 when this is 1, so a one-field
    // editor's functions can ignore their field argument.
    int fields = 2;
    // False for a record of on/off fields only: two people changing one can never differ.
    bool clashes = true;
    // Called again at the start of each scenario that runs. It must refresh both the opened and
    // the edited copy, because an earlier scenario has already changed the saved record. It
    // returns void so that its body may use ASSERT macros.
    std::function<void()> open;
    // Ben changes `field` and saves it; the value he saved.
    std::function<QString(int field)> theirs;
    // Sam changes `field` of what he opened to a value that is neither opened nor `avoid`.
    std::function<QString(int field, const QString& avoid)> mine;
    // Hands over the opened copy as well as the edited one: the opened copy is what tells Sam's
    // own changes apart from values that merely differ from Ben's. The asker decides the fields
    // both changed.
    std::function<QCoro::Task<void>(fieldmerge::Asker)> save;
    // Must format a value exactly as `theirs` and `mine` do, because the test compares the three
    // as plain text.
    std::function<QString(int field)> saved;
};

// Declared ahead because the row's function takes the fixture, while the fixture is itself
// parameterised on the row.
class TwoPeopleOneRecord;
// `name` becomes the last part of the test's name, so it must be unique and made of characters
// GoogleTest accepts there, such as letters and digits.
struct RecordEditorRow {
    const char* name;
    RecordEditor (*make)(TwoPeopleOneRecord&);
};

// Holds two signed-in sessions against one backend: the inherited `store` is Sam's and
// `ben->store` is Ben's. Each has its own loaded copy of the data, which is what lets one of them
// go stale.
class TwoPeopleOneRecord : public ::testing::TestWithParam<RecordEditorRow>, public devbackendtest::DevBackendSession {
public:
    TwoPeopleOneRecord() : DevBackendSession(kTwoPeopleNow) {}

    // The order matters: the team id comes from Sam's signed-in store, Ben's promotion needs that
    // id, and Ben signs in after the promotion so that his session starts as a coach.
    void SetUp() override {
        startBackend();
        signIn(QString::fromLatin1(DemoWorld::coachEmail));
        ASSERT_EQ(store->phase(), AppStore::Phase::ready);
        teamID = store->activeTeam()->id;
        // Sam makes Ben coach of the team (and, as the club's administrator, one of its own).
        const QList<TeamMember> members = await(store->fetchTeamMembers(teamID));
        // The iterator points into `members`, so that list must stay alive until makeCoach has
        // finished. The check against cend() has to come before the dereference.
        const auto found = std::find_if(members.cbegin(), members.cend(),
                                        [](const TeamMember& m) { return m.userId == u"player-ben"; });
        ASSERT_NE(found, members.cend());
        await(store->makeCoach(*found, teamID));
        // The two checks that follow guard the premise of each scenario: Ben may save, and he
        // works on the same team as Sam. Without them a failed promotion would show up later as a
        // puzzling merge failure.
        ben = signInPerson(QStringLiteral("ben@brindlecot.test"));
        ASSERT_TRUE(ben->store->isCoach());
        ASSERT_EQ(ben->store->activeTeam()->id, teamID);
    }

    // Asks the backend through Sam's connection instead of looking at a list a store already
    // holds, so a check sees what was saved and not what a screen would still show.
    template <typename T>
    T read(const QString& path) {
        return await(store->api().get<T>(path));
    }

    QString teamID;
    // Several editors keep stores built on Ben's connection, so this session has to outlive the
    // editor. It does: the editor is a local of the test body and this is a member of the fixture.
    std::unique_ptr<Person> ben;
    // Shared by both sides and not reset between scenarios. It is raised before each use, so the
    // first value made is 1, and a value built from it differs from the ones before it.
    int round = 0;
};

// One decimal hides binary rounding: a sum such as 20.3 that is held as 20.300000000000001 still
// gives "20.3" on both sides of a comparison.
QString number(double value) { return QString::number(value, 'f', 1); }

// ---- Referee licence: its number and its expiry ------------------------------------------

RecordEditor licenceEditor(TwoPeopleOneRecord& t) {
    // Shared by the lambdas of the editor, which go on being called after this function has
    // returned. The same pattern is used by the editors below.
    struct State {
        QString id;
        RefereeLicenceInput opened, edited;
    };
    auto s = std::make_shared<State>();
    // Returns a copy, so the result stays valid after the register is reloaded. A missing id is
    // recorded as a test failure and gives an empty licence, since a lambda that returns a value
    // cannot use ASSERT.
    const auto licenceIn = [](const RefereeLicences& reg, const QString& id) {
        for (const auto& l : reg.licences)
            if (l.id == id)
                return l;
        ADD_FAILURE() << "no licence " << id.toStdString();
        return RefereeLicences::Licence{};
    };
    // Used for both sides. The number differs by its prefix and by the round, for example "T-1"
    // from Ben and then "M-2" from Sam, so `avoid` matters just for the date.
    const auto set = [&t](RefereeLicenceInput& in, int field, const QString& avoid, const QString& side) {
        if (field == 0) {
            in.number = side + QString::number(++t.round);
            return *in.number;
        }
        QString day;
        // Dates move on a week per round: round 1 gives 407 days after the fixed day, which is
        // 2027-04-22. The loop passes over Ben's date and the date already held. Each pass raises
        // the round, so it cannot meet the same date twice and soon ends.
        do
            day = kTwoPeopleNow.date().addDays(400 + 7 * ++t.round).toString(Qt::ISODate);
        while (day == avoid || std::optional(day) == in.validUntil);
        in.validUntil = day;
        return day;
    };
    RecordEditor e;
    e.open = [&t, s] {
        await(t.store->loadRefereeLicences());
        // An ASSERT leaves just this lambda. The test wraps the call in ASSERT_NO_FATAL_FAILURE,
        // which is what stops the scenario.
        ASSERT_TRUE(t.store->refereeLicences() && !t.store->refereeLicences()->licences.isEmpty());
        const auto licence = t.store->refereeLicences()->licences.first();
        s->id = licence.id;
        // Both copies start equal. In the scenario where Sam changes nothing they are saved like
        // this, and a difference from Ben's newer record must not count as a change by Sam.
        s->opened = s->edited = Referees::inputOf(licence);
    };
    e.theirs = [&t, s, licenceIn, set](int field) {
        // Ben loads afresh before he edits, because his update carries a whole input. Built from
        // an older copy, it would put back the field that Sam saved in an earlier scenario.
        await(t.ben->store->loadRefereeLicences());
        RefereeLicenceInput in = Referees::inputOf(licenceIn(*t.ben->store->refereeLicences(), s->id));
        const QString value = set(in, field, {}, QStringLiteral("T-"));
        await(t.ben->store->updateRefereeLicence(s->id, in));
        return value;
    };
    // Changes just Sam's local copy. Nothing reaches the backend until `save`, so Ben's saved
    // value is still in place when Sam's save begins.
    e.mine = [s, set](int field, const QString& avoid) { return set(s->edited, field, avoid, QStringLiteral("M-")); };
    e.save = [&t, s](fieldmerge::Asker ask) { return t.store->saveRefereeLicenceEdits(s->id, s->opened, s->edited, std::move(ask)); };
    e.saved = [&t, s, licenceIn](int field) {
        const auto licence = licenceIn(t.read<RefereeLicences>(QStringLiteral("club/referee-licences")), s->id);
        // An unset field reads as an empty text, which cannot equal one of the values made by
        // `set`, so a lost value fails the comparison.
        return field == 0 ? licence.number.value_or(QString()) : licence.validUntil.value_or(QString());
    };
    return e;
}

// ---- Refereed match: its title and its hall ----------------------------------------------

RecordEditor matchEditor(TwoPeopleOneRecord& t) {
    // The same shape as the licence editor: the id is fixed by Sam's open, and Ben then looks up
    // that very match in his own list.
    struct State {
        QString id;
        RefereedMatchInput opened, edited;
    };
    auto s = std::make_shared<State>();
    const auto matchIn = [](const RefereeDuties& board, const QString& id) {
        for (const auto& m : board.matches)
            if (m.id == id)
                return m;
        ADD_FAILURE() << "no match " << id.toStdString();
        return RefereeDuties::Match{};
    };
    // Takes no `avoid`: "Their 1" and "My 2" differ by both prefix and round, so the two sides
    // cannot pick the same text.
    const auto set = [&t](RefereedMatchInput& in, int field, const QString& side) {
        const QString value = side + QString::number(++t.round);
        if (field == 0)
            in.title = value;
        else
            in.hall = value;
        return value;
    };
    RecordEditor e;
    e.open = [&t, s] {
        await(t.store->loadRefereeDuties());
        ASSERT_TRUE(t.store->refereeDuties() && !t.store->refereeDuties()->matches.isEmpty());
        const auto match = t.store->refereeDuties()->matches.first();
        s->id = match.id;
        // Opened and edited are separate copies of the input, so changing the edited one leaves
        // the base of the comparison as it was when Sam opened the match.
        s->opened = s->edited = RefereedMatchInput(match);
    };
    e.theirs = [&t, s, matchIn, set](int field) {
        await(t.ben->store->loadRefereeDuties());
        // Built from the match Ben has just loaded, so the field he does not touch goes back with
        // its current value.
        RefereedMatchInput in(matchIn(*t.ben->store->refereeDuties(), s->id));
        const QString value = set(in, field, QStringLiteral("Their "));
        await(t.ben->store->updateRefereedMatch(s->id, in));
        return value;
    };
    e.mine = [s, set](int field, const QString&) { return set(s->edited, field, QStringLiteral("My ")); };
    e.save = [&t, s](fieldmerge::Asker ask) { return t.store->saveRefereedMatchEdits(s->id, s->opened, s->edited, std::move(ask)); };
    e.saved = [&t, s, matchIn](int field) {
        const auto match = matchIn(t.read<RefereeDuties>(QStringLiteral("club/referee-duties")), s->id);
        return field == 0 ? match.title : match.hall.value_or(QString());
    };
    return e;
}

// ---- A member's positions: the primary one and covering Libero ---------------------------

const QString kMember = QStringLiteral("player-ana");
// Kept out of the primary positions chosen below, so that changing field 0 cannot pick the
// position whose cover is field 1 and the two fields stay independent.
const QString kCover = QStringLiteral("LIBERO");

// Looks in the roster the store holds, so loadRoster must have run on that store first. If the
// member is absent, the failure is recorded and an empty member is returned.
TeamMember heldMember(const AppStore& of) {
    for (const TeamMember& m : of.teamMembers())
        if (m.userId == kMember)
            return m;
    ADD_FAILURE() << "no member";
    return {};
}

// A member with no list of secondary positions is treated as one with an empty list, so adding or
// removing cover works the same for both.
AppStore::MemberPositions positionsOf(const TeamMember& m) {
    return {m.position, m.secondaryPositions.value_or(QList<QString>())};
}

// Unlike heldMember, this asks the backend and records no failure. Its callers turn a missing
// member into an empty text, which then fails the test's comparison.
std::optional<TeamMember> savedMember(TwoPeopleOneRecord& t) {
    const auto roster = t.read<APIContracts::Roster>(QStringLiteral("teams/") + t.teamID + QStringLiteral("/members"));
    for (const TeamMember& m : roster.members)
        if (m.userId == kMember)
            return m;
    return std::nullopt;
}

// A primary position other than the one held, `avoid` and the covered Libero.
QString otherPrimary(const std::optional<QString>& held, const QString& avoid, int round) {
    // Starts at a place that depends on the round, so that successive changes vary. With five
    // codes and round 7 it looks at indexes 2, 3, 4, 0 and 1. At most three codes are ruled out;
    // an empty text comes back if none is left.
    const QStringList codes = positionCodes();
    for (int i = 0; i < codes.size(); ++i) {
        const QString& code = codes.at((i + round) % codes.size());
        if (code != kCover && std::optional(code) != held && code != avoid)
            return code;
    }
    return {};
}

// Edits the given positions in place and returns the new value as text. Callers raise the round
// themselves, because it is passed by value here.
QString changePositions(AppStore::MemberPositions& p, int field, const QString& avoid, int round) {
    if (field == 0) {
        p.position = otherPrimary(p.position, avoid, round);
        return *p.position;
    }
    // The cover is a switch, so there is just one other value and `avoid` is not looked at. No
    // scenario has both people change field 1, so they cannot collide here.
    const bool covers = p.secondaryPositions.contains(kCover);
    // Removing first clears any duplicates too. The other secondary positions keep their order,
    // and Libero goes to the end when it is switched on.
    p.secondaryPositions.removeAll(kCover);
    if (!covers)
        p.secondaryPositions.append(kCover);
    return covers ? QStringLiteral("no") : QStringLiteral("yes");
}

RecordEditor positionsEditor(TwoPeopleOneRecord& t) {
    struct State {
        AppStore::MemberPositions opened, edited;
    };
    auto s = std::make_shared<State>();
    RecordEditor e;
    e.open = [&t, s] {
        await(t.store->loadRoster());
        s->opened = s->edited = positionsOf(heldMember(*t.store));
    };
    e.theirs = [&t](int field) {
        await(t.ben->store->loadRoster());
        AppStore::MemberPositions p = positionsOf(heldMember(*t.ben->store));
        const QString value = changePositions(p, field, {}, ++t.round);
        await(t.ben->store->updatePositions(kMember, p.position, p.secondaryPositions));
        return value;
    };
    // The edited copy still equals the opened one at this point, so the position held in it is
    // what Sam opened. The choice differs from that and from Ben's.
    e.mine = [&t, s](int field, const QString& avoid) { return changePositions(s->edited, field, avoid, ++t.round); };
    e.save = [&t, s](fieldmerge::Asker ask) { return t.store->savePositionEdits(kMember, s->opened, s->edited, std::move(ask)); };
    e.saved = [&t](int field) {
        const auto member = savedMember(t);
        if (!member)
            return QString();
        if (field == 0)
            return member->position.value_or(QString());
        return member->secondaryPositions.value_or(QList<QString>()).contains(kCover) ? QStringLiteral("yes")
                                                                                      : QStringLiteral("no");
    };
    return e;
}

// ---- A member's birth year ---------------------------------------------------------------

RecordEditor birthYearEditor(TwoPeopleOneRecord& t) {
    struct State {
        std::optional<qint64> opened, edited;
    };
    auto s = std::make_shared<State>();
    RecordEditor e;
    // Leaves out the two scenarios with different fields. The three with a question and the one
    // where Sam changes nothing still run.
    e.fields = 1;
    e.open = [&t, s] {
        await(t.store->loadRoster());
        s->opened = s->edited = heldMember(*t.store).birthYear;
    };
    e.theirs = [&t](int) {
        await(t.ben->store->loadRoster());
        // Ben counts from 1980 and Sam from 1960 on the same counter: in the first scenario that
        // runs, Ben saves 1981 and Sam picks 1962. The gap keeps the two years apart in each of
        // the scenarios.
        const qint64 year = 1980 + ++t.round;
        await(t.ben->store->updateBirthYear(kMember, year));
        return QString::number(year);
    };
    e.mine = [&t, s](int, const QString&) {
        s->edited = 1960 + ++t.round;
        return QString::number(*s->edited);
    };
    e.save = [&t, s](fieldmerge::Asker ask) { return t.store->saveBirthYearEdit(kMember, s->opened, s->edited, std::move(ask)); };
    e.saved = [&t](int) {
        const auto member = savedMember(t);
        return member && member->birthYear ? QString::number(*member->birthYear) : QString();
    };
    return e;
}

// ---- An unclaimed place's sign-in e-mail (the Under 18's, on the coach's two computers) ----

const QString kPlace = QStringLiteral("place-mila");

// The team is selected before the roster is loaded, because the place is looked up in the members
// of the store's active team.
void selectUnder18(AppStore& of) {
    const QList<Team> teams = of.bootstrap()->teams;
    const auto u18 = std::find_if(teams.cbegin(), teams.cend(), [](const Team& team) { return team.id == u"team-u18"; });
    ASSERT_NE(u18, teams.cend());
    await(of.selectTeam(*u18));
    await(of.loadRoster());
}

// An empty result is normal for a place that has no e-mail yet. When the place itself is missing,
// a failure is recorded as well, which tells the two cases apart.
std::optional<QString> placeEmail(const AppStore& of) {
    for (const TeamMember& m : of.teamMembers())
        if (m.userId == kPlace)
            return m.user.email;
    ADD_FAILURE() << "no place";
    return std::nullopt;
}

RecordEditor emailEditor(TwoPeopleOneRecord& t) {
    struct State {
        // A second session of the same coach takes Ben's part here. It lives in the shared state,
        // so it lasts as long as the lambdas that use it.
        std::unique_ptr<devbackendtest::DevBackendSession::Person> other;
        std::optional<QString> opened, edited;
    };
    auto s = std::make_shared<State>();
    s->other = t.signInPerson(QString::fromLatin1(DemoWorld::coachEmail));
    // Both sessions switch team before the first open. Later calls just reload the roster and rely
    // on this team still being the active one.
    selectUnder18(*t.store);
    selectUnder18(*s->other->store);
    RecordEditor e;
    e.fields = 1;
    e.open = [&t, s] {
        await(t.store->loadRoster());
        s->opened = s->edited = placeEmail(*t.store);
    };
    e.theirs = [&t, s](int) {
        await(s->other->store->loadRoster());
        const QString email = QStringLiteral("their%1@example.test").arg(++t.round);
        await(s->other->store->saveMemberEmail(kPlace, email));
        return email;
    };
    e.mine = [&t, s](int, const QString&) {
        s->edited = QStringLiteral("my%1@example.test").arg(++t.round);
        return *s->edited;
    };
    e.save = [&t, s](fieldmerge::Asker ask) { return t.store->saveMemberEmailEdit(kPlace, s->opened, s->edited, std::move(ask)); };
    e.saved = [&t](int) {
        // The path names the Under 18's directly, since `teamID` was taken in SetUp from the team
        // that was active before the switch.
        const auto roster = t.read<APIContracts::Roster>(QStringLiteral("teams/team-u18/members"));
        for (const TeamMember& m : roster.members)
            if (m.userId == kPlace)
                return m.user.email.value_or(QString());
        return QString();
    };
    return e;
}

// ---- A team guest's position -------------------------------------------------------------

const QString kGuest = QStringLiteral("guest-malik");

// A guest without a position gives an empty result just as a missing guest does, but the missing
// one also records a failure.
std::optional<QString> guestPosition(const GuestPool& pool) {
    for (const GuestPoolMember& g : pool.guests)
        if (g.id == kGuest)
            return g.position;
    ADD_FAILURE() << "no guest";
    return std::nullopt;
}

RecordEditor guestEditor(TwoPeopleOneRecord& t) {
    struct State {
        std::optional<QString> opened, edited;
    };
    auto s = std::make_shared<State>();
    RecordEditor e;
    e.fields = 1;
    e.open = [&t, s] { s->opened = s->edited = guestPosition(await(t.store->loadGuestPool())); };
    e.theirs = [&t](int) {
        const std::optional<QString> held = guestPosition(await(t.ben->store->loadGuestPool()));
        const QString code = otherPrimary(held, {}, ++t.round);
        await(t.ben->store->setTeamGuestPosition(kGuest, code));
        return code;
    };
    // Starts from the opened position and rules out Ben's new one too. If both picked the same
    // position there would be nothing to ask, and the scenarios that expect a question would fail.
    e.mine = [&t, s](int, const QString& avoid) {
        s->edited = otherPrimary(s->opened, avoid, ++t.round);
        return *s->edited;
    };
    // Wrapped in a coroutine because this save returns a value, while the editor's `save` must be
    // a task without one. The captures live in the stored function, so the editor must outlive the
    // await, as it does in the test.
    e.save = [&t, s](fieldmerge::Asker ask) -> QCoro::Task<void> {
        (void)co_await t.store->saveGuestPositionEdit(kGuest, s->opened, s->edited, std::move(ask));
    };
    e.saved = [&t](int) { return guestPosition(await(t.store->loadGuestPool())).value_or(QString()); };
    return e;
}

// ---- A Benchmark: its name and its place on the card --------------------------------------

PlayerCards::Definition definitionOf(const PlayerCards::Benchmark& b) {
    // Filled by position, so the order has to follow the members of Definition. All the
    // Benchmark's values are copied, so an edit of one carries the others along unchanged.
    return {b.name, b.unit, b.section, b.direction, b.source, b.floor, b.teamTarget, b.onCard};
}

QString cardsPath(const QString& team) { return QStringLiteral("teams/") + team + QStringLiteral("/player-cards"); }

RecordEditor benchmarkEditor(TwoPeopleOneRecord& t) {
    struct State {
        // One store per person, each on its own connection. Ben's save therefore goes past Sam's
        // store, which keeps the Benchmarks it loaded.
        std::unique_ptr<PlayerCardStore> sam, ben;
        PlayerCards::Benchmark opened;
        PlayerCards::Definition edited;
    };
    auto s = std::make_shared<State>();
    s->sam = std::make_unique<PlayerCardStore>(&t.store->api(), t.teamID, [](std::exception_ptr) {});
    s->ben = std::make_unique<PlayerCardStore>(&t.ben->store->api(), t.teamID, [](std::exception_ptr) {});
    // The name is new each round, while the place on the card can just flip. No scenario has both
    // people change field 1, so the flip needs no value to avoid.
    const auto set = [&t](PlayerCards::Definition& d, int field, const QString& side) {
        if (field == 0) {
            d.name = side + QString::number(++t.round);
            return d.name;
        }
        d.onCard = !d.onCard;
        return d.onCard ? QStringLiteral("on") : QStringLiteral("off");
    };
    const auto held = [](const QList<PlayerCards::Benchmark>& list, const QString& id) {
        for (const auto& b : list)
            if (b.id == id)
                return b;
        ADD_FAILURE() << "no Benchmark";
        return PlayerCards::Benchmark{};
    };
    RecordEditor e;
    e.open = [s] {
        await(s->sam->load(false));
        ASSERT_FALSE(s->sam->benchmarks().isEmpty());
        s->opened = s->sam->benchmarks().first();
        s->edited = definitionOf(s->opened);
    };
    e.theirs = [s, set, held](int field) {
        await(s->ben->load(false));
        // Finds the Benchmark by the id Sam opened, not by its place in Ben's list, so both edit
        // the same one whatever the order of the two lists.
        const auto b = held(s->ben->benchmarks(), s->opened.id);
        PlayerCards::Definition d = definitionOf(b);
        const QString value = set(d, field, QStringLiteral("Their "));
        await(s->ben->updateBenchmark(b, d));
        return value;
    };
    e.mine = [s, set](int field, const QString&) { return set(s->edited, field, QStringLiteral("My ")); };
    e.save = [s](fieldmerge::Asker ask) { return s->sam->saveBenchmarkEdit(s->opened, s->edited, std::move(ask)); };
    e.saved = [&t, s, held](int field) {
        const auto list = t.read<PlayerCards::BenchmarkList>(cardsPath(t.teamID) + QStringLiteral("/benchmarks"));
        const auto b = held(list.benchmarks, s->opened.id);
        return field == 0 ? b.name : (b.onCard ? QStringLiteral("on") : QStringLiteral("off"));
    };
    return e;
}

// ---- A club Benchmark of a group: its Target and its Floor --------------------------------

RecordEditor clubBenchmarkEditor(TwoPeopleOneRecord& t) {
    struct State {
        std::shared_ptr<ClubBenchmarkStore> sam, ben;
        ClubBenchmarks::Benchmark opened;
        double floor = 0, target = 0;
    };
    auto s = std::make_shared<State>();
    s->sam = std::make_shared<ClubBenchmarkStore>(&t.store->api(), [](std::exception_ptr) {});
    s->ben = std::make_shared<ClubBenchmarkStore>(&t.ben->store->api(), [](std::exception_ptr) {});
    // Works in two ways. Before the first open no id is known, so it takes the first Benchmark
    // where higher is better and the Target is more than 1 above the Floor. After that it finds
    // the same one by its id. It reads the backend each time, for Ben's edit and for the checks
    // too.
    const auto held = [&t, s]() -> ClubBenchmarks::Benchmark {
        const auto list =
            await(t.store->api().get<std::optional<ClubBenchmarks::GroupList>>(QStringLiteral("organization/club-groups")));
        if (list)
            for (const auto& group : list->groups)
                for (const auto& b : group.benchmarks)
                    if (s->opened.id.isEmpty() ? b.direction == PlayerCards::Direction::higher && b.target - b.floor > 1
                                               : b.id == s->opened.id)
                        return b;
        ADD_FAILURE() << "no club Benchmark";
        return {};
    };
    // The Target grows and the Floor creeps up below it: every value is allowed.
    const auto set = [&t](double& floor, double& target, int field) {
        // The step grows with the round. In the Keep mine scenario Ben adds 0.5 to the saved
        // Target in round 5 and Sam 0.6 to the same starting value in round 6, so they differ. The
        // Floor moves in two scenarios, by 0.02 and 0.03, well within the gap of 1.
        if (field == 0) {
            target += 0.1 * ++t.round;
            return number(target);
        }
        floor += 0.01 * ++t.round;
        // Two decimals, because a step of 0.01 would vanish at one. The check in `saved` formats
        // the Floor the same way.
        return QString::number(floor, 'f', 2);
    };
    RecordEditor e;
    e.open = [s, held] {
        s->opened = held();
        s->floor = s->opened.floor;
        s->target = s->opened.target;
    };
    e.theirs = [s, held, set](int field) {
        ClubBenchmarks::Benchmark b = held();
        const QString value = set(b.floor, b.target, field);
        await(s->ben->updateValues(b, b.floor, b.target));
        return value;
    };
    // If Sam's value reads the same as Ben's, one more step is enough: the steps add up on Sam's
    // copy and each one is larger than the last.
    e.mine = [s, set](int field, const QString& avoid) {
        QString value = set(s->floor, s->target, field);
        if (value == avoid)
            value = set(s->floor, s->target, field);
        return value;
    };
    e.save = [s](fieldmerge::Asker ask) { return s->sam->saveValuesEdit(s->opened, s->floor, s->target, std::move(ask)); };
    e.saved = [held](int field) {
        const ClubBenchmarks::Benchmark b = held();
        return field == 0 ? number(b.target) : QString::number(b.floor, 'f', 2);
    };
    return e;
}

// ---- A position's Target of a Benchmark ---------------------------------------------------

RecordEditor targetEditor(TwoPeopleOneRecord& t) {
    struct State {
        std::unique_ptr<PlayerCardTargetStore> sam, ben;
        QString benchmark;
        double base = 0;
        // Empty while the position has no Target of its own, which is a different starting point
        // from one that happens to equal the team's Target.
        std::optional<double> opened;
        double edited = 0;
    };
    auto s = std::make_shared<State>();
    s->sam = std::make_unique<PlayerCardTargetStore>(&t.store->api(), t.teamID, [](std::exception_ptr) {});
    s->ben = std::make_unique<PlayerCardTargetStore>(&t.ben->store->api(), t.teamID, [](std::exception_ptr) {});
    const PlayerCards::TargetScope scope = PlayerCards::TargetScope::forPosition(QStringLiteral("SETTER"));
    const auto value = [scope](const PlayerCards::BenchmarkTargets& targets) -> std::optional<double> {
        for (const auto& o : targets.overrides)
            if (o.scope == scope)
                return o.value;
        return std::nullopt;
    };
    // A Benchmark where higher is better, so a Target above the team's is always allowed.
    const auto list = t.read<PlayerCards::BenchmarkList>(cardsPath(t.teamID) + QStringLiteral("/benchmarks"));
    // Keeps the first Benchmark that fits, since the id is no longer empty after that. If none
    // fits, `open` reports it, because this function returns a value and cannot use ASSERT.
    for (const auto& b : list.benchmarks)
        if (s->benchmark.isEmpty() && b.direction == PlayerCards::Direction::higher && !b.clubBenchmark) {
            s->benchmark = b.id;
            s->base = b.teamTarget;
        }
    RecordEditor e;
    e.fields = 1;
    e.open = [&t, s, value] {
        ASSERT_FALSE(s->benchmark.isEmpty());
        await(s->sam->loadTargets(s->benchmark));
        s->opened = s->sam->targets() ? value(*s->sam->targets()) : std::nullopt;
        // Without a Target of its own the position starts from the team's. The scenario where Sam
        // changes nothing comes last, when a Target has been saved, so opened and edited are then
        // equal.
        s->edited = s->opened.value_or(s->base);
    };
    e.theirs = [&t, s, scope](int) {
        // Counted from the team's Target and not from the last saved value: Ben gets +0.1 in round
        // 1, Sam +0.2 in round 2, and so on. Ben need not load first, as he sends a single value
        // with no other field to carry.
        const double v = s->base + 0.1 * ++t.round;
        await(s->ben->setTarget(scope, s->benchmark, v));
        return number(v);
    };
    e.mine = [&t, s](int, const QString&) {
        s->edited = s->base + 0.1 * ++t.round;
        return number(s->edited);
    };
    e.save = [s, scope](fieldmerge::Asker ask) {
        return s->sam->saveTargetEdit(scope, s->benchmark, s->opened, s->edited, std::move(ask));
    };
    e.saved = [&t, s, value](int) {
        const auto targets = t.read<PlayerCards::BenchmarkTargets>(cardsPath(t.teamID) + QStringLiteral("/benchmarks/") +
                                                                   s->benchmark + QStringLiteral("/targets"));
        const auto v = value(targets);
        return v ? number(*v) : QString();
    };
    return e;
}

// ---- The card's settings: its colourway and whether scores show ---------------------------

RecordEditor cardSettingsEditor(TwoPeopleOneRecord& t) {
    struct State {
        std::unique_ptr<PlayerCardStore> sam, ben;
        PlayerCards::Settings opened, edited;
    };
    auto s = std::make_shared<State>();
    s->sam = std::make_unique<PlayerCardStore>(&t.store->api(), t.teamID, [](std::exception_ptr) {});
    s->ben = std::make_unique<PlayerCardStore>(&t.ben->store->api(), t.teamID, [](std::exception_ptr) {});
    // Gives colourways such as "their-1" and "my-2", which cannot match. Whether scores show is a
    // plain flip.
    const auto set = [&t](PlayerCards::Settings& settings, int field, const QString& side) {
        if (field == 0) {
            settings.colourway = side + QString::number(++t.round);
            return settings.colourway;
        }
        settings.showScores = !settings.showScores;
        return settings.showScores ? QStringLiteral("shown") : QStringLiteral("hidden");
    };
    RecordEditor e;
    e.open = [s] {
        await(s->sam->load(false));
        ASSERT_TRUE(s->sam->settings());
        s->opened = s->edited = *s->sam->settings();
    };
    e.theirs = [s, set](int field) {
        await(s->ben->load(false));
        // Ben saves a full set of settings, so he changes a copy of what he has just loaded and
        // leaves the other values as they are.
        PlayerCards::Settings settings = *s->ben->settings();
        const QString value = set(settings, field, QStringLiteral("their-"));
        await(s->ben->saveSettings(settings));
        return value;
    };
    e.mine = [s, set](int field, const QString&) { return set(s->edited, field, QStringLiteral("my-")); };
    e.save = [s](fieldmerge::Asker ask) { return s->sam->saveSettingsEdit(s->opened, s->edited, std::move(ask)); };
    e.saved = [&t](int field) {
        const auto settings = t.read<PlayerCards::SettingsResult>(cardsPath(t.teamID) + QStringLiteral("/settings")).settings;
        return field == 0 ? settings.colourway : (settings.showScores ? QStringLiteral("shown") : QStringLiteral("hidden"));
    };
    return e;
}

// ---- Side-quest settings: the helper allowance and the Scout quest -------------------------

QString sideQuestsPath(const QString& team) {
    return QStringLiteral("teams/") + team + QStringLiteral("/side-quests/settings");
}

RecordEditor sideQuestEditor(TwoPeopleOneRecord& t) {
    struct State {
        SideQuests::Settings opened, edited;
    };
    auto s = std::make_shared<State>();
    // The allowance goes to one neither `avoid` nor the one it had.
    const auto set = [&t](SideQuests::Settings& settings, int field, const QString& avoid) {
        if (field == 0) {
            const qint64 had = settings.helperAllowance;
            // The allowance runs from 1 to 20 and wraps: round 19 gives 20 and round 20 gives 1.
            // At most two of the twenty values are ruled out, so the loop ends. `avoid` is
            // compared as text because that is how Ben's value is returned.
            do
                settings.helperAllowance = 1 + (++t.round % 20);
            while (QString::number(settings.helperAllowance) == avoid || settings.helperAllowance == had);
            return QString::number(settings.helperAllowance);
        }
        settings.scout = !settings.scout;
        return settings.scout ? QStringLiteral("on") : QStringLiteral("off");
    };
    // Takes the connection as an argument, so the same read serves Sam's open, Ben's edit and the
    // final check.
    const auto held = [](MobileAPI& api, const QString& path) {
        return await(api.get<std::optional<SideQuests::SettingsPayload>>(path));
    };
    RecordEditor e;
    e.open = [&t, s, held] {
        const auto payload = held(t.store->api(), sideQuestsPath(t.teamID));
        ASSERT_TRUE(payload);
        s->opened = s->edited = payload->settings;
    };
    e.theirs = [&t, set, held](int field) {
        // Ben's request carries the whole settings, so it starts from those saved now. There is no
        // store in between: both sides talk to the backend directly.
        SideQuests::Settings settings = held(t.ben->store->api(), sideQuestsPath(t.teamID))->settings;
        const QString value = set(settings, field, {});
        (void)await(t.ben->store->api().requestWith<SideQuests::SettingsPayload>(sideQuestsPath(t.teamID),
                                                                                 QStringLiteral("PATCH"), settings));
        return value;
    };
    e.mine = [s, set](int field, const QString& avoid) { return set(s->edited, field, avoid); };
    // A coroutine, so that `path` lives until the save has finished and the value it returns can
    // be dropped.
    e.save = [&t, s](fieldmerge::Asker ask) -> QCoro::Task<void> {
        const QString path = sideQuestsPath(t.teamID);
        (void)co_await SideQuests::saveSettingsEdit(t.store->api(), path, s->opened, s->edited, std::move(ask));
    };
    e.saved = [&t, held](int field) {
        const auto settings = held(t.store->api(), sideQuestsPath(t.teamID))->settings;
        return field == 0 ? QString::number(settings.helperAllowance)
                          : (settings.scout ? QStringLiteral("on") : QStringLiteral("off"));
    };
    return e;
}

// ---- Side-quest driving duties: two duty types, each on or off ----------------------------

RecordEditor drivingEditor(TwoPeopleOneRecord& t) {
    struct State {
        // The ids that stand for field 0 and field 1. `open` fills them, so it must run before
        // either side flips a duty type.
        QList<QString> types;
        QList<QString> opened, edited;
    };
    auto s = std::make_shared<State>();
    const auto payload = [&t](MobileAPI& api) {
        return await(api.get<std::optional<SideQuests::SettingsPayload>>(sideQuestsPath(t.teamID)));
    };
    // Reduces the payload to the ids of the types that count as driving. A payload without a list
    // of types gives an empty result.
    const auto driving = [](const std::optional<SideQuests::SettingsPayload>& p) {
        QList<QString> ids;
        for (const auto& type : p->dutyTypes.value_or(QList<SideQuests::DutyType>()))
            if (type.drivingDuty)
                ids.append(type.id);
        return ids;
    };
    // Returns the new state of the type. Ids other than the chosen one stay in the list, so a flip
    // changes one field and no more.
    const auto flip = [s](QList<QString>& ids, int field) {
        const QString& id = s->types.at(field);
        const bool on = ids.contains(id);
        ids.removeAll(id);
        if (!on)
            ids.append(id);
        return on ? QStringLiteral("off") : QStringLiteral("on");
    };
    RecordEditor e;
    // If a type is on when Sam opens it, Ben and Sam can both just switch it off, and they agree.
    // The three scenarios that expect a question are therefore skipped.
    e.clashes = false;
    e.open = [&t, s, payload, driving] {
        const auto p = payload(t.store->api());
        ASSERT_TRUE(p && p->dutyTypes && p->dutyTypes->size() >= 2);
        s->types = {p->dutyTypes->at(0).id, p->dutyTypes->at(1).id};
        s->opened = s->edited = driving(p);
    };
    e.theirs = [&t, payload, driving, flip](int field) {
        // The request holds the full list of driving types, so Ben starts from the saved one. For
        // the same reason Sam's save has to merge: sending his own list as it is would undo Ben's
        // flip.
        QList<QString> ids = driving(payload(t.ben->store->api()));
        const QString value = flip(ids, field);
        (void)await(t.ben->store->api().requestWith<SideQuests::SettingsPayload>(
            sideQuestsPath(t.teamID), QStringLiteral("PATCH"), SideQuests::DrivingBody{ids}));
        return value;
    };
    e.mine = [s, flip](int field, const QString&) { return flip(s->edited, field); };
    e.save = [&t, s](fieldmerge::Asker ask) -> QCoro::Task<void> {
        const QString path = sideQuestsPath(t.teamID);
        (void)co_await SideQuests::saveDrivingEdit(t.store->api(), path, s->opened, s->edited, std::move(ask));
    };
    e.saved = [&t, s, payload, driving](int field) {
        return driving(payload(t.store->api())).contains(s->types.at(field)) ? QStringLiteral("on") : QStringLiteral("off");
    };
    return e;
}

// ---- The scenarios -----------------------------------------------------------------------

enum class Answer { none, keepMine, keepTheirs, cancel };

// Describes one round of Sam and Ben. When `theirs` and `mine` name the same field, `answer` must
// be something other than none, as the test takes the answer as the sign that a question is
// expected.
struct Scenario {
    const char* name;
    int theirs;              // the field Ben changes
    std::optional<int> mine; // the field Sam changes; none: Sam changes nothing
    Answer answer;           // how Sam answers the one question (none: no question)
};

// These run in order against one backend, each starting from what the one before left saved. After
// Cancel, for example, the last one opens with Ben's value in place.
const Scenario kScenarios[] = {
    {"different fields: both kept", 0, 1, Answer::none},
    {"different fields the other way round: both kept", 1, 0, Answer::none},
    {"one field, Keep mine", 0, 0, Answer::keepMine},
    {"one field, Keep theirs", 0, 0, Answer::keepTheirs},
    {"one field, Cancel: nothing sent", 0, 0, Answer::cancel},
    {"nothing changed by Sam: nothing of Ben's undone", 0, std::nullopt, Answer::none},
};

// Each scenario goes through the same steps: Sam opens, Ben saves, Sam edits his older copy and
// saves it. The questions asked, the outcome of the save and the values on the backend are then
// checked.
TEST_P(TwoPeopleOneRecord, ASaveKeepsTheOthersChangesAndAsksWhereBothChangedOneField) {
    RecordEditor editor = GetParam().make(*this);
    for (const Scenario& scenario : kScenarios) {
        // True when either person touches field 1. A scenario in which Sam changes nothing counts
        // as 0 for him.
        const bool twoFields = scenario.theirs > 0 || scenario.mine.value_or(0) > 0;
        const bool clash = scenario.answer != Answer::none;
        if ((twoFields && editor.fields < 2) || (clash && !editor.clashes))
            continue;
        SCOPED_TRACE(scenario.name);
        // This has to come before Ben's save, since Sam's copy must be out of date by the time he
        // saves.
        ASSERT_NO_FATAL_FAILURE(editor.open());
        const QString theirs = editor.theirs(scenario.theirs);
        // Made after Ben's value, which is passed in so that Sam can choose a different one. The
        // empty text for no change is not compared with anything later.
        const QString mine = scenario.mine ? editor.mine(*scenario.mine, theirs) : QString();
        QList<fieldmerge::Clash> asked;
        // An empty result means Cancel; otherwise there is one answer per clash, in the order
        // asked. It uses locals by reference, which is fine because the save is awaited while they
        // still exist.
        fieldmerge::Asker ask = [&](QList<fieldmerge::Clash> clashes) -> QCoro::Task<std::optional<QList<Keep>>> {
            // Recorded before the answer is chosen, so a cancelled question is counted too.
            asked += clashes;
            if (scenario.answer == Answer::cancel)
                co_return std::nullopt;
            QList<Keep> answers;
            for (qsizetype i = 0; i < clashes.size(); ++i)
                answers.append(scenario.answer == Answer::keepTheirs ? Keep::theirs : Keep::mine);
            co_return answers;
        };
        std::exception_ptr failure;
        try {
            // The exception is kept for the checks below, so a Cancel does not end the test and
            // the saved values can still be looked at.
            await(editor.save(ask));
        } catch (...) {
            failure = std::current_exception();
        }
        // Cancel must come out as a failed save, and no other scenario may fail. The kind of
        // failure is checked too, so an unrelated error cannot pass for a cancel.
        EXPECT_EQ(failure != nullptr, scenario.answer == Answer::cancel);
        if (failure) {
            EXPECT_TRUE(storesupport::isCancelled(failure));
        }
        // One question with one field when both changed the same field, and none at all otherwise.
        // An editor that asked about fields just Ben had changed would fail here.
        ASSERT_EQ(asked.size(), clash ? 1 : 0);
        if (clash) {
            EXPECT_FALSE(asked.first().name.isEmpty());
        }
        // Sam's value is expected in Ben's field just for Keep mine. With different fields, or no
        // change by Sam, this is true but the comparison of fields below is false, so Ben's value
        // is expected. With Keep theirs and Cancel it is false, again giving Ben's.
        const bool mineWins = scenario.answer == Answer::keepMine || scenario.mine != scenario.theirs;
        EXPECT_EQ(editor.saved(scenario.theirs), scenario.mine == scenario.theirs && mineWins ? mine : theirs);
        // Covers the different-field scenarios from Sam's side: keeping Ben's change must not cost
        // Sam his own.
        if (scenario.mine && *scenario.mine != scenario.theirs) {
            EXPECT_EQ(editor.saved(*scenario.mine), mine);
        }
    }
}

// Each row is a test of its own, with a newly started backend and the round back at 0, so editors
// do not affect one another. To cover another record, write a maker function and add a row here.
INSTANTIATE_TEST_SUITE_P(Editors, TwoPeopleOneRecord,
                         ::testing::Values(RecordEditorRow{"RefereeLicence", licenceEditor},
                                           RecordEditorRow{"RefereedMatch", matchEditor},
                                           RecordEditorRow{"MemberPositions", positionsEditor},
                                           RecordEditorRow{"MemberBirthYear", birthYearEditor},
                                           RecordEditorRow{"MemberEmail", emailEditor},
                                           RecordEditorRow{"TeamGuestPosition", guestEditor},
                                           RecordEditorRow{"Benchmark", benchmarkEditor},
                                           RecordEditorRow{"ClubBenchmark", clubBenchmarkEditor},
                                           RecordEditorRow{"Target", targetEditor},
                                           RecordEditorRow{"CardSettings", cardSettingsEditor},
                                           RecordEditorRow{"SideQuestSettings", sideQuestEditor},
                                           RecordEditorRow{"DrivingDuties", drivingEditor}),
                         [](const ::testing::TestParamInfo<RecordEditorRow>& info) { return std::string(info.param.name); });

} // namespace
