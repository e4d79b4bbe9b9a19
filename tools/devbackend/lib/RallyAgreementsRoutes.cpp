// Rally agreements: what the teammates' Rally Check answers agree on, rally by rally, for
// a scout draft read from the match video. The answers are the match scouts area's; the
// demo's AI scouting of the latest match starts with a few teammates' answers.
#include "RallyCheckDemo.h"
#include "Routes.h"
#include "ScoutsShare.h"

#include "scouting/workspace/RallyAgreement.h"

#include <algorithm>
#include <map>

namespace devbackend {

namespace {

// Answers agree when at least two say the same winner and more say it than the other side;
// ends agree when at least two lie within a second of each other (the largest such group,
// its middle answer).
constexpr qint64 kRallyAgreementEndSpreadMs = 1000;

std::optional<RallyAgreement> agreedWinner(qint64 startMs, const QList<SharedRallyAnswer>& answers) {
    qint64 home = 0;
    qint64 away = 0;
    for (const SharedRallyAnswer& a : answers)
        if (!a.cantTell && a.winner)
            (*a.winner == RallyCheck::Side::home ? home : away) += 1;
    const qint64 most = std::max(home, away);
    if (most < 2 || home == away)
        return std::nullopt;
    return RallyAgreement{RallyCheck::Question::winner, startMs, home > away ? ScoutSide::home : ScoutSide::away,
                          std::nullopt, most};
}

std::optional<RallyAgreement> agreedEnd(qint64 startMs, const QList<SharedRallyAnswer>& answers) {
    QList<qint64> ends;
    for (const SharedRallyAnswer& a : answers)
        if (!a.cantTell && a.endMs)
            ends.append(*a.endMs);
    std::sort(ends.begin(), ends.end());
    qsizetype bestFrom = 0;
    qsizetype bestSize = 0;
    for (qsizetype from = 0, to = 0; from < ends.size(); ++from) {
        while (to < ends.size() && ends[to] - ends[from] <= kRallyAgreementEndSpreadMs)
            ++to;
        if (to - from > bestSize) {
            bestFrom = from;
            bestSize = to - from;
        }
    }
    if (bestSize < 2)
        return std::nullopt;
    return RallyAgreement{RallyCheck::Question::end, startMs, std::nullopt, ends[bestFrom + bestSize / 2], bestSize};
}

class RallyAgreementsArea : public Area {
public:
    QString name() const override { return QStringLiteral("rallyAgreements"); }

    void addRoutes(DevBackend& backend) override {
        m_backend = &backend;
        addDemoAnswers();
        backend.on("GET", "match-scout-drafts/{}/rally-agreements", [this](Call& call) {
            const PrivateMatchScout* draft = readableDraft(call);
            if (!draft)
                return DevBackend::error(404, "NotFound");
            return DevBackend::reply(agreementsOf(draft->id));
        });
    }

private:
    // The caller's own draft (the AI scouting of a match is the coach's who uploaded its video).
    const PrivateMatchScout* readableDraft(const Call& call) const {
        const ScoutsShare* share = scoutsShare(*m_backend);
        const QUuid id = QUuid::fromString(call.param(0));
        if (!share || id.isNull())
            return nullptr;
        for (const PrivateMatchScout& draft : share->drafts())
            if (draft.id == id && draft.authorId == call.accountID)
                return &draft;
        return nullptr;
    }

    RallyAgreementList agreementsOf(const QUuid& draftId) const {
        std::map<qint64, QList<SharedRallyAnswer>> winners;
        std::map<qint64, QList<SharedRallyAnswer>> ends;
        for (const SharedRallyAnswer& answer : scoutsShare(*m_backend)->answers())
            if (answer.draftId == draftId)
                (answer.question == RallyCheck::Question::winner ? winners : ends)[answer.rallyStartMs].append(answer);
        RallyAgreementList list;
        for (const auto& [start, answers] : winners)
            if (const auto agreed = agreedWinner(start, answers))
                list.agreements.append(*agreed);
        for (const auto& [start, answers] : ends)
            if (const auto agreed = agreedEnd(start, answers))
                list.agreements.append(*agreed);
        std::stable_sort(list.agreements.begin(), list.agreements.end(),
                         [](const RallyAgreement& a, const RallyAgreement& b) { return a.rallyStartMs < b.rallyStartMs; });
        return list;
    }

    // Three teammates answered the first rallies of the demo's AI scouting: most agree, one
    // rally is split, and the later rallies are left for the players who sign in.
    void addDemoAnswers() {
        const ScoutsShare* share = scoutsShare(*m_backend);
        if (!share || m_backend->world().teams.isEmpty())
            return;
        const DemoTeam& team = m_backend->world().teams.first();
        QList<QString> players;
        for (const TeamMember& member : team.members)
            if (member.role != u"COACH" && !member.userId.isEmpty() && !players.contains(member.userId))
                players.append(member.userId);
        if (players.size() < 4)
            return;
        players = players.mid(1, 3); // the first player's Rally Check stays unanswered
        for (const PrivateMatchScout& draft : share->drafts()) {
            if (!draft.activeVersion.document.readFromVideo.value_or(false) || draft.teamId != team.id)
                continue;
            struct Rally {
                qint64 start = -1;
                qint64 last = 0;
                std::optional<ScoutSide> winner;
            };
            std::map<std::pair<qint64, qint64>, Rally> rallies;
            for (const MatchScoutDocument::Touch& touch : draft.activeVersion.document.touches) {
                if (!touch.videoTimeMs)
                    continue;
                Rally& rally = rallies[{touch.setNumber, touch.rallyIndex}];
                rally.start = rally.start < 0 ? *touch.videoTimeMs : std::min(rally.start, *touch.videoTimeMs);
                rally.last = std::max(rally.last, *touch.videoTimeMs);
                if (touch.pointWinner)
                    rally.winner = touch.pointWinner;
            }
            int index = 0;
            for (const auto& [key, rally] : rallies) {
                if (index >= 5 || !rally.winner)
                    break;
                const RallyCheck::Side said =
                    *rally.winner == ScoutSide::home ? RallyCheck::Side::home : RallyCheck::Side::away;
                const RallyCheck::Side other = said == RallyCheck::Side::home ? RallyCheck::Side::away : RallyCheck::Side::home;
                for (qsizetype p = 0; p < players.size(); ++p) {
                    // Rally 3: one teammate sees it the other way; rally 5: two answers, split.
                    if (index == 4 && p == 2)
                        continue;
                    const bool dissent = (index == 2 && p == 2) || (index == 4 && p == 1);
                    share->addAnswer({draft.id, players[p], rally.start, RallyCheck::Question::winner,
                                      dissent ? other : said, std::nullopt, false});
                    if (index < 2)
                        share->addAnswer({draft.id, players[p], rally.start, RallyCheck::Question::end, std::nullopt,
                                          rally.last + 700 + 100 * p, false});
                }
                ++index;
            }
        }
    }

    DevBackend* m_backend = nullptr;
};

} // namespace

std::unique_ptr<Area> makeRallyAgreementsArea() {
    return std::make_unique<RallyAgreementsArea>();
}

} // namespace devbackend
