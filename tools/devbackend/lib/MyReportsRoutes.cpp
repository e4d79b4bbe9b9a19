// Saved personal reports: each member keeps report filters of their own per team,
// renames, changes and deletes them, and may share one with the team (with a note);
// everyone else in the team then finds it in a second list.
#include "Routes.h"
#include "TextRules.h"

#include "reports/ReportText.h"
#include "scouting/library/MyReport.h"

#include <algorithm>

namespace devbackend {

namespace {

// The figure 80 is also written out in the error text of refuse(), so the two have to change
// together.
constexpr qsizetype kReportNameLimit = 80;
// Measured by refuse() on the note as it was sent, before share() trims it, so spaces at either
// end count towards the 280.
constexpr qsizetype kReportNoteLimit = 280;

// Wraps the report the client sees with the team and owner it is filed under. Replies carry just
// the inner report, so the owner's id reaches teammates through the author that share() fills in.
struct StoredReport {
    QString teamId;
    QString ownerId;
    MyReport report;
    bool operator==(const StoredReport&) const = default;
    static constexpr auto coding = coding::fields(coding::field("teamId", &StoredReport::teamId),
                                                  coding::field("ownerId", &StoredReport::ownerId),
                                                  coding::field("report", &StoredReport::report));
};

struct MyReportsState {
    QList<StoredReport> reports;
    bool operator==(const MyReportsState&) const = default;
    static constexpr auto coding = coding::fields(coding::field("reports", &MyReportsState::reports));
};

// The list in state is the single store, kept in order of creation. Requests on one report reach
// it through owned(), which hands out a pointer into that list; new reports go in through add(),
// which returns a reference into it. Either is good until the list next grows or shrinks, so
// handlers finish with it before they remove or append. What a client sends passes refuse() first,
// because add() and share() check nothing themselves.
class MyReportsArea : public AreaWith<MyReportsState>, public AccountKept, public PlaceClaimed {
public:
    // A reset place's saved reports on the team are the new account's, and every report of
    // the team that names the place names the account.
    void followClaim(const DemoWorld&, const QString& teamId, const QString& placeId,
                     const QString& accountId) override {
        for (StoredReport& stored : state.reports)
            if (stored.teamId == teamId)
                followClaimIn(stored, placeId, accountId);
    }

    QString name() const override { return QStringLiteral("myReports"); }

    // The reports a deleted account kept for itself go.
    void forgetAccount(const DemoPerson& person) override {
        const QString& accountId = person.id;
        // Just the owner is compared, so reports the account had shared go too and vanish from the
        // team's second list.
        state.reports.removeIf([&](const StoredReport& r) { return r.ownerId == accountId; });
    }

    // Works from the world and time passed in and leaves m_backend alone, which stays null until
    // addRoutes() has run. The world must already hold a team, and without an account for the
    // coach nothing is stored.
    void seed(DemoWorld& world, const QDateTime& now) override {
        // The coach of the first team keeps two reports of their own and shares one
        // about the latest past match with the team.
        const DemoTeam& team = world.teams.first();
        const std::optional<QString> coach = world.accountForEmail(QString::fromLatin1(DemoWorld::coachEmail));
        if (!coach)
            return;
        // No dates are compared with each other: the last past match in list order wins, so this
        // relies on the events being listed from oldest to newest.
        const Event* latest = nullptr;
        for (const Event& event : world.events)
            if (event.teamId == team.id && event.type == u"GAME" && event.date < now)
                latest = &event;

        Report::Sentence pressure(Report::Kind::serve);
        pressure.qualities = {ScoutQuality::perfect, ScoutQuality::positive};
        add(world, team.id, *coach, QStringLiteral("Serve pressure"), pressure, std::nullopt, std::nullopt,
            now.addDays(-10));

        Report::Sentence sideOut(Report::Kind::attack);
        sideOut.after = Report::Sentence::Step{Report::Sentence::Step::Team::us, ScoutSkill::reception, {}};
        sideOut.groupBy = Report::Sentence::Group::rotation;
        // Match and set go together: with a past match this report is narrowed to its set 2,
        // without one both stay empty, so a set number is never stored without its match.
        add(world, team.id, *coach, QStringLiteral("Side-out attacks"), sideOut,
            latest ? std::optional<QString>(latest->id) : std::nullopt, latest ? std::optional<qint64>(2) : std::nullopt,
            now.addDays(-3));

        if (latest) {
            // The reference points at the last element of state.reports and is used up by share()
            // before anything else is appended, which could move the elements.
            StoredReport& shared = add(world, team.id, *coach, QStringLiteral("Receptions last match"),
                                       Report::Sentence(Report::Kind::reception), latest->id, std::nullopt,
                                       now.addDays(-2));
            share(world, shared, QStringLiteral("Look at who took the most serves, and how well."), now.addDays(-2));
        }
    }

    void addRoutes(DevBackend& backend) override {
        m_backend = &backend;
        // Rights and handlers ask the same owned(), so they cannot disagree. The handlers call it
        // again because they need the report itself, not just a yes or no.
        backend.rightsFor(QStringLiteral("my-reports/{}"),
                          [this](const Call& call) { return DevBackend::refuseUnless(owned(call)); });
        backend.on("GET", "teams/{}/my-reports", [this](Call& call) {
            const QString team = call.param(0);
            if (auto refusal = outsiderRefusal(m_backend->world(), team, call.accountID))
                return *refusal;
            MyReportList answer;
            // Despite its name this takes shared reports of any other member; no role is asked
            // for.
            QList<MyReport> fromCoach;
            // Both lists are filled from one sorted pass, so each comes out with the latest change
            // first.
            for (const StoredReport& stored : sorted()) {
                if (stored.teamId != team)
                    continue;
                // Ownership is tested before sharing, so a member's own shared report stays in the
                // first list and is not repeated in the second.
                if (stored.ownerId == call.accountID)
                    answer.mine.append(stored.report);
                else if (stored.report.sharedAt)
                    fromCoach.append(stored.report);
            }
            answer.fromCoach = fromCoach;
            return DevBackend::reply(answer);
        });
        backend.on("POST", "teams/{}/my-reports", [this](Call& call) {
            const QString team = call.param(0);
            if (auto refusal = outsiderRefusal(m_backend->world(), team, call.accountID))
                return *refusal;
            const std::optional<MyReportInput> input = DevBackend::body<MyReportInput>(call.request);
            // Creating needs both fields, whereas PATCH takes either one alone. Checking here also
            // allows the plain dereferences below.
            if (!input || !input->name || !input->sentence)
                return DevBackend::error(400, "A saved report needs a name and a report.");
            if (const auto refusal = refuse(team, *input))
                return *refusal;
            // A new report starts private: shared and note are not read here, and sharing takes a
            // later PATCH.
            StoredReport& stored = add(m_backend->world(), team, call.accountID, input->name->trimmed(),
                                       *input->sentence, input->eventId, input->setNumber, m_backend->now());
            return DevBackend::reply(stored.report, 201);
        });
        backend.on("PATCH", "my-reports/{}", [this](Call& call) {
            StoredReport* stored = owned(call);
            if (!stored)
                return DevBackend::error(404, "NotFound");
            const std::optional<MyReportInput> input = DevBackend::body<MyReportInput>(call.request);
            if (!input)
                return DevBackend::error(400, "That change couldn’t be read.");
            // The team comes from the stored report, as this path names no team.
            if (const auto refusal = refuse(stored->teamId, *input))
                return *refusal;
            MyReport& report = stored->report;
            if (input->name)
                report.name = input->name->trimmed();
            if (input->sentence)
                report.sentence = *input->sentence;
            // The scoped flag tells "no match any more" from "match not mentioned". With it set
            // and no eventId, match, set number and title are all cleared; without it all three
            // stay. The title is looked up after eventId is assigned, since it is read from the
            // report.
            if (input->scoped) {
                report.eventId = input->eventId;
                report.setNumber = input->setNumber;
                report.matchTitle = titleOf(m_backend->world(), report.eventId);
            }
            // Three cases: true shares, false takes back, absent leaves sharing alone. Sharing
            // again renews the time and replaces the note, so a repeat without a note drops the
            // earlier one.
            if (input->shared == true)
                share(m_backend->world(), *stored, input->note.value_or(QString()), m_backend->now());
            else if (input->shared == false)
                unshare(report);
            // Moved by sharing and unsharing too, so those also bring the report to the top of the
            // list.
            report.updatedAt = m_backend->now();
            return DevBackend::reply(report);
        });
        backend.on("DELETE", "my-reports/{}", [this](Call& call) {
            StoredReport* stored = owned(call);
            if (!stored)
                return DevBackend::error(404, "NotFound");
            // Copied out first, because removeIf shifts elements while it runs and stored points
            // into that same list.
            const QString id = stored->report.id;
            state.reports.removeIf([&](const StoredReport& r) { return r.report.id == id; });
            return ServerReply::json(200, QJsonObject{{"success", true}});
        });
    }

private:
    // The title is copied into the report when its match is set, so a later change to the event's
    // title does not show until the match is set again. No match and an unknown id both give no
    // title.
    static std::optional<QString> titleOf(const DemoWorld& world, const std::optional<QString>& eventId) {
        if (!eventId)
            return std::nullopt;
        const Event* event = world.event(*eventId);
        return event ? std::optional<QString>(event->title) : std::nullopt;
    }

    StoredReport& add(DemoWorld& world, const QString& team, const QString& owner, const QString& name,
                      const Report::Sentence& sentence, const std::optional<QString>& eventId,
                      const std::optional<qint64>& setNumber, const QDateTime& at) {
        StoredReport stored;
        stored.teamId = team;
        stored.ownerId = owner;
        // The counter belongs to the world and is raised before use, so from 41 the next id is
        // "report-42".
        stored.report.id = QStringLiteral("report-") + QString::number(++world.serial);
        stored.report.name = name;
        stored.report.sentence = sentence;
        stored.report.eventId = eventId;
        stored.report.matchTitle = titleOf(world, eventId);
        stored.report.setNumber = setNumber;
        stored.report.createdAt = stored.report.updatedAt = at;
        state.reports.append(stored);
        return state.reports.last();
    }

    // A set sharedAt is what the team's list tests for. The author's name is a copy taken now; if
    // the owner is not found the id is still given, without a name. A note of nothing but spaces
    // is stored as none.
    static void share(const DemoWorld& world, StoredReport& stored, const QString& note, const QDateTime& at) {
        const DemoPerson* owner = world.person(stored.ownerId);
        stored.report.sharedAt = at;
        stored.report.sharedNote = note.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(note.trimmed());
        stored.report.author =
            MyReport::Author{stored.ownerId, owner ? std::optional<QString>(owner->name) : std::nullopt};
    }

    // Clears the three fields share() sets, so that no note or author lingers on a report that is
    // private again.
    static void unshare(MyReport& report) {
        report.sharedAt = std::nullopt;
        report.sharedNote = std::nullopt;
        report.author = std::nullopt;
    }

    static bool myReportsTooLong(const QString& text, qsizetype limit) {
        // A text is too long when cutting it to the limit leaves something out: 81 plain letters
        // cut to 80 come back shorter, 80 come back whole.
        return Report::leadingCharacters(text, limit).size() < text.size();
    }

    // What a create or change may not hold: an empty or long name or note, or a match
    // that is not the team's.
    std::optional<ServerReply> refuse(const QString& team, const MyReportInput& input) const {
        // Length is judged before trimming and emptiness after: 79 letters with a space at each
        // end make 81 and are refused, though 79 would be stored. An absent name passes, as a
        // change need not carry one.
        if (input.name && (input.name->trimmed().isEmpty() || myReportsTooLong(*input.name, kReportNameLimit) ||
                           !TextRules::isLine(input.name->trimmed())))
            return DevBackend::error(400, "A saved report needs a name of at most 80 characters.");
        if (input.note && (myReportsTooLong(*input.note, kReportNoteLimit) || !TextRules::isNote(*input.note)))
            return DevBackend::error(400, "The note is too long.");
        if (input.scoped && input.eventId) {
            const Event* event = m_backend->world().event(*input.eventId);
            // An unknown match and another team's match get the same answer, so the reply does not
            // reveal that the other one exists.
            if (!event || event->teamId != team)
                return DevBackend::error(404, "NotFound");
        }
        return std::nullopt;
    }

    // The caller's own report named in the path; others' reports are not found.
    // The caller's own report, of a team it is in; another's answers as one that does not exist.
    StoredReport* owned(const Call& call) {
        for (StoredReport& stored : state.reports)
            if (stored.report.id == call.param(0))
                return ownerRefusal(m_backend->world(), stored.teamId, stored.ownerId, call.accountID,
                                    OwnerRule::hiddenFromOthers)
                           ? nullptr
                           : &stored;
        return nullptr;
    }

    // Most recently changed first.
    QList<StoredReport> sorted() const {
        // Sorting works on a copy, so the stored list keeps its order of creation, and the stable
        // sort falls back on that order for equal times. The seeded reports, changed 10, 3 and 2
        // days ago, come out as 2, 3, 10.
        QList<StoredReport> list = state.reports;
        std::stable_sort(list.begin(), list.end(), [](const StoredReport& a, const StoredReport& b) {
            return a.report.updatedAt > b.report.updatedAt;
        });
        return list;
    }

    DevBackend* m_backend = nullptr;
};

} // namespace

std::unique_ptr<Area> makeMyReportsArea() {
    return std::make_unique<MyReportsArea>();
}

} // namespace devbackend
