// Set-end warnings, Uncertain Touches, rallies without touches and the check
// before a scout is marked done.
#include "scouting/workspace/ScoutingWorkspace.h"
#include "base/Counted.h"

QString setEndIssueMessage(const SetEndIssue& issue) {
    const QString score = QString::number(issue.homeScore) + QStringLiteral(":") + QString::number(issue.awayScore);
    const QString set = QString::number(issue.setNumber);
    if (!issue.kind.isRalliesAfterEnd())
        return QStringLiteral("Set ") + set + QStringLiteral(" ended at ") + score +
               QStringLiteral(", before the rules end it: set ") + QString::number(issue.setNumber + 1) +
               QStringLiteral(" starts there.");
    const qint64 n = issue.kind.rallies;
    const QString more = n == 1 ? QStringLiteral("1 more Rally") : QString::number(n) + QStringLiteral(" more Rallies");
    return QStringLiteral("Set ") + set + QStringLiteral(" ended at ") + score + QStringLiteral(" by the rules but has ") +
           more + QStringLiteral(".");
}

QList<SetEndIssue> ScoutingWorkspace::setEndWarnings() const {
    if (m_touchEdit.value() || m_rallyInsert.value())
        return {};
    QSet<qint64> hidden;
    if (m_draft.value().record.readFromVideo.value_or(false))
        for (const auto& touch : uncertainTouches())
            hidden.insert(touch.setNumber);
    const QSet<SetEndIssue> kept = m_keptSetEnds.value();
    QList<SetEndIssue> out;
    for (const auto& issue : session().state().setEndIssues)
        if (!kept.contains(issue) && !hidden.contains(issue.setNumber))
            out.append(issue);
    return out;
}

void ScoutingWorkspace::reviewSetEnd(const SetEndIssue& issue) {
    std::optional<QUuid> found;
    for (const auto& touch : session().state().touches) {
        if (touch.setNumber != issue.setNumber)
            continue;
        if (issue.kind.isRalliesAfterEnd()) {
            if (touch.rallyNumber >= issue.nextRally) {
                found = touch.id;
                break;
            }
        } else {
            found = touch.id;
        }
    }
    if (found)
        selectTouch(*found);
}

void ScoutingWorkspace::keepSetEnd(const SetEndIssue& issue) {
    QSet<SetEndIssue> kept = m_keptSetEnds.value();
    kept.insert(issue);
    m_keptSetEnds = kept;
}

QList<ScoutTouch> ScoutingWorkspace::uncertainTouches() const {
    QList<ScoutTouch> out;
    for (const auto& touch : session().state().touches)
        if (touch.guessed && !touch.guessed->isEmpty())
            out.append(touch);
    return out;
}

QList<RallyCall> ScoutingWorkspace::failedRallyCalls() const {
    QList<RallyCall> out;
    for (const auto& call : m_draft.value().rallyCalls.value_or(QList<RallyCall>{}))
        if (call.state == RallyCall::State::failed)
            out.append(call);
    return out;
}

QList<ScoutingWorkspace::RallyWithoutTouches> ScoutingWorkspace::ralliesWithoutTouches() const {
    const QList<RallyCall> failed = failedRallyCalls();
    QList<RallyWithoutTouches> out;
    QSet<QUuid> withPoint;
    for (const auto& point : session().state().pointsWithoutTouches) {
        RallyWithoutTouches entry{point.rallyCall, point, std::nullopt};
        for (const auto& call : failed)
            if (call.id == point.rallyCall) {
                entry.rallyCall = call;
                break;
            }
        withPoint.insert(point.rallyCall);
        out.append(entry);
    }
    for (const auto& call : failed)
        if (!withPoint.contains(call.id))
            out.append(RallyWithoutTouches{call.id, std::nullopt, call});
    return out;
}

std::optional<ScoutingWorkspace::DoneCheck> ScoutingWorkspace::doneCheck() const {
    const ScoutSide own = m_draft.value().record.ownSide;
    const ScoutingState state = session().state();
    qint64 withoutPlayer = 0;
    for (const auto& touch : state.touches)
        if (touch.side == own && !touch.player)
            ++withoutPlayer;
    if (withoutPlayer > 0) {
        DoneCheck check;
        check.kind = DoneCheck::Kind::touchesWithoutPlayer;
        check.touchesWithoutPlayer = withoutPlayer;
        return check;
    }
    QSet<qint64> sets;
    for (const auto& issue : state.setEndIssues)
        sets.insert(issue.setNumber);
    DoneCheck check;
    check.kind = DoneCheck::Kind::unchecked;
    check.uncertainTouches = uncertainTouches().size();
    check.ralliesWithoutTouches = ralliesWithoutTouches().size();
    check.setEnds = sets.size();
    if (check.uncertainTouches + check.ralliesWithoutTouches + check.setEnds < 1)
        return std::nullopt;
    return check;
}

std::optional<QString> ScoutingWorkspace::DoneCheck::message(const std::optional<DoneCheck>& check) {
    if (!check)
        return std::nullopt;
    if (check->kind == Kind::touchesWithoutPlayer) {
        if (check->touchesWithoutPlayer == 1)
            return QStringLiteral("1 of your team’s Touches has no player. Choose one before marking done.");
        return QString::number(check->touchesWithoutPlayer) +
               QStringLiteral(" of your team’s Touches have no player. Choose them before marking done.");
    }
    QStringList parts;
    if (check->uncertainTouches == 1)
        parts.append(QStringLiteral("1 Uncertain Touch isn’t checked yet."));
    else if (check->uncertainTouches > 1)
        parts.append(QString::number(check->uncertainTouches) + QStringLiteral(" Uncertain Touches aren’t checked yet."));
    if (check->ralliesWithoutTouches >= 1)
        parts.append(counted(check->ralliesWithoutTouches, QStringLiteral("point has"), QStringLiteral("points have")) +
                     QStringLiteral(" no Touches yet."));
    if (check->setEnds == 1)
        parts.append(QStringLiteral("1 set’s score doesn’t end where the rules say."));
    else if (check->setEnds > 1)
        parts.append(QString::number(check->setEnds) + QStringLiteral(" sets’ scores don’t end where the rules say."));
    return parts.join(QLatin1Char(' '));
}
