/*
 * Builds scout documents for tests from short text codes. document() walks the rallies in order,
 * has touch() parse each code, then adds the video time and the point winner, which depend on the
 * touch's place in the rally. realSizedMatch() draws codes from a seeded generator and passes them
 * through the same path, and match() wraps a finished document with ids. Sides in the codes are
 * relative to ownSide, so one list can describe either team.
 */
#include "ReviewScoutFixture.h"

#include <QRandomGenerator>

namespace reviewtest {

MatchScoutDocument::Touch touch(const QString& code, qint64 set, qint64 rally, qint64 index, ScoutSide ownSide) {
    MatchScoutDocument::Touch t;
    t.side = code.at(0) == u'u' ? ownSide : otherSide(ownSide);
    t.setNumber = set;
    t.rallyIndex = rally;
    t.touchIndex = index;
    if (code.size() > 1 && code.at(1) != u'?')
        t.skill = fromRawValue<ScoutSkill>(code.mid(1, 1));
    if (code.size() > 2 && code.at(2) != u'?')
        t.quality = fromRawValue<ScoutQuality>(code.mid(2, 1));
    if (code.size() > 3)
        t.playerNumber = code.mid(3).toLongLong();
    return t;
}

MatchScoutDocument document(const QList<RallySpec>& rallies, ScoutSide ownSide) {
    MatchScoutDocument doc;
    doc.ownSide = ownSide;
    doc.teams.home.name = QStringLiteral("Home");
    doc.teams.away.name = QStringLiteral("Away");
    for (const RallySpec& spec : rallies) {
        for (qsizetype i = 0; i < spec.touches.size(); ++i) {
            MatchScoutDocument::Touch t = touch(spec.touches.at(i), spec.set, spec.rallyIndex, i, ownSide);
            // Touches are 1.5 s apart: the third touch of a rally starting at 60000 gets 63000.
            if (spec.videoStartMs)
                t.videoTimeMs = *spec.videoStartMs + i * 1500;
            // Only the last touch carries the winner, so a rally without touches adds nothing.
            if (i + 1 == spec.touches.size() && spec.winner)
                t.pointWinner = *spec.winner == 'u' ? ownSide : otherSide(ownSide);
            doc.touches.append(t);
        }
    }
    return doc;
}

ReviewMatch match(const QString& scoutID, const MatchScoutDocument& document) {
    ReviewMatch m;
    m.scoutID = scoutID;
    m.eventID = QStringLiteral("event-") + scoutID;
    m.title = QStringLiteral("vs ") + scoutID;
    m.videoRecordingID = QStringLiteral("video-") + scoutID;
    m.document = document;
    return m;
}

// The same seed gives the same document only while the order of draws stays unchanged.
MatchScoutDocument realSizedMatch(quint32 seed, int sets, int ralliesPerSet) {
    QRandomGenerator random(seed);
    // The bounds 7 and 6 used below must match the lengths of these two strings.
    static const char* skills = "SREABDF";
    static const char* qualities = "#+!-/=";
    QList<RallySpec> rallies;
    qint64 clock = 60000;
    for (int set = 1; set <= sets; ++set) {
        for (int r = 0; r < ralliesPerSet; ++r) {
            RallySpec spec{set, r, {}, std::nullopt, clock};
            const int length = 3 + int(random.bounded(10));
            char side = random.bounded(2) ? 'u' : 't';
            for (int i = 0; i < length; ++i) {
                if (i > 0 && random.bounded(3) == 0)
                    side = side == 'u' ? 't' : 'u';
                QString code(QChar::fromLatin1(side));
                code += QChar::fromLatin1(i == 0 ? 'S' : skills[random.bounded(7)]);
                code += QChar::fromLatin1(qualities[random.bounded(6)]);
                code += QString::number(1 + random.bounded(14));
                spec.touches << code;
            }
            spec.winner = random.bounded(2) ? 'u' : 't';
            rallies << spec;
            // The longest rally, 12 touches, ends 16500 ms after its start, so rallies never
            // overlap, and the clock runs on across sets.
            clock += 25000;
        }
    }
    return document(rallies);
}

} // namespace reviewtest
