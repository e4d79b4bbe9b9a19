/*
 * Reads, writes and compares exchanged scouts. `decode` and `encode` use the same keys and must
 * change together. Comparison falls back on `encode` when plain equality fails, so a member that
 * `encode` leaves out would not count as a difference there.
 */
#include "scouting/MatchScoutDocument.h"

#include <QJsonArray>
#include <QJsonObject>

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
    // The version is a constant here and not a member, and it must match the number that `decode`
    // accepts.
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

namespace {

// Every string (keys included) in NFC, so canonically equivalent text compares equal.
QJsonValue canonical(const QJsonValue& value) {
    // Walks the value recursively and rebuilds arrays and objects, as text can sit at any depth.
    // An "e" followed by U+0301 becomes the single U+00E9, while numbers, booleans and null pass
    // unchanged.
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString().normalized(QString::NormalizationForm_C);
    case QJsonValue::Array: {
        QJsonArray out;
        for (const auto& item : value.toArray())
            out.append(canonical(item));
        return out;
    }
    case QJsonValue::Object: {
        QJsonObject out;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            out.insert(it.key().normalized(QString::NormalizationForm_C), canonical(it.value()));
        return out;
    }
    default:
        return value;
    }
}

} // namespace

// Works in three steps: plain equality, a quick no for members that hold no free text, then the
// comparison of normalised JSON. Names, the competition and text inside touches, the record or the
// engine run can thus differ in code units and still be equal.
bool MatchScoutDocument::operator==(const MatchScoutDocument& o) const {
    // Code-unit equality first: the common case, and cheap.
    if (ownSide == o.ownSide && startDate == o.startDate && competition == o.competition && teams == o.teams &&
        touches == o.touches && appRecord == o.appRecord && setScores == o.setScores &&
        readFromVideo == o.readFromVideo && scoutEngine == o.scoutEngine)
        return true;
    // Differences other than text cannot become equal by normalising.
    if (ownSide != o.ownSide || touches.size() != o.touches.size() || appRecord.has_value() != o.appRecord.has_value() ||
        setScores != o.setScores || readFromVideo != o.readFromVideo)
        return false;
    // Encoding brings both documents into one generic form, so `canonical` reaches every encoded
    // string without knowing the types. Both sides must use the same context.
    try {
        const auto context = coding::file();
        return canonical(coding::encodeJson(*this, context)) == canonical(coding::encodeJson(o, context));
    } catch (...) {
        return false; // a non-finite engine setting: nothing to compare by
    }
}
