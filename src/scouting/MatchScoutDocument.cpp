#include "scouting/MatchScoutDocument.h"

MatchScoutDocument MatchScoutDocument::decode(coding::Reader& r) {
    if (!r.isObject())
        r.fail(coding::DecodeError::Kind::TypeMismatch, QStringLiteral("Dictionary"),
               QStringLiteral("Expected to decode Dictionary."));
    const qint64 version = r.req<qint64>("version");
    if (version != 1)
        r.unsupportedVersion(version);
    MatchScoutDocument d;
    d.ownSide = r.req<ScoutSide>("ownSide");
    d.startDate = r.opt<QString>("startDate");
    d.competition = r.opt<QString>("competition");
    d.teams = r.req<Teams>("teams");
    d.touches = r.req<QList<Touch>>("touches");
    d.appRecord = r.opt<ScoutRecord>("appRecord");
    d.setScores = r.opt<QList<PlayerMatch::SetScore>>("setScores");
    d.readFromVideo = r.opt<bool>("readFromVideo");
    d.scoutEngine = r.tolerant<ScoutEngineRun>("scoutEngine");
    return d;
}

void MatchScoutDocument::encode(coding::Writer& w) const {
    w.set("version", qint64(1));
    w.set("ownSide", ownSide);
    w.opt("startDate", startDate);
    w.opt("competition", competition);
    w.set("teams", teams);
    w.set("touches", touches);
    w.opt("appRecord", appRecord);
    w.opt("setScores", setScores);
    w.opt("readFromVideo", readFromVideo);
    w.opt("scoutEngine", scoutEngine);
}
