/*
 * Runs the real API client and planner store against scripted replies, so that tests exercise the
 * actual encoding, session and loading code without a network. The constructor registers the
 * replies, restores a stored session, loads the plan and selects the block, in that order, since
 * each step relies on the one before. `loadPlayers` is a separate step for tests that need names
 * and positions, and it reuses the same transport. Edits stay in the store because autosave is put
 * off for longer than a test runs.
 */
#pragma once
// A planner store over a fake server holding one training plan with one block, loaded and
// with that block selected; and the attending players it answers with.
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "planner/store/TrainingPlannerStore.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace plannertest {

using testsupport::FakeReply;
using testsupport::FakeTransport;

// A loaded planner store over one block, selected.
struct Planner {
    // The order of these members matters: they are destroyed in reverse, and the store holds a
    // plain pointer to `api`, so the client has to outlive it.
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<MobileAPI> api;
    std::shared_ptr<TrainingPlannerStore> store;

    explicit Planner(const TrainingBlock& block) {
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "a"}, {"refresh_token", "r"}});
        });
        // The block is captured by value because the reply is built when the store asks for it.
        transport->on("GET", "/api/mobile/events/e1/training-plan", [block](const HTTPRequest&) {
            QJsonObject plan{{"id", "p"}, {"eventId", "e1"}, {"teamId", "t1"}};
            // The block goes through the wire encoding and back, so a test sees the block as the
            // store decodes it, not the object it passed in.
            plan["blocks"] = QJsonDocument::fromJson(coding::encode(PlannerContracts::Snapshot{{block}}, coding::wire()))
                                 .object()["blocks"];
            return FakeReply::json(200, QJsonObject{{"plan", plan}, {"canManage", true}});
        });
        auto tokens = std::make_shared<InMemoryTokenStorage>();
        // Has to be in place before `restoreSession`, which starts from the stored tokens.
        tokens->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, tokens, transport);
        api->preferredLanguages = [] { return QStringList{"en"}; };
        testsupport::await(api->restoreSession());
        store = TrainingPlannerStore::make("e1", "t1", api.get(), std::make_shared<MemoryPlannerDraftStorage>(), [] {});
        // No reply for saving is registered here, so an autosave during a test would find no
        // answer.
        store->autosaveDelay = std::chrono::hours(1);
        testsupport::await(store->load());
        // Only possible after loading, when the store knows a block with this id.
        store->selectBlock(block.id);
    }
    // A test may have suspended the store already, so a second call has to be harmless.
    ~Planner() { store->suspend(); }
};

// Answers the attending-players read with `players` and loads them into the store.
inline void loadPlayers(Planner& planner, const QList<PlannerContracts::Participant>& players) {
    // Registered before the load below, which requests this address. Tests call this before they
    // build tokens that show players.
    planner.transport->on("GET", "/api/mobile/events/e1/training-plan/participants?source=attending",
                          [players](const HTTPRequest&) {
                              return FakeReply::json(
                                  200, QJsonDocument::fromJson(coding::encode(PlannerContracts::Participants{players},
                                                                              coding::wire()))
                                           .object());
                          });
    testsupport::await(planner.store->loadParticipants());
}

} // namespace plannertest
