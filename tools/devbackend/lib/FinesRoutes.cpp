// The team's fine board: a few fines of the season, open, waiting for payment, paid and
// waived, with each member's sums.
#include "Routes.h"
#include "TextRules.h"
#include "base/CharacterCount.h"

#include "api/contracts/Success.h"
#include "club/FineContracts.h"

namespace devbackend {

namespace {

// One fine together with the team it belongs to. The fines of all teams share one flat list, so
// readers match teamId before they look at the fine itself.
struct DemoFine {
    QString teamId;
    FineBoard::Fine fine;
    bool operator==(const DemoFine&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("teamId", &DemoFine::teamId), coding::field("fine", &DemoFine::fine));
};

// A catalogue item with its team, kept in one flat list in the same way as the fines.
struct DemoCatalogItem {
    QString teamId;
    FineCatalogItem item;
    bool operator==(const DemoCatalogItem&) const = default;
    static constexpr auto coding = coding::fields(coding::field("teamId", &DemoCatalogItem::teamId),
                                                  coding::field("item", &DemoCatalogItem::item));
};

// What the area keeps between calls. Handlers work on pointers into these lists, so such a pointer
// holds only until something is appended to or removed from the list it came from.
struct FinesState {
    QList<DemoFine> fines;
    QList<DemoCatalogItem> catalog; // a team without items gets the demo catalogue
    bool operator==(const FinesState&) const = default;
    static constexpr auto coding = coding::fields(coding::field("fines", &FinesState::fines),
                                                  coding::field("catalog", &FinesState::catalog).orDefault());
};

// The parts of a seeded fine that differ from row to row; seed() derives the player, the event and
// the dates from the row's index.
struct FineSeed {
    const char* title;
    qint64 cents;
    FineBoard::Fine::Status status;
};

// The rows cover open, paid, pendingPayment and waived, so a seeded board shows each of these
// states. The order matters: the index picks the player and the training and ends up in the fine's
// id.
const FineSeed kFines[] = {
    {"Late to training", 500, FineBoard::Fine::Status::open},
    {"Forgot the kit", 300, FineBoard::Fine::Status::paid},
    {"Phone rang in the team talk", 200, FineBoard::Fine::Status::pendingPayment},
    {"Late to the bus", 1000, FineBoard::Fine::Status::waived},
    {"Missed training without notice", 1000, FineBoard::Fine::Status::open},
};

// The demo catalogue of a team: two flat items and one charged per unit.
QList<FineCatalogItem> demoCatalog(const QString& teamId) {
    // Builds an active item with a 14-day payment period. Passing a unit makes it a per-unit item;
    // passing none makes it flat.
    const auto item = [&](const char* key, const char* title, qint64 cents, std::optional<QString> unit) {
        FineCatalogItem i;
        // The team's id is part of the item's id, so two teams with the demo catalogue never share
        // one: "team-first" gets "team-first-catalog-late".
        i.id = teamId + QStringLiteral("-catalog-") + QLatin1String(key);
        i.title = QString::fromUtf8(title);
        i.defaultAmountCents = cents;
        i.unitLabel = std::move(unit);
        i.paymentPeriodDays = 14;
        i.isActive = true;
        return i;
    };
    // With a unit the price is per unit, so twelve missed serves at 50 cents make a fine of 600
    // cents.
    return {item("late", "Late to training", 500, std::nullopt), item("kit", "Forgot the kit", 300, std::nullopt),
            item("serves", "Missed serves", 50, QStringLiteral("serve"))};
}

// The bound on units for both issuing and editing. At the highest catalogue price the largest
// amount is 999 * 1000000 = 999000000 cents, far inside qint64.
constexpr qint64 kMostUnits = 999;
// Limits the reason of a fine, the reason for waiving it and the description of a catalogue item.
constexpr int kLongestReason = 500;
constexpr int kLongestTitle = 80;
constexpr int kLongestUnit = 20;
// In cents, so 1000000 stands for 10,000.00.
constexpr qint64 kHighestPrice = 1000000;

// The short answer to a write. It carries just the values a write can change in a sum; people,
// dates and reasons are read from the board.
APIContracts::FineSummary summaryOf(const FineBoard::Fine& fine) {
    return APIContracts::FineSummary{fine.id, fine.status, fine.quantity, fine.amountCents};
}

// A member of the team as a fine names it: by the team's name for the place (an unclaimed
// place has no account to name it), else the account's.
FineBoard::Person personOf(const DemoWorld& world, const QString& teamId, const QString& userId) {
    // The name is optional on the member. Without one the lookup falls through to the account
    // below.
    if (const TeamMember* member = world.member(teamId, userId); member && member->user.name)
        return FineBoard::Person{userId, member->user.name, std::nullopt};
    // An id that matches neither a named member nor an account still yields a Person, with the id
    // and no name, so callers need no failure path.
    const DemoPerson* person = world.person(userId);
    return FineBoard::Person{userId, person ? std::optional(person->name) : std::nullopt, std::nullopt};
}

// Keeps the fines and the catalogues of all teams in `state` and serves them over the routes
// below. Reads work on copies and add what depends on the moment, such as overdue; writes change
// the stored fine in place. followClaim rewrites the people inside stored fines, because a fine
// holds copies of names, not references to members.
class FinesArea : public AreaWith<FinesState>, public PlaceClaimed {
public:
    QString name() const override { return QStringLiteral("fines"); }

    // The team's fines issued to the place, and those it issued, paid or waived, are the
    // account's, named as the member is now.
    void followClaim(const DemoWorld& world, const QString& teamId, const QString& placeId,
                     const QString& accountId) override {
        // Looked up once under the account's id, so the claim must already be in the world when
        // this runs for the team's own name to be found.
        const FineBoard::Person now = personOf(world, teamId, accountId);
        // Replaces the whole person, id and name together. People with another id stay as they
        // are, so a fine between two other members is untouched.
        const auto follow = [&](FineBoard::Person& named) {
            if (named.id == placeId)
                named = now;
        };
        for (DemoFine& held : state.fines) {
            if (held.teamId != teamId)
                continue;
            // One fine can name the place in several roles, so each role is checked on its own.
            follow(held.fine.issuedTo);
            follow(held.fine.issuedBy);
            if (held.fine.paidBy)
                follow(*held.fine.paidBy);
            if (held.fine.waivedBy)
                follow(*held.fine.waivedBy);
        }
    }

    // The team's catalogue items, the demo ones filled in the first time.
    QList<DemoCatalogItem*> catalogFor(const QString& teamId) {
        // Pointers into state.catalog, so that itemOf can edit the stored item. They are valid
        // until the next append to the catalogue.
        QList<DemoCatalogItem*> items;
        for (DemoCatalogItem& held : state.catalog)
            if (held.teamId == teamId)
                items.append(&held);
        // Archived items count here too. A team that archived everything therefore keeps its own
        // list and does not get the demo items again.
        if (!items.isEmpty())
            return items;
        // The items are stored, not just returned, so that later edits and archiving have
        // something to act on.
        for (const FineCatalogItem& item : demoCatalog(teamId))
            state.catalog.append(DemoCatalogItem{teamId, item});
        // The second pass finds the items just appended and returns, so the recursion is one level
        // deep. The pointers are collected only after the last append, since appending can move
        // the elements.
        return catalogFor(teamId);
    }

    // Gives each team with a past training one fine per row of kFines. Nothing here is random, so
    // the same world and time give the same board.
    void seed(DemoWorld& world, const QDateTime& now) override {
        for (const DemoTeam& team : world.teams) {
            QString coachId;
            QList<QString> players;
            // The conditional yields a reference to assign to, and emplace_back runs only for a
            // member who is not a coach, so no empty player is added for a coach. With several
            // coaches the last one in the list issues the fines.
            for (const TeamMember& member : team.members)
                (member.role == u"COACH" ? coachId : players.emplace_back()) = member.userId;
            QList<const Event*> past;
            // Only trainings before now count, so a fine never refers to an event still to come.
            for (const Event& event : world.events)
                if (event.teamId == team.id && event.date < now && event.type == u"TRAINING")
                    past.append(&event);
            // Without a past training the loop does not start. That also keeps the remainder by
            // past.size() below from dividing by zero.
            for (qsizetype i = 0; i < qsizetype(std::size(kFines)) && !past.isEmpty(); ++i) {
                const FineSeed& seed = kFines[i];
                // Hashing the team's id with the row's index spreads the fines over the players
                // and picks the same player on each run.
                const QString player = players.at(qsizetype(stableHash(team.id + QString::number(i)) % players.size()));
                // Steps back through the trainings three at a time, starting from the last in the
                // list, and wraps around. With five trainings the rows take indexes 4, 1, 3, 0 and
                // 2; the remainder keeps the index in range for shorter lists.
                const Event* event = past.at(past.size() - 1 - (i * 3) % past.size());
                FineBoard::Fine fine;
                // Numbered from 1, so the first row of "team-first" becomes "team-first-fine-1".
                fine.id = team.id + QStringLiteral("-fine-") + QString::number(i + 1);
                fine.title = QString::fromUtf8(seed.title);
                fine.quantity = 1;
                fine.unitAmountCents = seed.cents;
                fine.amountCents = seed.cents;
                fine.currency = QStringLiteral("EUR");
                fine.status = seed.status;
                // Three hours after the training's date, so a training at 18:00 has its fine
                // issued at 21:00 and due fourteen days later.
                fine.issuedAt = event->date.addSecs(3 * 3600);
                fine.dueAt = fine.issuedAt.addDays(14);
                fine.event = FineBoard::EventRef{event->id, event->title, event->date};
                fine.issuedTo = personOf(world, team.id, player);
                fine.issuedBy = personOf(world, team.id, coachId);
                // Settled rows need the matching date and person as well as the status. Here the
                // coach who issued the fine also settles it, after two days when paid and after
                // one when waived.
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

    // The handlers keep `this` and the backend's address, so both must live as long as the routes
    // can be called. The small lambdas shared between handlers are captured by copy, since they go
    // out of scope when this method returns.
    void addRoutes(DevBackend& backend) override {
        DevBackend* b = &backend;
        backend.on("GET", "teams/{}/fines/board", [this, b](Call& call) {
            const DemoWorld& world = b->world();
            const DemoTeam* team = world.team(call.param(0));
            // An unknown team and a team the caller is not in give the same 404, so the answer
            // does not tell them apart.
            if (!team || !world.member(team->id, call.accountID))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            FineBoard board;
            board.currency = QStringLiteral("EUR");
            board.viewer.userId = call.accountID;
            // Only active members who are not coaches get a row of sums, and they get it even
            // without a fine.
            for (const TeamMember& member : team->members)
                if (member.status == u"ACTIVE" && member.role != u"COACH")
                    board.members.append(FineBoard::MemberTotal{member.userId, member.user.name, std::nullopt});
            const QDateTime now = b->now();
            for (const DemoFine& held : state.fines) {
                if (held.teamId != team->id)
                    continue;
                // A copy, because overdue depends on the current time and must not end up in the
                // stored fine.
                FineBoard::Fine fine = held.fine;
                // A paid or waived fine is never overdue, however old its due date. A fine without
                // a due date is not overdue either.
                fine.overdue = fine.isOutstanding() && fine.dueAt && *fine.dueAt < now;
                board.fines.append(fine);
                // A fine of someone without a row, such as a member who is no longer active, is
                // still on the board but adds to no member's sums.
                for (FineBoard::MemberTotal& total : board.members) {
                    if (total.userId != fine.issuedTo.id)
                        continue;
                    // Each fine goes into exactly one of the three sums. Only outstanding ones are
                    // counted as well as summed.
                    if (fine.isOutstanding()) {
                        total.openCents += fine.amountCents;
                        ++total.openCount;
                    } else if (fine.status == FineBoard::Fine::Status::paid) {
                        total.paidCents += fine.amountCents;
                    } else {
                        total.waivedCents += fine.amountCents;
                    }
                }
                // Kept apart from the rows, so a viewer without a row, such as a coach, still sees
                // what they owe.
                if (fine.issuedTo.id == call.accountID && fine.isOutstanding())
                    board.viewer.openCents += fine.amountCents;
            }
            return DevBackend::reply(board);
        });

        // The coach’s writes: refusals first (outside the team 404, a member not coaching 403), then the
        // body (400 "InvalidFine"), then the fine's state (409 "FineNotOpen", "FineNotSettled").
        const auto coachOf = [b](Call& call) -> std::optional<ServerReply> {
            return nonCoachRefusal(b->world(), call.param(0), call.accountID);
        };

        backend.on("POST", "teams/{}/fines", [this, b, coachOf](Call& call) {
            if (auto refusal = coachOf(call))
                return *refusal;
            const QString teamId = call.param(0);
            const auto issue = DevBackend::body<APIContracts::FineIssueRequest>(call.request);
            if (!issue || issue->issuedToUserIds.isEmpty())
                return DevBackend::error(400, QStringLiteral("InvalidFine"));
            // A copy of the item, so nothing below depends on a pointer into the catalogue. An
            // archived item is treated like an unknown one and ends in 400.
            std::optional<FineCatalogItem> item;
            for (const DemoCatalogItem* known : catalogFor(teamId))
                if (known->item.id == issue->catalogItemId && known->item.isActive)
                    item = known->item;
            if (!item)
                return DevBackend::error(400, QStringLiteral("InvalidFine"));
            // A flat item is always one unit, whatever the request says. A per-unit item needs a
            // quantity: a missing one becomes 0 and is refused below.
            const qint64 quantity = item->unitLabel ? issue->quantity.value_or(0) : 1;
            if (quantity < 1 || quantity > kMostUnits || (issue->reason && !TextRules::isNote(*issue->reason, kLongestReason)))
                return DevBackend::error(400, QStringLiteral("InvalidFine"));
            // All recipients are checked before the first fine is stored, so one unknown id
            // refuses the whole request and leaves no half-issued batch.
            for (const QString& userId : issue->issuedToUserIds)
                if (!b->world().member(teamId, userId))
                    return DevBackend::error(400, QStringLiteral("InvalidFine"));
            // Read once, so all fines of one request share the same issue and due times.
            const QDateTime now = b->now();
            APIContracts::FineIssued issued;
            for (const QString& userId : issue->issuedToUserIds) {
                FineBoard::Fine fine;
                fine.id = b->newID(QStringLiteral("fine-"));
                fine.title = item->title;
                fine.reason = issue->reason;
                fine.quantity = quantity;
                // Title, unit and price are copied from the item. Later changes to the catalogue
                // leave fines already issued as they are.
                fine.unitAmountCents = item->defaultAmountCents;
                fine.unitLabel = item->unitLabel;
                fine.amountCents = quantity * item->defaultAmountCents;
                fine.currency = QStringLiteral("EUR");
                fine.issuedAt = now;
                // An item without a payment period gives a fine without a due date.
                if (item->paymentPeriodDays)
                    fine.dueAt = now.addDays(*item->paymentPeriodDays);
                // The event is optional detail: an unknown one, or one of another team, is left
                // out and the fine is still issued.
                if (issue->eventId)
                    if (const Event* event = b->world().event(*issue->eventId); event && event->teamId == teamId)
                        fine.event = FineBoard::EventRef{event->id, event->title, event->date};
                fine.issuedTo = personOf(b->world(), teamId, userId);
                fine.issuedBy = personOf(b->world(), teamId, call.accountID);
                state.fines.append(DemoFine{teamId, fine});
                issued.fines.append(summaryOf(fine));
            }
            return DevBackend::reply(issued, 201);
        });

        // One fine of the team, with the checks every single-fine write shares.
        const auto fineOf = [this, coachOf](Call& call, FineBoard::Fine*& found) -> std::optional<ServerReply> {
            if (auto refusal = coachOf(call))
                return refusal;
            // Both ids must match, so a coach cannot reach another team's fine through their own
            // team's path.
            for (DemoFine& held : state.fines)
                if (held.teamId == call.param(0) && held.fine.id == call.param(1))
                    found = &held.fine;
            if (!found)
                return DevBackend::error(404, QStringLiteral("NotFound"));
            return std::nullopt;
        };
        // Guards the writes that need an open fine. A fine with pendingPayment is refused here
        // just like a settled one.
        const auto open = [](const FineBoard::Fine& fine) -> std::optional<ServerReply> {
            if (fine.status != FineBoard::Fine::Status::open)
                return DevBackend::error(409, QStringLiteral("FineNotOpen"));
            return std::nullopt;
        };

        backend.on("PATCH", "teams/{}/fines/{}", [fineOf, open](Call& call) {
            FineBoard::Fine* fine = nullptr;
            if (auto refusal = fineOf(call, fine))
                return *refusal;
            // The state is checked before the body is read, so a settled fine answers 409 even
            // when the body is invalid too.
            if (auto refusal = open(*fine))
                return *refusal;
            const auto edit = DevBackend::body<APIContracts::FineEditRequest>(call.request);
            // A quantity may be sent only for a fine with a unit. A flat fine refuses any
            // quantity, even 1.
            if (!edit || !TextRules::isNote(edit->reason, kLongestReason) ||
                (edit->quantity && (!fine->unitLabel || *edit->quantity < 1 || *edit->quantity > kMostUnits)))
                return DevBackend::error(400, QStringLiteral("InvalidFine"));
            // The amount follows the quantity at the fine's own stored price, not the catalogue's
            // current one: 50 cents a serve edited from 3 to 5 goes from 150 to 250.
            if (edit->quantity) {
                fine->quantity = *edit->quantity;
                fine->amountCents = fine->quantity * fine->unitAmountCents;
            }
            // The reason is replaced on each edit, so an empty text clears the old one.
            fine->reason = edit->reason.isEmpty() ? std::nullopt : std::optional(edit->reason);
            return DevBackend::reply(APIContracts::FineMutation{summaryOf(*fine)});
        });

        backend.on("DELETE", "teams/{}/fines/{}", [this, fineOf, open](Call& call) {
            FineBoard::Fine* fine = nullptr;
            if (auto refusal = fineOf(call, fine))
                return *refusal;
            if (auto refusal = open(*fine))
                return *refusal;
            // Copied first, because removeIf moves elements and destroys the one `fine` points to.
            const QString id = fine->id;
            state.fines.removeIf([&](const DemoFine& held) { return held.fine.id == id; });
            return DevBackend::reply(APIContracts::Success{true});
        });

        backend.on("POST", "teams/{}/fines/{}/mark-paid", [b, fineOf, open](Call& call) {
            FineBoard::Fine* fine = nullptr;
            if (auto refusal = fineOf(call, fine))
                return *refusal;
            if (auto refusal = open(*fine))
                return *refusal;
            fine->status = FineBoard::Fine::Status::paid;
            fine->paidAt = b->now();
            // The coach making the call is recorded as the payer, not the person who was fined.
            fine->paidBy = personOf(b->world(), call.param(0), call.accountID);
            return DevBackend::reply(APIContracts::FineMutation{summaryOf(*fine)});
        });

        backend.on("POST", "teams/{}/fines/{}/waive", [b, fineOf, open](Call& call) {
            FineBoard::Fine* fine = nullptr;
            if (auto refusal = fineOf(call, fine))
                return *refusal;
            if (auto refusal = open(*fine))
                return *refusal;
            const auto waive = DevBackend::body<APIContracts::FineWaiveRequest>(call.request);
            if (!waive || !TextRules::isNote(waive->reason, kLongestReason))
                return DevBackend::error(400, QStringLiteral("InvalidFine"));
            fine->status = FineBoard::Fine::Status::waived;
            fine->waivedAt = b->now();
            fine->waivedBy = personOf(b->world(), call.param(0), call.accountID);
            // An empty reason is allowed and stored as none.
            fine->waiveReason = waive->reason.isEmpty() ? std::nullopt : std::optional(waive->reason);
            return DevBackend::reply(APIContracts::FineMutation{summaryOf(*fine)});
        });

        // The way back from paid or waived. The issue and due dates stay, so a fine reopened after
        // its due date can show as overdue at once.
        backend.on("POST", "teams/{}/fines/{}/reopen", [fineOf](Call& call) {
            FineBoard::Fine* fine = nullptr;
            if (auto refusal = fineOf(call, fine))
                return *refusal;
            if (fine->status != FineBoard::Fine::Status::paid && fine->status != FineBoard::Fine::Status::waived)
                return DevBackend::error(409, QStringLiteral("FineNotSettled"));
            fine->status = FineBoard::Fine::Status::open;
            // Both settlements are cleared, whichever one applied, so a later payment or waiver
            // does not stand beside traces of the earlier one.
            fine->paidAt.reset();
            fine->paidBy.reset();
            fine->waivedAt.reset();
            fine->waivedBy.reset();
            fine->waiveReason.reset();
            return DevBackend::reply(APIContracts::FineMutation{summaryOf(*fine)});
        });

        backend.on("GET", "teams/{}/fines/catalog", [this, b](Call& call) {
            const DemoWorld& world = b->world();
            if (!world.team(call.param(0)) || !world.member(call.param(0), call.accountID))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            // Archived items only for coaches who ask for them.
            const bool inactive = call.query.queryItemValue(QStringLiteral("includeInactive")) == u"true" &&
                                  world.isCoach(call.param(0), call.accountID);
            APIContracts::FineCatalog catalog;
            // The first read of a team's catalogue stores the demo items, so this GET can change
            // the state.
            for (const DemoCatalogItem* held : catalogFor(call.param(0)))
                if (held->item.isActive || inactive)
                    catalog.items.append(held->item);
            return DevBackend::reply(catalog);
        });

        // A catalogue body the editor could have sent: a title, a price from 1 cent to
        // 10,000, a short unit and a period of at most a year.
        const auto validItem = [](const std::optional<APIContracts::FineCatalogRequest>& body) {
            // The title's length is checked as sent, before write trims it. An empty unit is
            // refused, because the mere presence of a unit makes an item per-unit; a flat item has
            // to leave it out.
            return body && !body->title.trimmed().isEmpty() && TextRules::isLine(body->title, kLongestTitle) &&
                   TextRules::isNote(body->description, kLongestReason) && body->defaultAmountCents >= 1 &&
                   body->defaultAmountCents <= kHighestPrice &&
                   (!body->unitLabel || (!body->unitLabel->isEmpty() && TextRules::isLine(*body->unitLabel, kLongestUnit))) &&
                   (!body->paymentPeriodDays || (*body->paymentPeriodDays >= 1 && *body->paymentPeriodDays <= 365));
        };
        // Replaces all editable fields, so what the request leaves out is cleared: without a unit
        // a per-unit item becomes flat. The id and isActive are not touched, so editing an
        // archived item does not bring it back.
        const auto write = [](FineCatalogItem& item, const APIContracts::FineCatalogRequest& body) {
            item.title = body.title.trimmed();
            item.description = body.description.isEmpty() ? std::nullopt : std::optional(body.description);
            item.defaultAmountCents = body.defaultAmountCents;
            item.unitLabel = body.unitLabel;
            item.paymentPeriodDays = body.paymentPeriodDays;
        };

        backend.on("POST", "teams/{}/fines/catalog", [this, b, coachOf, validItem, write](Call& call) {
            if (auto refusal = coachOf(call))
                return *refusal;
            const auto body = DevBackend::body<APIContracts::FineCatalogRequest>(call.request);
            if (!validItem(body))
                return DevBackend::error(400, QStringLiteral("InvalidFineCatalogItem"));
            // Called for its side effect. Were the new item appended first, the team's list would
            // no longer be empty and the demo items would never be filled in.
            catalogFor(call.param(0));
            FineCatalogItem item;
            item.id = b->newID(QStringLiteral("catalog-"));
            item.isActive = true;
            write(item, *body);
            state.catalog.append(DemoCatalogItem{call.param(0), item});
            return DevBackend::reply(APIContracts::FineCatalogMutation{item}, 201);
        });

        // The catalogue's counterpart of fineOf, with the same need for a null pointer on entry.
        // It finds archived items too.
        const auto itemOf = [this, coachOf](Call& call, FineCatalogItem*& found) -> std::optional<ServerReply> {
            if (auto refusal = coachOf(call))
                return refusal;
            for (DemoCatalogItem* held : catalogFor(call.param(0)))
                if (held->item.id == call.param(1))
                    found = &held->item;
            if (!found)
                return DevBackend::error(404, QStringLiteral("NotFound"));
            return std::nullopt;
        };

        backend.on("PATCH", "teams/{}/fines/catalog/{}", [itemOf, validItem, write](Call& call) {
            FineCatalogItem* item = nullptr;
            if (auto refusal = itemOf(call, item))
                return *refusal;
            const auto body = DevBackend::body<APIContracts::FineCatalogRequest>(call.request);
            if (!validItem(body))
                return DevBackend::error(400, QStringLiteral("InvalidFineCatalogItem"));
            write(*item, *body);
            return DevBackend::reply(APIContracts::FineCatalogMutation{*item});
        });

        // Archiving an item a second time succeeds again, since the item is still found.
        backend.on("DELETE", "teams/{}/fines/catalog/{}", [itemOf](Call& call) {
            FineCatalogItem* item = nullptr;
            if (auto refusal = itemOf(call, item))
                return *refusal;
            item->isActive = false; // archived: kept for the fines issued from it
            return DevBackend::reply(APIContracts::Success{true});
        });
    }
};

} // namespace

std::unique_ptr<Area> makeFinesArea() {
    return std::make_unique<FinesArea>();
}

} // namespace devbackend
