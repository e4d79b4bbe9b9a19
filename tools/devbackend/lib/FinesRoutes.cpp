// The team's fine board: a few fines of the season, open, waiting for payment, paid and
// waived, with each member's sums.
#include "Routes.h"

#include "club/FineBoard.h"

namespace devbackend {

namespace {

struct DemoFine {
    QString teamId;
    FineBoard::Fine fine;
    bool operator==(const DemoFine&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("teamId", &DemoFine::teamId), coding::field("fine", &DemoFine::fine));
};

struct FinesState {
    QList<DemoFine> fines;
    bool operator==(const FinesState&) const = default;
    static constexpr auto coding = coding::fields(coding::field("fines", &FinesState::fines));
};

struct FineSeed {
    const char* title;
    qint64 cents;
    FineBoard::Fine::Status status;
};

const FineSeed kFines[] = {
    {"Late to training", 500, FineBoard::Fine::Status::open},
    {"Forgot the kit", 300, FineBoard::Fine::Status::paid},
    {"Phone rang in the team talk", 200, FineBoard::Fine::Status::pendingPayment},
    {"Late to the bus", 1000, FineBoard::Fine::Status::waived},
    {"Missed training without notice", 1000, FineBoard::Fine::Status::open},
};

FineBoard::Person personOf(const DemoWorld& world, const QString& userId) {
    const DemoPerson* person = world.person(userId);
    return FineBoard::Person{userId, person ? std::optional(person->name) : std::nullopt, std::nullopt};
}

class FinesArea : public AreaWith<FinesState> {
public:
    QString name() const override { return QStringLiteral("fines"); }

    void seed(DemoWorld& world, const QDateTime& now) override {
        for (const DemoTeam& team : world.teams) {
            QString coachId;
            QList<QString> players;
            for (const TeamMember& member : team.members)
                (member.role == u"COACH" ? coachId : players.emplace_back()) = member.userId;
            QList<const Event*> past;
            for (const Event& event : world.events)
                if (event.teamId == team.id && event.date < now && event.type == u"TRAINING")
                    past.append(&event);
            for (qsizetype i = 0; i < qsizetype(std::size(kFines)) && !past.isEmpty(); ++i) {
                const FineSeed& seed = kFines[i];
                const QString player = players.at(qsizetype(stableHash(team.id + QString::number(i)) % players.size()));
                const Event* event = past.at(past.size() - 1 - (i * 3) % past.size());
                FineBoard::Fine fine;
                fine.id = team.id + QStringLiteral("-fine-") + QString::number(i + 1);
                fine.title = QString::fromUtf8(seed.title);
                fine.quantity = 1;
                fine.unitAmountCents = seed.cents;
                fine.amountCents = seed.cents;
                fine.currency = QStringLiteral("EUR");
                fine.status = seed.status;
                fine.issuedAt = event->date.addSecs(3 * 3600);
                fine.dueAt = fine.issuedAt.addDays(14);
                fine.event = FineBoard::EventRef{event->id, event->title, event->date};
                fine.issuedTo = personOf(world, player);
                fine.issuedBy = personOf(world, coachId);
                if (seed.status == FineBoard::Fine::Status::paid) {
                    fine.paidAt = fine.issuedAt.addDays(2);
                    fine.paidBy = fine.issuedBy;
                } else if (seed.status == FineBoard::Fine::Status::waived) {
                    fine.waivedAt = fine.issuedAt.addDays(1);
                    fine.waivedBy = fine.issuedBy;
                    fine.waiveReason = QStringLiteral("The bus was early");
                }
                state.fines.append(DemoFine{team.id, fine});
            }
        }
    }

    void addRoutes(DevBackend& backend) override {
        DevBackend* b = &backend;
        backend.on("GET", "teams/{}/fines/board", [this, b](Call& call) {
            const DemoWorld& world = b->world();
            const DemoTeam* team = world.team(call.param(0));
            if (!team || !world.member(team->id, call.accountID))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            FineBoard board;
            board.currency = QStringLiteral("EUR");
            board.viewer.userId = call.accountID;
            for (const TeamMember& member : team->members)
                if (member.status == u"ACTIVE" && member.role != u"COACH")
                    board.members.append(FineBoard::MemberTotal{member.userId, member.user.name, std::nullopt});
            const QDateTime now = b->now();
            for (const DemoFine& held : state.fines) {
                if (held.teamId != team->id)
                    continue;
                FineBoard::Fine fine = held.fine;
                fine.overdue = fine.isOutstanding() && fine.dueAt && *fine.dueAt < now;
                board.fines.append(fine);
                for (FineBoard::MemberTotal& total : board.members) {
                    if (total.userId != fine.issuedTo.id)
                        continue;
                    if (fine.isOutstanding()) {
                        total.openCents += fine.amountCents;
                        ++total.openCount;
                    } else if (fine.status == FineBoard::Fine::Status::paid) {
                        total.paidCents += fine.amountCents;
                    } else {
                        total.waivedCents += fine.amountCents;
                    }
                }
                if (fine.issuedTo.id == call.accountID && fine.isOutstanding())
                    board.viewer.openCents += fine.amountCents;
            }
            return DevBackend::reply(board);
        });
    }
};

} // namespace

std::unique_ptr<Area> makeFinesArea() {
    return std::make_unique<FinesArea>();
}

} // namespace devbackend
