#pragma once
// What the league screen shows of matches: the next match card, the matchday browser with its
// stepper, and the sheet of one league team.
#include "club/leagues/TeamLeague.h"
#include "design/BCSurface.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class BCTextLabel;

// The own team's coming match ("league-next-match"): both teams with their standings, the
// kick-off, the relative day, the place and the race note.
class LeagueNextMatchCard : public BCSurface {
    Q_OBJECT
public:
    LeagueNextMatchCard(const TeamLeague& league, const TeamLeague::Fixture& fixture, const QDateTime& now,
                        QWidget* parent = nullptr);
    static QString spokenLabel(const TeamLeague& league, const TeamLeague::Fixture& fixture);
    // "3rd · 24 pts", or none for a team without a table line.
    static std::optional<QString> standingText(const TeamLeague& league, const QString& teamUuid);
};

// The previous and next buttons of the matchday block.
class LeagueMatchdayStepper : public QWidget {
    Q_OBJECT
public:
    LeagueMatchdayStepper(qint64 matchday, const QList<qint64>& matchdays, std::function<void(qint64)> select,
                          QWidget* parent = nullptr);
    QAbstractButton* previousButton() const { return m_previous; }
    QAbstractButton* nextButton() const { return m_next; }

private:
    QAbstractButton* m_previous;
    QAbstractButton* m_next;
};

// One match of a matchday, home over away.
class LeagueScoreboardRow : public QWidget {
    Q_OBJECT
public:
    LeagueScoreboardRow(const TeamLeague::Match& match, const std::optional<TeamLeague::TeamRef>& own,
                        QWidget* parent = nullptr);
    static QString spokenLabel(const TeamLeague::Match& match);
    static QString detailText(const TeamLeague::Match& match);
};

// The results of one matchday of the whole league ("league-matchday"). The chosen matchday is
// the owner's: it survives a new league answer.
class LeagueMatchdaySection : public QWidget {
    Q_OBJECT
public:
    LeagueMatchdaySection(const TeamLeague& league, std::optional<qint64> chosen, std::function<void(qint64)> select,
                          QWidget* parent = nullptr);
    // The matchday shown: the chosen one, else the league's current one.
    static std::optional<qint64> shownMatchday(const TeamLeague& league, std::optional<qint64> chosen);
    // "Sat 14 Dec · every result", or none without a date.
    static std::optional<QString> dateLine(const TeamLeague& league, qint64 matchday);
    LeagueMatchdayStepper* stepper() const { return m_stepper; }

private:
    LeagueMatchdayStepper* m_stepper = nullptr;
};

// Any team of the league: summary, meetings with the own team, results and the next matches.
class LeagueTeamSheetContent : public QWidget {
    Q_OBJECT
public:
    LeagueTeamSheetContent(const TeamLeague& league, const TeamLeague::TeamRef& team, const QDateTime& now,
                           QWidget* parent = nullptr);
    static QString historyLabel(const TeamLeague::Match& match, const TeamLeague::TeamRef& team,
                                const std::optional<TeamLeague::TeamRef>& own);
    // The summary's place line ("3rd · 24 pts · 8 won, 2 lost"), or none without a table line.
    static std::optional<QString> placeLine(const TeamLeague& league, const QString& teamUuid);
    // The coming matches shown: unplayed, after `now`, at most four.
    static QList<TeamLeague::Match> comingMatches(const TeamLeague& league, const QString& teamUuid, const QDateTime& now);
};
