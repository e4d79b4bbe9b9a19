// The club's halls and weekly hall times, the training series that take their place from
// a hall time, and hall closures with the trainings they hit. Anyone who sees the club
// reads the plan; its administrators change halls, hall times and closures, and a coach
// links the series of their own team.
//
// The demo plan: Riverside Sports Hall (courts A and B) and the School Gym, each team's two
// trainings a week in Riverside with a series for each (one linked, one free), a Saturday
// and a Friday time in the gym, a closure of Riverside the week after next, and a day's
// closure of the hall of each team's next training.
#include "Routes.h"
#include "TextRules.h"
#include "base/CharacterCount.h"

#include "club/HallClosures.h"
#include "club/HallDrafts.h"
#include "club/HallGrid.h"
#include "club/HallTimes.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace devbackend {

namespace {

// Counts for names of halls and sections after trimming.
constexpr qsizetype kHallNameLimit = 100;
// Shared by a hall's address, the texts of a hall time and the reason of a closure.
constexpr qsizetype kHallTextLimit = 200;
constexpr qsizetype kHallSectionsLimit = 12;
// Starts the id of each closure made here. applyNotes recognises its own notes on events by it and
// leaves other notes alone.
const QString kHallClosurePrefix = QStringLiteral("hall-closure");

// The plan of one club. What depends on the reader or on the current events is not kept here but
// worked out for each answer by slotFor and closureFor.
struct HallTimesState {
    QList<HallTimes::Hall> halls;
    // Qt defines `slots` as a keyword macro, so the member has another name than its stored key
    // "slots".
    QList<HallTimes::Slot> hallSlots; // `series` and `canLink` are filled per reader
    // A link is stored only here, as the series' hallSlotId. A hall time's own `series` is derived
    // from it, so the two cannot disagree.
    QList<HallTimes::Series> series;
    QList<HallTimes::Closure> closures; // `trainings` are filled per reader
    bool operator==(const HallTimesState&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("halls", &HallTimesState::halls), coding::field("slots", &HallTimesState::hallSlots),
        coding::field("series", &HallTimesState::series), coding::field("closures", &HallTimesState::closures));
};

// The wrappers from here on give each answer its outer key, such as {"hall": {...}} after saving a
// hall.
struct HallRouteSaved {
    HallTimes::Hall hall;
    static constexpr auto coding = coding::fields(coding::field("hall", &HallRouteSaved::hall));
};
struct HallRouteSlotSaved {
    HallTimes::Slot slot;
    static constexpr auto coding = coding::fields(coding::field("slot", &HallRouteSlotSaved::slot));
};
struct HallRouteClosureSaved {
    HallTimes::Closure closure;
    static constexpr auto coding = coding::fields(coding::field("closure", &HallRouteClosureSaved::closure));
};
struct HallRouteDeleted {
    QString id;
    static constexpr auto coding = coding::fields(coding::field("id", &HallRouteDeleted::id));
};
// The answer to linking and unlinking; seriesId is empty after an unlink.
struct HallRouteLinked {
    QString id;
    std::optional<QString> seriesId;
    static constexpr auto coding = coding::fields(coding::field("id", &HallRouteLinked::id),
                                                  coding::field("seriesId", &HallRouteLinked::seriesId));
};

// The exact texts the client writes: "2025-03-08" and "18:30".
bool hallRouteIsDay(const QString& text) {
    // Formatting the parsed day again and comparing refuses any text that parses but is written
    // differently. Callers rely on this, because days are compared as text: "2025-03-08" sorts
    // before "2025-03-10" only with fixed-width parts.
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return day.isValid() && day.toString(QStringLiteral("yyyy-MM-dd")) == text;
}

bool hallRouteIsTime(const QString& text) {
    // The same round trip for times. "24:00" is no valid time, so the latest end of a hall time is
    // "23:59".
    const QTime time = QTime::fromString(text, QStringLiteral("HH:mm"));
    return time.isValid() && time.toString(QStringLiteral("HH:mm")) == text;
}

// Colours repeat after five, so index 5 is blue again. The index must not be negative.
HallTimes::Colour hallRouteColour(int index) {
    static constexpr HallTimes::Colour colours[] = {HallTimes::Colour::blue, HallTimes::Colour::green,
                                                    HallTimes::Colour::violet, HallTimes::Colour::amber,
                                                    HallTimes::Colour::red};
    return colours[index % 5];
}

// Fills just what each seeded hall time has; the optional texts are set afterwards on the few that
// carry them.
HallTimes::Slot hallRouteSlot(QString id, QString hall, QString section, QString team, int weekday, QString start,
                              QString end, const HallGrid::Period& season) {
    HallTimes::Slot slot;
    slot.id = std::move(id);
    slot.hallId = std::move(hall);
    slot.hallSectionId = std::move(section);
    slot.teamId = std::move(team);
    slot.weekday = weekday;
    slot.startTime = std::move(start);
    slot.endTime = std::move(end);
    slot.seasonStartsOn = season.startsOn;
    slot.seasonEndsOn = season.endsOn;
    return slot;
}

// Builds the fixed part of the demo plan. The closures for each team's next training need the
// world's events and are added later by closeNextTrainings.
HallTimesState hallRouteSeed(const QDateTime& now, const QTimeZone& zone) {
    // The day in the club's zone, not in UTC: shortly after midnight the two can differ, and the
    // season and the closure are counted from it.
    const QString today = HallGrid::dayString(now, zone);
    const HallGrid::Period season = HallGrid::season(today);
    HallTimesState state;
    state.halls = {HallTimes::Hall{"hall-riverside", "Riverside Sports Hall", QString("Riverside 12"),
                                   {{"hall-riverside-a", "Court A"}, {"hall-riverside-b", "Court B"}}},
                   HallTimes::Hall{"hall-school", "School Gym", std::nullopt, {{"hall-school-1", "Whole gym"}}}};
    // Weekdays run from 0 for Sunday to 6 for Saturday, so 2 is Tuesday and 4 is Thursday.
    state.hallSlots = {
        hallRouteSlot("slot-first-tue", "hall-riverside", "hall-riverside-a", "team-first", 2, "19:00", "21:00", season),
        hallRouteSlot("slot-first-thu", "hall-riverside", "hall-riverside-a", "team-first", 4, "19:00", "21:00", season),
        hallRouteSlot("slot-u18-mon", "hall-riverside", "hall-riverside-b", "team-u18", 1, "17:30", "19:00", season),
        hallRouteSlot("slot-u18-wed", "hall-riverside", "hall-riverside-b", "team-u18", 3, "17:30", "19:00", season),
        hallRouteSlot("slot-first-sat", "hall-school", "hall-school-1", "team-first", 6, "10:00", "12:00", season),
        hallRouteSlot("slot-u18-fri", "hall-school", "hall-school-1", "team-u18", 5, "16:00", "17:30", season)};
    // These indexes follow the order of the list above: 0 is the first team's Tuesday and 4 its
    // Saturday in the gym. Reordering the list moves the texts to other hall times.
    state.hallSlots[0].bookedWith = QStringLiteral("City sports office");
    state.hallSlots[0].keyHolder = QStringLiteral("Caretaker, Riverside");
    state.hallSlots[4].note = QStringLiteral("Gym doors open at 9:45.");
    // Each series copies the weekday and times of its hall time, since a series can be linked only
    // to a hall time of the same weekday and team.
    const auto series = [&](QString id, QString team, QString title, int weekday, QString start, QString end,
                            std::optional<QString> slot) {
        return HallTimes::Series{std::move(id), std::move(team), std::move(title), weekday, QStringLiteral("WEEKLY"),
                                 std::move(start), std::move(end), QStringLiteral("Riverside Sports Hall"),
                                 season.startsOn, season.endsOn, std::move(slot)};
    };
    // For each team the first series is linked and the second is left free, so both states can be
    // tried.
    state.series = {series("series-first-tue", "team-first", "First Team Tuesday training", 2, "19:00", "21:00",
                           QString("slot-first-tue")),
                    series("series-first-thu", "team-first", "First Team Thursday training", 4, "19:00", "21:00",
                           std::nullopt),
                    series("series-u18-mon", "team-u18", "U18 Monday training", 1, "17:30", "19:00",
                           QString("slot-u18-mon")),
                    series("series-u18-wed", "team-u18", "U18 Wednesday training", 3, "17:30", "19:00", std::nullopt)};
    // Riverside is closed for three days the week after next.
    const QString monday = HallGrid::dayString(today, 14 - (QDate::fromString(today, Qt::ISODate).dayOfWeek() - 1));
    // Without a section the closure covers the whole hall. Both days are included, so Monday plus
    // 2 closes Monday to Wednesday.
    state.closures = {HallTimes::Closure{kHallClosurePrefix + QStringLiteral("-floor"), "hall-riverside", std::nullopt,
                                         monday, HallGrid::dayString(monday, 2), "Floor sealing",
                                         "Riverside Sports Hall", {}}};
    return state;
}

// Serves the plan of the caller's club. A request first passes the check of rights in managed or
// administered, then runs inside forCallersClub, which points `state` and m_club at that club.
// Handlers validate the whole draft before they change the plan. After changes that can alter
// which trainings are hit, applyNotes carries the closures over to the world's events, where the
// notes live.
class HallTimesArea : public ClubAreaWith<HallTimesState> {
public:
    QString name() const override { return QStringLiteral("clubHallTimes"); }

    // A fresh world is seeded before the routes are added; the plan needs the backend's
    // zone and world, so it is made there.
    void seed(DemoWorld&, const QDateTime& now) override { m_seedFor = now; }

    void addRoutes(DevBackend& backend) override {
        // Set first, because the seeding below and every handler reach the world through it.
        m_backend = &backend;
        m_zone = backend.zone();
        // Set only when seed ran. Otherwise the stored plan stays as it is.
        if (m_seedFor) {
            // No call is being served yet, so the club is set by hand. applyNotes needs it to tell
            // which teams' events it may touch.
            m_club = backend.world().organization.id;
            state = hallRouteSeed(*m_seedFor, m_zone);
            // Comes before applyNotes, so the notes of these closures are on the trainings when
            // the world is saved.
            closeNextTrainings(backend.world(), *m_seedFor);
            applyNotes(backend.world());
            // Cleared so that the plan is seeded once for each call of seed.
            m_seedFor.reset();
            backend.save(); // the stored world holds the plan from its first run on
        }
        addPlanRoutes(backend);
        addHallRoutes(backend);
        addSlotRoutes(backend);
        addClosureRoutes(backend);
    }

private:
    // The caller's club: its administrators, and the coaches of its teams.
    bool administers(const QString& accountID) const {
        // Rights count in the caller's own club, which is looked up from the account and never
        // taken from the request.
        const DemoWorld& world = m_backend->world();
        return world.administers(world.clubOf(accountID), accountID);
    }
    bool manages(const QString& accountID) const {
        const DemoWorld& world = m_backend->world();
        const QString club = world.clubOf(accountID);
        // A coach counts only through a team of the same club; coaching a team elsewhere gives no
        // rights here.
        return administers(accountID) || std::any_of(world.teams.cbegin(), world.teams.cend(), [&](const DemoTeam& t) {
                   return world.inClub(t, club) && world.isCoach(t.id, accountID);
               });
    }
    // Each serves the caller's club: its plan in `state`, its id in `m_club`.
    template <class Handler>
    ServerReply forCallersClub(Call& call, const Handler& handler) {
        // The club is set anew for each call, so nothing from the previous caller's club carries
        // over.
        const DemoWorld& world = m_backend->world();
        m_club = world.clubOf(call.accountID);
        // Must stay in scope until the handler has returned, as the handler reads and writes
        // `state` throughout.
        const ForClub scope(*this, world, m_club);
        return handler(call);
    }
    // False for an unknown team as well, so callers need no separate check that the team exists.
    bool clubTeam(const QString& teamId) const {
        const DemoTeam* team = m_backend->world().team(teamId);
        return team && m_backend->world().inClub(*team, m_club);
    }
    // Decides per hall time, unlike manages: a coach of one team may see the plan but link only
    // that team's hall times.
    bool canLink(const QString& accountID, const HallTimes::Slot& slot) const {
        return administers(accountID) || m_backend->world().isCoach(slot.teamId, accountID);
    }

    // The right is decided before the body is read (DevBackend::Guarded).
    template <class Handler>
    DevBackend::Guarded managed(Handler handler) {
        // The first function decides on the right alone; the second runs the handler. A caller
        // without the right gets 403 even for an id that does not exist or a body that is invalid.
        return {[this](const Call& call) {
                    return DevBackend::refuseUnless(manages(call.accountID), 403, QStringLiteral("Forbidden"));
                },
                [this, handler](Call& call) { return forCallersClub(call, handler); }};
    }
    // The stricter twin of managed, for changes to halls, hall times and closures. Coaches are
    // refused here.
    template <class Handler>
    DevBackend::Guarded administered(Handler handler) {
        return {[this](const Call& call) {
                    return DevBackend::refuseUnless(administers(call.accountID), 403, QStringLiteral("Forbidden"));
                },
                [this, handler](Call& call) { return forCallersClub(call, handler); }};
    }

    // --- What the plan shows ---------------------------------------------------------

    HallTimes::Slot slotFor(const HallTimes::Slot& stored, const QString& accountID) const {
        // Works on a copy: the answer differs by reader, and the stored hall time must not take on
        // one reader's view.
        HallTimes::Slot slot = stored;
        // Cleared before the search, so that a hall time without a linked series shows none.
        slot.series.reset();
        for (const HallTimes::Series& s : state.series)
            if (s.hallSlotId == slot.id)
                slot.series = HallTimes::SeriesReference{s.id, s.title};
        slot.canLink = canLink(accountID, slot);
        return slot;
    }

    // The trainings held in the closed place on a closed day: in the hall, at one of their
    // team's hall times there (same weekday and start, within its season).
    QList<HallTimes::AffectedTraining> hits(const QString& hallId, const std::optional<QString>& sectionId,
                                           const QString& startsOn, const QString& endsOn) const {
        const DemoWorld& world = m_backend->world();
        const HallTimes::Hall* hall = findHall(hallId);
        QList<HallTimes::AffectedTraining> result;
        if (!hall)
            return result;
        for (const Event& event : world.events) {
            // A training moved to another place is no longer in the hall.
            if (event.type != u"TRAINING" || !event.teamId || event.location != hall->name)
                continue;
            // Day, start and weekday are all read in the club's zone, because hall times are
            // written in local time. A training at 17:00 UTC matches a 19:00 hall time where the
            // zone is two hours ahead.
            const QDateTime local = event.date.toTimeZone(m_zone);
            const QString day = local.date().toString(Qt::ISODate);
            // Text comparison works on ISO days, and both ends are included: a closure from
            // "2025-03-10" to "2025-03-10" covers that one day.
            if (day < startsOn || day > endsOn)
                continue;
            const QString start = local.time().toString(QStringLiteral("HH:mm"));
            // Qt numbers Monday 1 to Sunday 7. The remainder turns Sunday into 0 and leaves the
            // others, which is the numbering of the hall times.
            const int weekday = local.date().dayOfWeek() % 7;
            const auto slot = std::find_if(state.hallSlots.cbegin(), state.hallSlots.cend(), [&](const HallTimes::Slot& s) {
                // Without a section any court of the hall matches; with one, only hall times on
                // that court. All conditions must hold for the same hall time, so a training that
                // starts half an hour later than its hall time is not hit.
                return s.hallId == hallId && (!sectionId || s.hallSectionId == *sectionId) &&
                       s.teamId == *event.teamId && s.weekday == weekday && s.startTime == start &&
                       s.seasonStartsOn <= day && day <= s.seasonEndsOn;
            });
            // A training in the hall that belongs to no hall time is left out, because nothing
            // says which court it uses.
            if (slot == state.hallSlots.cend())
                continue;
            const DemoTeam* team = world.team(*event.teamId);
            // The end comes from the hall time, while the title and place come from the event. A
            // missing team gives an empty name and does not drop the training.
            result << HallTimes::AffectedTraining{event.id,    *event.teamId,   team ? team->name : QString(),
                                                  event.title, day,             start,
                                                  slot->endTime, event.location};
        }
        return result;
    }

    // Takes the list of trainings from the current events and ignores whatever the stored closure
    // holds.
    HallTimes::Closure closureFor(const HallTimes::Closure& stored) const {
        HallTimes::Closure closure = stored;
        closure.trainings = hits(stored.hallId, stored.hallSectionId, stored.startsOn, stored.endsOn);
        return closure;
    }

    // The text shown as the closed place: the court when a section is given, otherwise the hall.
    // Empty for an unknown hall.
    QString placeOf(const QString& hallId, const std::optional<QString>& sectionId) const {
        const HallTimes::Hall* hall = findHall(hallId);
        if (!hall)
            return QString();
        return sectionId ? hall->placeName(*sectionId) : hall->name;
    }

    // Trainings carry the note of the first closure that hits them; lifting a closure
    // takes its notes away.
    // Of the club served now (its closures hit only its own teams' trainings).
    void applyNotes(DemoWorld& world) const {
        // First takes away all notes this area set for the club, then sets them again from the
        // closures that remain. A deleted or shortened closure thus needs no handling of its own.
        // Notes whose id lacks the prefix, and other clubs' events, stay.
        for (Event& event : world.events)
            if (event.hallClosure && event.hallClosure->id.startsWith(kHallClosurePrefix) && event.teamId &&
                clubTeam(*event.teamId))
                event.hallClosure.reset();
        for (const HallTimes::Closure& closure : state.closures) {
            for (const HallTimes::AffectedTraining& hit :
                 hits(closure.hallId, closure.hallSectionId, closure.startsOn, closure.endsOn)) {
                // A training that already has a note keeps it, so the order of state.closures
                // decides between two closures that overlap.
                for (Event& event : world.events)
                    if (event.id == hit.eventId && !event.hallClosure)
                        event.hallClosure = HallClosureNote{closure.id, closure.place, closure.reason,
                                                            closure.startsOn, closure.endsOn};
            }
        }
    }

    // Each team's next training waits in a closed hall for its coach to move or cancel it:
    // its hall is closed for that day in the plan, so Hall times shows what the training says.
    void closeNextTrainings(const DemoWorld& world, const QDateTime& now) {
        for (const DemoTeam& team : world.teams) {
            // Takes the first match in the list, so it is the next training only as long as
            // world.events is in date order.
            const auto next = std::find_if(world.events.cbegin(), world.events.cend(), [&](const Event& e) {
                return e.type == u"TRAINING" && e.teamId == team.id && e.date >= now;
            });
            if (next == world.events.cend())
                continue;
            // A training held somewhere other than one of the plan's halls gets no closure, as
            // there is no hall to close.
            const auto hall = std::find_if(state.halls.cbegin(), state.halls.cend(),
                                           [&](const HallTimes::Hall& h) { return h.name == next->location; });
            if (hall == state.halls.cend())
                continue;
            const QString day = next->date.toTimeZone(m_zone).date().toString(Qt::ISODate);
            // Keeps one hall from being closed twice on a day, either because two teams train
            // there or because the seeded three-day closure already covers it. The section can be
            // ignored, as the closures at this point all cover whole halls.
            const bool closed = std::any_of(state.closures.cbegin(), state.closures.cend(), [&](const HallTimes::Closure& c) {
                return c.hallId == hall->id && c.startsOn <= day && day <= c.endsOn;
            });
            if (closed)
                continue;
            // Starts and ends on the same day. The trainings are left empty, as closureFor fills
            // them when the plan is read.
            state.closures << HallTimes::Closure{kHallClosurePrefix + QStringLiteral("-repairs-") + day, hall->id,
                                                 std::nullopt, day, day, QStringLiteral("Floor repairs"), hall->name, {}};
        }
    }

    // Null when the id is unknown. The pointer leads into state.halls and must not be used after
    // that list has changed.
    const HallTimes::Hall* findHall(const QString& id) const {
        const auto found = std::find_if(state.halls.cbegin(), state.halls.cend(),
                                        [&](const HallTimes::Hall& h) { return h.id == id; });
        return found == state.halls.cend() ? nullptr : &*found;
    }
    // Drafts of hall times name only a section, so this is how their hall is found. Null means
    // that no hall has the section.
    const HallTimes::Hall* hallOfSection(const QString& sectionId) const {
        for (const HallTimes::Hall& hall : state.halls)
            for (const HallTimes::Section& section : hall.sections)
                if (section.id == sectionId)
                    return &hall;
        return nullptr;
    }
    // Gives access to the stored hall time for editing. Adding or removing hall times ends the
    // pointer's validity.
    HallTimes::Slot* findSlot(const QString& id) {
        const auto found = std::find_if(state.hallSlots.begin(), state.hallSlots.end(),
                                        [&](const HallTimes::Slot& s) { return s.id == id; });
        return found == state.hallSlots.end() ? nullptr : &*found;
    }

    void addPlanRoutes(DevBackend& backend) {
        backend.on("GET", "club/hall-times", managed([this](Call& call) {
            const DemoWorld& world = m_backend->world();
            HallTimes plan;
            const Club::Organization* club = world.club(m_club);
            // Falls back to the world's own organization when the club is not found, so the plan
            // has one in either case.
            plan.organization = club ? *club : world.organization;
            // Coaches get the same plan with canEdit false; what they may link is told by canLink
            // on each hall time.
            plan.canEdit = administers(call.accountID);
            plan.halls = state.halls;
            // The colour follows the team's place among all teams, not among the club's own. Teams
            // at places 1 and 5 get green and blue, whatever lies between them.
            for (int i = 0; i < world.teams.size(); ++i)
                if (world.inClub(world.teams[i], m_club))
                    plan.teams << HallTimes::Team{world.teams[i].id, world.teams[i].name, hallRouteColour(i)};
            for (const HallTimes::Slot& slot : state.hallSlots)
                plan.hallSlots << slotFor(slot, call.accountID);
            // All series are sent, including those already linked; the linking route refuses one
            // that belongs to another hall time.
            plan.linkableSeries = state.series;
            for (const HallTimes::Closure& closure : state.closures)
                plan.closures << closureFor(closure);
            return DevBackend::reply(plan);
        }));
    }

    // --- Halls ----------------------------------------------------------------------

    // The hall as the draft names it, or none when the draft is refused.
    std::optional<HallTimes::Hall> hallFromDraft(const ServerRequest& request, const HallTimes::Hall* existing) {
        const auto draft = DevBackend::body<HallDraft>(request);
        if (!draft)
            return std::nullopt;
        const QString name = draft->name.trimmed();
        // At least one section is required, because hall times are booked on sections and not on
        // the hall.
        if (name.isEmpty() || !TextRules::isLine(name, kHallNameLimit) || draft->sections.isEmpty() ||
            draft->sections.size() > kHallSectionsLimit || !TextRules::isNote(draft->address, kHallTextLimit))
            return std::nullopt;
        HallTimes::Hall hall;
        hall.id = existing ? existing->id : m_backend->newID(QStringLiteral("hall"));
        hall.name = name;
        const QString address = draft->address.trimmed();
        // A blank address is stored as none.
        hall.address = address.isEmpty() ? std::nullopt : std::optional(address);
        for (const HallDraft::Section& section : draft->sections) {
            const QString sectionName = section.name.trimmed();
            if (sectionName.isEmpty() || !TextRules::isLine(sectionName, kHallNameLimit))
                return std::nullopt;
            // An id counts only if the hall being edited has that section. A section of another
            // hall, or any id sent for a new hall, refuses the whole draft.
            const bool known = section.id && existing &&
                               std::any_of(existing->sections.cbegin(), existing->sections.cend(),
                                           [&](const HallTimes::Section& s) { return s.id == *section.id; });
            if (section.id && !known)
                return std::nullopt;
            // A known id keeps the section and with it its hall times, even under a new name. For
            // a hall with courts A and B, sending A renamed and a third court without an id
            // renames A, adds the third and drops B.
            hall.sections << HallTimes::Section{known ? *section.id : m_backend->newID(QStringLiteral("section")),
                                                sectionName};
        }
        return hall;
    }

    // Removes the hall times of sections that are gone; their series stay, unlinked.
    void dropSlotsOutside(const QString& hallId, const QList<HallTimes::Section>& sections) {
        // The ids are collected before anything is removed, because the series are unlinked by
        // them after the hall times are gone.
        QStringList dropped;
        for (const HallTimes::Slot& slot : state.hallSlots)
            if (slot.hallId == hallId && std::none_of(sections.cbegin(), sections.cend(), [&](const HallTimes::Section& s) {
                    return s.id == slot.hallSectionId;
                }))
                dropped << slot.id;
        state.hallSlots.removeIf([&](const HallTimes::Slot& s) { return dropped.contains(s.id); });
        for (HallTimes::Series& series : state.series)
            if (series.hallSlotId && dropped.contains(*series.hallSlotId))
                series.hallSlotId.reset();
    }

    void addHallRoutes(DevBackend& backend) {
        backend.on("POST", "club/halls", administered([this](Call& call) {
            const auto hall = hallFromDraft(call.request, nullptr);
            if (!hall)
                return DevBackend::error(400, QStringLiteral("InvalidHall"));
            state.halls << *hall;
            return DevBackend::reply(HallRouteSaved{*hall}, 201);
        }));
        backend.on("PUT", "club/halls/{}", administered([this](Call& call) {
            // A mutable iterator, since the hall is replaced in place and keeps its position in
            // the plan.
            const auto found = std::find_if(state.halls.begin(), state.halls.end(),
                                            [&](const HallTimes::Hall& h) { return h.id == call.param(0); });
            if (found == state.halls.end())
                return DevBackend::error(404, QStringLiteral("NotFound"));
            // Reads the old hall's sections through `found`, so the draft has to be evaluated
            // before the hall is overwritten.
            const auto hall = hallFromDraft(call.request, &*found);
            if (!hall)
                return DevBackend::error(400, QStringLiteral("InvalidHall"));
            *found = *hall;
            // Hall times go first, then closures of sections that are gone, and the notes last, as
            // hits depends on both. Closures of the whole hall stay.
            dropSlotsOutside(hall->id, hall->sections);
            state.closures.removeIf([&](const HallTimes::Closure& c) {
                return c.hallId == hall->id && c.hallSectionId &&
                       std::none_of(hall->sections.cbegin(), hall->sections.cend(),
                                    [&](const HallTimes::Section& s) { return s.id == *c.hallSectionId; });
            });
            applyNotes(m_backend->world());
            return DevBackend::reply(HallRouteSaved{*hall});
        }));
        backend.on("DELETE", "club/halls/{}", administered([this](Call& call) {
            // Kept as a copy for the removals and the answer.
            const QString id = call.param(0);
            if (!findHall(id))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            state.halls.removeIf([&](const HallTimes::Hall& h) { return h.id == id; });
            // No section remains, so all hall times of the hall go and their series become free.
            dropSlotsOutside(id, {});
            state.closures.removeIf([&](const HallTimes::Closure& c) { return c.hallId == id; });
            applyNotes(m_backend->world());
            return DevBackend::reply(HallRouteDeleted{id});
        }));
    }

    // --- Hall times -----------------------------------------------------------------

    // The refusal of a hall-time draft, if any.
    std::optional<ServerReply> slotRefusal(const HallSlotDraft& draft, const QString& ownId) const {
        // The formats are checked before minutes and the text comparison of days, which both rely
        // on them. The end must be later than the start on the same day, so a hall time cannot run
        // past midnight.
        if (!hallOfSection(draft.hallSectionId) || !clubTeam(draft.teamId) || draft.weekday < 0 ||
            draft.weekday > 6 || !hallRouteIsTime(draft.startTime) || !hallRouteIsTime(draft.endTime) ||
            HallGrid::minutes(draft.endTime) <= HallGrid::minutes(draft.startTime) ||
            !hallRouteIsDay(draft.seasonStartsOn) || !hallRouteIsDay(draft.seasonEndsOn) ||
            draft.seasonEndsOn < draft.seasonStartsOn)
            return DevBackend::error(400, QStringLiteral("InvalidHallSlot"));
        // Its own code: the time-order text would send the user to the wrong fields.
        if (!TextRules::isLine(draft.bookedWith, kHallTextLimit) || !TextRules::isLine(draft.keyHolder, kHallTextLimit) ||
            !TextRules::isNote(draft.note, kHallTextLimit))
            return DevBackend::error(400, QStringLiteral("HallSlotTextTooLong"));
        // Only the same section on the same weekday can clash. Two teams may train at the same
        // time on different courts of one hall.
        for (const HallTimes::Slot& other : state.hallSlots) {
            if (other.id == ownId || other.hallSectionId != draft.hallSectionId || other.weekday != draft.weekday)
                continue;
            // Seasons include both end days, so two that share a single day overlap.
            const bool seasons = other.seasonStartsOn <= draft.seasonEndsOn && draft.seasonStartsOn <= other.seasonEndsOn;
            // Times leave the end out: 19:00 to 21:00 and 21:00 to 22:30 fit together, while 20:30
            // to 22:00 clashes with the first, as 1140 < 1320 and 1230 < 1260.
            const bool times = HallGrid::minutes(other.startTime) < HallGrid::minutes(draft.endTime) &&
                               HallGrid::minutes(draft.startTime) < HallGrid::minutes(other.endTime);
            if (seasons && times)
                return DevBackend::error(409, QStringLiteral("HallSlotOverlap"));
        }
        return std::nullopt;
    }

    // Copies a draft that slotRefusal has accepted and checks nothing itself. The id is not
    // touched, and links are not either, since they are stored with the series.
    static void setSlot(HallTimes::Slot& slot, const HallSlotDraft& draft, const QString& hallId) {
        // Blank text becomes none, so clearing a field in the editor removes the value.
        const auto text = [](const QString& value) {
            const QString trimmed = value.trimmed();
            return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
        };
        // Passed in by the caller, who looks it up from the section, so the hall and the section
        // always belong together.
        slot.hallId = hallId;
        slot.hallSectionId = draft.hallSectionId;
        slot.teamId = draft.teamId;
        slot.weekday = draft.weekday;
        slot.startTime = draft.startTime;
        slot.endTime = draft.endTime;
        slot.seasonStartsOn = draft.seasonStartsOn;
        slot.seasonEndsOn = draft.seasonEndsOn;
        slot.bookedWith = text(draft.bookedWith);
        slot.keyHolder = text(draft.keyHolder);
        slot.note = text(draft.note);
    }

    void addSlotRoutes(DevBackend& backend) {
        backend.on("POST", "club/hall-slots", administered([this](Call& call) {
            const auto draft = DevBackend::body<HallSlotDraft>(call.request);
            if (!draft)
                return DevBackend::error(400, QStringLiteral("InvalidHallSlot"));
            if (const auto refusal = slotRefusal(*draft, QString()))
                return *refusal;
            HallTimes::Slot slot;
            slot.id = m_backend->newID(QStringLiteral("slot"));
            // The hall can be dereferenced here because slotRefusal has already refused unknown
            // sections.
            setSlot(slot, *draft, hallOfSection(draft->hallSectionId)->id);
            state.hallSlots << slot;
            // The answer goes through slotFor, so it has the same reader-dependent values as the
            // plan.
            return DevBackend::reply(HallRouteSlotSaved{slotFor(slot, call.accountID)}, 201);
        }));
        backend.on("PATCH", "club/hall-slots/{}", administered([this](Call& call) {
            HallTimes::Slot* slot = findSlot(call.param(0));
            if (!slot)
                return DevBackend::error(404, QStringLiteral("NotFound"));
            const auto draft = DevBackend::body<HallSlotDraft>(call.request);
            if (!draft)
                return DevBackend::error(400, QStringLiteral("InvalidHallSlot"));
            if (const auto refusal = slotRefusal(*draft, slot->id))
                return *refusal;
            // Looked up among the series, where links are stored.
            const bool linked = std::any_of(state.series.cbegin(), state.series.cend(),
                                            [&](const HallTimes::Series& s) { return s.hallSlotId == slot->id; });
            // A linked series shares the hall time's weekday and team, and a change of either
            // would break that. The series has to be unlinked first; times, section, season and
            // texts may change while linked.
            if (linked && (draft->weekday != slot->weekday || draft->teamId != slot->teamId))
                return DevBackend::error(409, QStringLiteral("HallSlotLinked"));
            setSlot(*slot, *draft, hallOfSection(draft->hallSectionId)->id);
            // A new section, start or season can bring trainings into a closure or take them out
            // of it.
            applyNotes(m_backend->world());
            return DevBackend::reply(HallRouteSlotSaved{slotFor(*slot, call.accountID)});
        }));
        backend.on("DELETE", "club/hall-slots/{}", administered([this](Call& call) {
            const QString id = call.param(0);
            if (!findSlot(id))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            state.hallSlots.removeIf([&](const HallTimes::Slot& s) { return s.id == id; });
            // The series survive without a hall time and can be linked again.
            for (HallTimes::Series& series : state.series)
                if (series.hallSlotId == id)
                    series.hallSlotId.reset();
            applyNotes(m_backend->world());
            return DevBackend::reply(HallRouteDeleted{id});
        }));
        // Open to coaches through managed, with the check per hall time made inside, as it needs
        // the hall time's team. This is also why an unknown id answers 404 before the right to
        // link is decided.
        backend.on("PUT", "club/hall-slots/{}/series", managed([this](Call& call) {
            HallTimes::Slot* slot = findSlot(call.param(0));
            if (!slot)
                return DevBackend::error(404, QStringLiteral("NotFound"));
            if (!canLink(call.accountID, *slot))
                return DevBackend::error(403, QStringLiteral("Forbidden"));
            // Read by hand, because a null seriesId means unlink and must be told apart from a
            // missing one. A missing key is undefined in Qt, neither null nor a string, and is
            // refused; so is a body that is no JSON object.
            const QJsonObject body = QJsonDocument::fromJson(call.request.body).object();
            const QJsonValue value = body.value(QStringLiteral("seriesId"));
            if (!value.isNull() && !value.isString())
                return DevBackend::error(400, QStringLiteral("InvalidHallSlot"));
            const QString slotId = slot->id;
            // Unlinking a hall time that has no series succeeds as well.
            if (value.isNull()) {
                for (HallTimes::Series& series : state.series)
                    if (series.hallSlotId == slotId)
                        series.hallSlotId.reset();
                return DevBackend::reply(HallRouteLinked{slotId, std::nullopt});
            }
            const auto chosen = std::find_if(state.series.begin(), state.series.end(),
                                             [&](const HallTimes::Series& s) { return s.id == value.toString(); });
            // A series of another team is answered like one that does not exist.
            if (chosen == state.series.end() || chosen->teamId != slot->teamId)
                return DevBackend::error(404, QStringLiteral("NotFound"));
            if (chosen->weekday != slot->weekday)
                return DevBackend::error(400, QStringLiteral("HallSlotWeekdayMismatch"));
            // A series belongs to at most one hall time, and taking it from another needs an
            // unlink there first. Linking it again to the same hall time passes.
            if (chosen->hallSlotId && *chosen->hallSlotId != slotId)
                return DevBackend::error(409, QStringLiteral("SeriesAlreadyLinked"));
            // Frees the series linked so far before the new one is set, so a hall time has at most
            // one. For a repeated link this clears the chosen series too, and the next line sets
            // it again.
            for (HallTimes::Series& series : state.series)
                if (series.hallSlotId == slotId)
                    series.hallSlotId.reset();
            chosen->hallSlotId = slotId;
            return DevBackend::reply(HallRouteLinked{slotId, chosen->id});
        }));
    }

    // --- Closures -------------------------------------------------------------------

    std::optional<HallClosureDraft> closureDraft(const ServerRequest& request) const {
        const QJsonObject object = QJsonDocument::fromJson(request.body).object();
        if (!object.value(QStringLiteral("hallId")).isString() || !object.value(QStringLiteral("startsOn")).isString() ||
            !object.value(QStringLiteral("endsOn")).isString() || !object.value(QStringLiteral("reason")).isString())
            return std::nullopt;
        // Null and a missing key both mean the whole hall. Any other type than a string is
        // refused.
        const QJsonValue section = object.value(QStringLiteral("hallSectionId"));
        if (!section.isNull() && !section.isUndefined() && !section.isString())
            return std::nullopt;
        HallClosureDraft draft{object.value(QStringLiteral("hallId")).toString(),
                               section.isString() ? std::optional(section.toString()) : std::nullopt,
                               object.value(QStringLiteral("startsOn")).toString(),
                               object.value(QStringLiteral("endsOn")).toString(),
                               object.value(QStringLiteral("reason")).toString().trimmed()};
        const HallTimes::Hall* hall = findHall(draft.hallId);
        // The section must be one of the named hall's own; without a hall the check fails before
        // the sections are read.
        const bool sectionKnown = !draft.hallSectionId ||
                                  (hall && std::any_of(hall->sections.cbegin(), hall->sections.cend(),
                                                       [&](const HallTimes::Section& s) { return s.id == *draft.hallSectionId; }));
        // The days are checked for their exact form first, since the order of the two is compared
        // as text. A single day, with both the same, is allowed. The reason is required and was
        // trimmed above, so blanks alone are refused.
        if (!hall || !sectionKnown || !hallRouteIsDay(draft.startsOn) || !hallRouteIsDay(draft.endsOn) ||
            draft.endsOn < draft.startsOn || draft.reason.isEmpty() || !TextRules::isNote(draft.reason, kHallTextLimit))
            return std::nullopt;
        return draft;
    }

    // Overwrites all but the id, so a changed closure stays the same closure to applyNotes.
    void setClosure(HallTimes::Closure& closure, const HallClosureDraft& draft) const {
        closure.hallId = draft.hallId;
        closure.hallSectionId = draft.hallSectionId;
        closure.startsOn = draft.startsOn;
        closure.endsOn = draft.endsOn;
        closure.reason = draft.reason;
        // Stored as text with the closure, from where applyNotes copies it into the notes.
        closure.place = placeOf(draft.hallId, draft.hallSectionId);
        closure.trainings.clear();
    }

    void addClosureRoutes(DevBackend& backend) {
        // Shows what a closure would hit without storing it or touching any note. It uses the same
        // hits as the saved closure, so both give the same trainings for the same events.
        backend.on("POST", "club/hall-closures/preview", administered([this](Call& call) {
            const auto draft = closureDraft(call.request);
            if (!draft)
                return DevBackend::error(400, QStringLiteral("InvalidHallClosure"));
            return DevBackend::reply(HallClosurePreview{placeOf(draft->hallId, draft->hallSectionId),
                                                        hits(draft->hallId, draft->hallSectionId, draft->startsOn,
                                                             draft->endsOn)});
        }));
        backend.on("POST", "club/hall-closures", administered([this](Call& call) {
            const auto draft = closureDraft(call.request);
            if (!draft)
                return DevBackend::error(400, QStringLiteral("InvalidHallClosure"));
            HallTimes::Closure closure;
            // The id is made from the prefix applyNotes looks for; without it the note would stay
            // on the training after the closure is lifted.
            closure.id = m_backend->newID(kHallClosurePrefix);
            setClosure(closure, *draft);
            // Appended last, so trainings already noted by an earlier closure keep that note.
            state.closures << closure;
            applyNotes(m_backend->world());
            return DevBackend::reply(HallRouteClosureSaved{closureFor(closure)}, 201);
        }));
        backend.on("PUT", "club/hall-closures/{}", administered([this](Call& call) {
            const auto found = std::find_if(state.closures.begin(), state.closures.end(),
                                            [&](const HallTimes::Closure& c) { return c.id == call.param(0); });
            if (found == state.closures.end())
                return DevBackend::error(404, QStringLiteral("NotFound"));
            const auto draft = closureDraft(call.request);
            if (!draft)
                return DevBackend::error(400, QStringLiteral("InvalidHallClosure"));
            // Replaced in place, so the closure keeps its rank among overlapping ones.
            setClosure(*found, *draft);
            const HallTimes::Closure saved = *found;
            // Takes the notes off trainings outside the new days or place and sets the changed
            // reason on those still hit.
            applyNotes(m_backend->world());
            return DevBackend::reply(HallRouteClosureSaved{closureFor(saved)});
        }));
        backend.on("DELETE", "club/hall-closures/{}", administered([this](Call& call) {
            const QString id = call.param(0);
            if (std::none_of(state.closures.cbegin(), state.closures.cend(),
                             [&](const HallTimes::Closure& c) { return c.id == id; }))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            state.closures.removeIf([&](const HallTimes::Closure& c) { return c.id == id; });
            // A training that another closure also covers gets that one's note now.
            applyNotes(m_backend->world());
            return DevBackend::reply(HallRouteDeleted{id});
        }));
    }

    // Null until addRoutes; the methods above expect it to be set.
    DevBackend* m_backend = nullptr;
    // Replaced by the backend's zone in addRoutes, before any day or time is worked out.
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    QString m_club; // the club of the call being served
    // Holds a value only between seed and addRoutes.
    std::optional<QDateTime> m_seedFor;
};

} // namespace

std::unique_ptr<Area> makeHallTimesArea() {
    return std::make_unique<HallTimesArea>();
}

} // namespace devbackend
