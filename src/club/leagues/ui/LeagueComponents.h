#pragma once
// The small pieces every league screen is made of: a team's badge, the form strip, the rows
// of the own team's fixtures and results, the zone legend, and the rows' spoken labels.
#include "club/leagues/TeamLeague.h"
#include "design/BrindleTokens.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>

class AppStore;
class BCTextLabel;
class TaskKeeper;

namespace LeagueUI {
// Work a league screen starts that runs to its end even when the screen goes; each task
// guards its view with a QPointer.
TaskKeeper& tasks();
// The active team's league load through the store's coalesced loads ("league"); nothing
// without an active team.
QCoro::Task<void> reloadLeague(AppStore* store);
// Takes a widget off the screen at once and deletes it later (it may be running a handler).
void discard(QWidget* widget);
// The sentence of a failure; none for a cancellation, which is never shown.
std::optional<QString> failureText(std::exception_ptr failure);
// A plain-text label that wraps (server texts are never markup).
BCTextLabel* text(const QString& text, QFont (*font)(), BCColor colour, bool wrap = true);
// The badge letters' diameter for a nominal size and a text-size scale.
double markDiameter(double size, double scale);
// The zone's text colour and fill (fill is transparent for none).
BCColor zoneInk(TeamLeague::Zone zone);
std::optional<BCColor> zoneFill(TeamLeague::Zone zone);
// "Home" or "Away".
QString homeAway(bool isHome);
// Set scores joined for a detail line ("25:20   23:25").
QString setsLine(const QStringList& sets);
} // namespace LeagueUI

// A league team's round badge with its letters; the own team's is filled with the action colour.
class LeagueTeamMark : public QWidget {
    Q_OBJECT
public:
    LeagueTeamMark(const TeamLeague::TeamRef& team, bool isOwn, double size, QWidget* parent = nullptr);
    QString letters() const { return m_letters; }
    bool isOwn() const { return m_isOwn; }
    double diameter() const { return m_diameter; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_letters;
    bool m_isOwn;
    double m_diameter;
};

// Won/lost chips, newest at the trailing end (callers pass the newest first).
class LeagueForm : public QWidget {
    Q_OBJECT
public:
    LeagueForm(const QList<TeamLeague::Fixture>& results, double size, QWidget* parent = nullptr);
    static QString spokenLabel(const QList<TeamLeague::Fixture>& results);
    // The chip letters in the order drawn.
    QStringList chips() const { return m_chips; }

private:
    QStringList m_chips;
};

// A coming fixture of the own team: date tile, opponent and "Sat 19:00 · Home".
class LeagueFixtureRow : public QWidget {
    Q_OBJECT
public:
    explicit LeagueFixtureRow(const TeamLeague::Fixture& fixture, QWidget* parent = nullptr);
    static QString detailText(const TeamLeague::Fixture& fixture);
    static QString spokenLabel(const TeamLeague::Fixture& fixture);
};

// A done fixture of the own team: the result with its sets, or "result pending".
class LeagueResultRow : public QWidget {
    Q_OBJECT
public:
    explicit LeagueResultRow(const TeamLeague::Fixture& fixture, QWidget* parent = nullptr);
    static QString spokenLabel(const TeamLeague::Fixture& fixture);
};

// Swatches of the zones the link sets; empty without a link or zones.
class LeagueLegend : public QWidget {
    Q_OBJECT
public:
    explicit LeagueLegend(const TeamLeague& league, QWidget* parent = nullptr);
    // The labels shown, in order.
    static QStringList entries(const TeamLeague& league);
};

// A row that acts as one button: the whole row takes the click, Return and Space.
class LeagueRowButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit LeagueRowButton(QWidget* content, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};
