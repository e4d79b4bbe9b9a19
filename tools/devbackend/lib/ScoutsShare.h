#pragma once
// What the match scouts area holds, lent to the areas that count from it: the team's
// published scouts (the reports), the private drafts and the teammates' Rally Check
// answers (the rally agreements). The scouts area lends its lists once, when it adds its
// routes; the others read them through `scoutsShare(backend)` while requests come in.
#include "DevBackend.h"

#include "base/coding/Coding.h"
#include "scouting/MatchScoutDocument.h"
#include "scouting/PlayerMatchScout.h"
#include "scouting/RallyCheck.h"
#include "scouting/services/PrivateMatchScout.h"

#include <QObject>
#include <QUuid>
#include <functional>

namespace devbackend {

struct SharedPublishedScout {
    const PlayerMatch::Scout* scout = nullptr;
    const MatchScoutDocument* document = nullptr;
    // When it was last published, in the world's order of events (`DemoWorld::serial`);
    // none for a scout the demo began with.
    std::optional<qint64> publishedOrder;
};

// One teammate's answer to one question of a rally of a scout draft, as the scouts area
// stores it.
struct SharedRallyAnswer {
    QUuid draftId;
    QString userId;
    qint64 rallyStartMs = 0;
    RallyCheck::Question question = RallyCheck::Question::winner;
    std::optional<RallyCheck::Side> winner;
    std::optional<qint64> endMs;
    bool cantTell = false;
    bool operator==(const SharedRallyAnswer&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("draftId", &SharedRallyAnswer::draftId), coding::field("userId", &SharedRallyAnswer::userId),
        coding::field("rallyStartMs", &SharedRallyAnswer::rallyStartMs),
        coding::field("question", &SharedRallyAnswer::question), coding::field("winner", &SharedRallyAnswer::winner),
        coding::field("endMs", &SharedRallyAnswer::endMs), coding::field("cantTell", &SharedRallyAnswer::cantTell));
};

class ScoutsShare : public QObject {
public:
    explicit ScoutsShare(QObject* parent) : QObject(parent) {}
    std::function<QList<SharedPublishedScout>()> published;
    std::function<const QList<PrivateMatchScout>&()> drafts;
    std::function<QList<SharedRallyAnswer>()> answers;
    // Adds an answer unless the teammate already answered that question of that rally.
    std::function<void(const SharedRallyAnswer&)> addAnswer;
};

// The scouts area's lists, or none before it lent them.
const ScoutsShare* scoutsShare(const DevBackend& backend);

// Lends the lists (held by the scouts area, which outlives every request). `Published`
// has `scout`, `document` and `publishedOrder`.
template <class Published>
void shareScouts(DevBackend& backend, const QList<Published>& published, const QList<PrivateMatchScout>& drafts,
                 QList<SharedRallyAnswer>& answers) {
    auto* share = new ScoutsShare(&backend);
    share->published = [&published] {
        QList<SharedPublishedScout> out;
        for (const Published& p : published)
            out.append({&p.scout, &p.document, p.publishedOrder});
        return out;
    };
    share->drafts = [&drafts]() -> const QList<PrivateMatchScout>& { return drafts; };
    share->answers = [&answers] { return answers; };
    share->addAnswer = [&answers](const SharedRallyAnswer& a) {
        for (const SharedRallyAnswer& held : answers)
            if (held.draftId == a.draftId && held.userId == a.userId && held.rallyStartMs == a.rallyStartMs &&
                held.question == a.question)
                return;
        answers.append(a);
    };
}

} // namespace devbackend
