// One guest, whichever way she was made: the coach put her on a training by name (someone
// new, or a guest who has the app), or an invitation reached her. Each of them is then among
// the team's guests everywhere a coach meets guests (the guest list, Invite guests, Add
// guest's names, the players to make members), gets a sign-in link when she has no
// account, sees in guest mode every training she is on, and can be made a member.
#include "DevBackendFixture.h"

#include "events/GuestCandidate.h"
#include "events/GuestHome.h"
#include "events/GuestInvitationSheet.h"
#include "store/AppStore.h"

#include <gtest/gtest.h>

using testsupport::await;

namespace {

const QDateTime kGuestsNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

// "" when the call succeeds, the server's code (or the kind) otherwise.
template <class Task>
std::string guestsRefusal(Task&& task) {
    try {
        await(std::forward<Task>(task));
        return {};
    } catch (const APIError& error) {
        return error.kind() == APIError::Kind::server ? error.code().toStdString()
                                                      : "kind " + std::to_string(int(error.kind()));
    }
}

class GuestsEverywhere : public ::testing::Test, protected devbackendtest::DevBackendSession {
protected:
    GuestsEverywhere() : DevBackendSession(kGuestsNow) {}
    void SetUp() override {
        startBackend();
        signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
        ASSERT_EQ(store->phase(), AppStore::Phase::ready);
        team = store->activeTeam()->id;
        for (const Event& event : backend->world().events)
            if (event.teamId == team && event.type == u"TRAINING" && event.date > kGuestsNow)
                trainings.append(event.id);
        ASSERT_GE(trainings.size(), 3);
        for (const QString& id : trainings)
            await(store->loadEventDetail(id));
    }

    static bool lists(const QList<PredefinedGuest>& guests, const QString& id) {
        return std::any_of(guests.cbegin(), guests.cend(), [&](const PredefinedGuest& g) { return g.id == id; });
    }
    // The guest the coach just put on the training, as the training's answers name her.
    QString guestOn(const QString& training, const QString& name) {
        for (const DemoResponseView& r : responses(training))
            if (r.name == name)
                return r.userId;
        return {};
    }
    struct DemoResponseView {
        QString userId;
        QString name;
    };
    QList<DemoResponseView> responses(const QString& training) {
        QList<DemoResponseView> found;
        const devbackend::DemoWorld& world = backend->world();
        for (const devbackend::DemoResponse& r : world.responsesTo(training))
            if (const TeamMember* place = world.answerer(team, r.userId))
                found.append({r.userId, place->user.name.value_or(QString())});
        return found;
    }

    QString team;
    QList<QString> trainings;
};

TEST_F(GuestsEverywhere, AGuestMadeAnyWayIsTheTeamsGuestEverywhere) {
    const devbackend::DemoPerson* noor =
        backend->world().person(*backend->world().accountForEmail(QString::fromLatin1(devbackend::DemoWorld::guestEmail)));
    ASSERT_TRUE(noor);
    // The club's other team's player a coach invites: a candidate with a team of her own.
    const GuestInvitationSheet offer = await(store->loadGuestInvitation(trainings[2]));
    const auto other = std::find_if(offer.candidates.cbegin(), offer.candidates.cend(),
                                    [](const GuestCandidate& c) { return c.team.has_value(); });
    ASSERT_NE(other, offer.candidates.cend());
    const GuestCandidate invitee = *other;

    struct Way {
        const char* name;
        std::function<QString()> make; // the guest's id
        QString training;              // the training she is on
        bool hasAccount;
        bool guestOnly; // she has no team of her own: guest mode is hers
    };
    const QList<Way> ways{
        {"put on a training by a new name",
         [&] {
             await(store->addGuest(trainings[0], QStringLiteral("Gala Reyes")));
             return guestOn(trainings[0], QStringLiteral("Gala Reyes"));
         },
         trainings[0], false, true},
        {"put on a training by the name of a guest with the app",
         [&] {
             await(store->addGuest(trainings[1], noor->name.toUpper()));
             return guestOn(trainings[1], noor->name);
         },
         trainings[1], true, true},
        {"invited from another team",
         [&] {
             GuestInvitationDraft draft(await(store->loadGuestInvitation(trainings[2])));
             draft.toggle(invitee.id);
             await(store->sendGuestInvitation(trainings[2], draft));
             return invitee.id;
         },
         trainings[2], true, false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const QString guest = way.make();
        ASSERT_FALSE(guest.isEmpty());

        // The coach's lists: Guests, Add guest's names, Invite guests of another training.
        const GuestPool pool = await(store->loadGuestPool());
        const auto pooled = std::find_if(pool.guests.cbegin(), pool.guests.cend(),
                                         [&](const GuestPoolMember& g) { return g.id == guest; });
        ASSERT_NE(pooled, pool.guests.cend()) << "in the team's guests";
        EXPECT_EQ(pooled->hasAccount, way.hasAccount);
        EXPECT_GE(pooled->invitedTrainings.value_or(0), 1) << "the training counts among hers";
        const QString elsewhere = trainings[(trainings.indexOf(way.training) + 1) % trainings.size()];
        EXPECT_TRUE(lists(await(store->loadEventGuests(elsewhere)), guest)) << "offered by Add guest";
        const GuestInvitationSheet sheet = await(store->loadGuestInvitation(elsewhere));
        EXPECT_TRUE(std::any_of(sheet.candidates.cbegin(), sheet.candidates.cend(),
                                [&](const GuestCandidate& c) { return c.id == guest; }))
            << "offered by Invite guests";

        // Her sign-in link: only a guest without an account gets one. With it, or with her
        // own account, she is in guest mode, where the training she is on shows.
        std::unique_ptr<Person> hers;
        if (!way.hasAccount) {
            const PlayerQRInvitation link = await(store->issueGuestLink(guest, true));
            hers = newPerson();
            await(hers->store->openPlayerQR(link.url));
            await(hers->store->claimPlayerQR());
            ASSERT_EQ(hers->store->phase(), AppStore::Phase::ready)
                << hers->store->qrError().value_or("").toStdString();
            EXPECT_EQ(hers->store->bootstrap()->user.id, guest);
        } else {
            EXPECT_EQ(guestsRefusal(store->issueGuestLink(guest, true)), "GuestCannotBeClaimed");
            if (way.guestOnly)
                hers = signInPerson(*noor->email);
        }
        if (way.guestOnly) {
            ASSERT_TRUE(hers && hers->store->isGuestOnly());
            await(hers->store->loadGuestHome());
            ASSERT_TRUE(hers->store->guestHome());
            const QList<GuestEvent> events = hers->store->guestHome()->events;
            const auto on = std::find_if(events.cbegin(), events.cend(),
                                         [&](const GuestEvent& e) { return e.id == way.training; });
            ASSERT_NE(on, events.cend()) << "she sees the training she is on";
            EXPECT_EQ(on->viewerStatus, ResponseStatus::going);
            await(hers->store->loadGuestEvent(way.training));
            EXPECT_TRUE(hers->store->guestEvents().contains(way.training)) << "and can open it";
        }

        // A member of the team from the coach's list of guests to make members.
        EXPECT_TRUE(lists(await(store->convertibleGuests()), guest));
        const TeamMember member = await(store->convertGuest(guest, std::nullopt, std::nullopt, QString()));
        EXPECT_EQ(member.userId, guest);
        EXPECT_EQ(member.status, "ACTIVE");
        EXPECT_FALSE(lists(await(store->convertibleGuests()), guest)) << "a member is no guest";
    }
}

// A guest without an account, put on a training, signs in with the link the coach gave her:
// guest mode lists the training with her answer, though no invitation was sent.
TEST_F(GuestsEverywhere, AGuestPutOnATrainingSeesItInGuestMode) {
    await(store->addGuest(trainings[0], QStringLiteral("Gala Reyes")));
    const QString gala = guestOn(trainings[0], QStringLiteral("Gala Reyes"));
    ASSERT_FALSE(gala.isEmpty());
    const PlayerQRInvitation link = await(store->issueGuestLink(gala, false));
    const auto phone = newPerson();
    await(phone->store->openPlayerQR(link.url));
    await(phone->store->claimPlayerQR());
    ASSERT_EQ(phone->store->phase(), AppStore::Phase::ready) << phone->store->qrError().value_or("").toStdString();
    ASSERT_TRUE(phone->store->isGuestOnly());
    await(phone->store->loadGuestHome());
    ASSERT_TRUE(phone->store->guestHome());
    const QList<GuestEvent> events = phone->store->guestHome()->events;
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().id, trainings[0]);
    EXPECT_FALSE(events.first().invited);
    EXPECT_EQ(events.first().viewerStatus, ResponseStatus::going);
    EXPECT_TRUE(GuestEvent::pendingInvitations(events).isEmpty()) << "listed under Coming up";
    await(phone->store->loadGuestEvent(trainings[0]));
    ASSERT_TRUE(phone->store->guestEvents().contains(trainings[0]));
    EXPECT_FALSE(phone->store->guestEvents().value(trainings[0]).invitation);
}

} // namespace
