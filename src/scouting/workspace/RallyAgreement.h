#pragma once
// What the players agreed about one rally of a scout read from video.
#include "base/coding/Coding.h"
#include "scouting/RallyCheck.h"
#include "scouting/ScoutSide.h"

struct RallyAgreement {
    RallyCheck::Question question = RallyCheck::Question::winner;
    qint64 rallyStartMs = 0;
    std::optional<ScoutSide> winner;
    std::optional<qint64> endMs;
    qint64 answers = 0;

    bool operator==(const RallyAgreement&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("question", &RallyAgreement::question),
        coding::field("rallyStartMs", &RallyAgreement::rallyStartMs),
        coding::field("winner", &RallyAgreement::winner), coding::field("endMs", &RallyAgreement::endMs),
        coding::field("answers", &RallyAgreement::answers));
};

// The reply of GET match-scout-drafts/<id>/rally-agreements.
struct RallyAgreementList {
    QList<RallyAgreement> agreements;
    bool operator==(const RallyAgreementList&) const = default;
    static constexpr auto coding = coding::fields(coding::field("agreements", &RallyAgreementList::agreements));
};
