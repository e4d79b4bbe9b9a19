#pragma once
// Rows and small pieces the scout lists share.
#include "design/BCFocusRingSource.h"
#include "design/BrindleTokens.h"
#include "scouting/PlayerMatchScout.h"
#include "scouting/library/MatchScoutDraft.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QWidget>

class BCButton;
class BCTextLabel;
class QVBoxLayout;

namespace scoutlists {

// "5 minutes ago", "yesterday", "in 2 weeks": a date against now, in whole wide units.
QString relativeDateText(const QDateTime& date, const QDateTime& now);

// A column of rows with no spacing on a studio surface; every row after the first
// follows a divider inset 16 points on the leading side.
QWidget* rowList(const QList<QWidget*>& rows, QWidget* parent);

// A failure line in "NotGoing", shown as plain text.
BCTextLabel* failureLine(const QString& identifier, QWidget* parent);

} // namespace scoutlists

// One private scout kept on this device: a button that opens it.
class ScoutDraftRow : public QAbstractButton {
    Q_OBJECT
public:
    ScoutDraftRow(const MatchScoutDraft& draft, const QDateTime& now, QWidget* parent = nullptr);
    const MatchScoutDraft& draft() const { return m_draft; }
    QString statusLine() const;
    QString symbol() const;
    // Words the age of the last change against `now` again ("now", "15 minutes ago").
    void showAge(const QDateTime& now);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MatchScoutDraft m_draft;
    BCTextLabel* m_status = nullptr;
    QString m_symbol;
};

// One scout saved for the team; an in-app scout offers "Edit", which Return on the row asks
// for too. The row takes the keyboard, with a ring, so its menu opens from it.
class TeamScoutRow : public QWidget, public BCFocusRingSource {
    Q_OBJECT
public:
    TeamScoutRow(const PlayerMatch::Scout& scout, QWidget* parent = nullptr);
    const PlayerMatch::Scout& scout() const { return m_scout; }
    BCButton* editButton() const { return m_edit; }
    QString detailLine() const;

signals:
    void editRequested();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    PlayerMatch::Scout m_scout;
    BCTextLabel* m_detail = nullptr;
    BCButton* m_edit = nullptr;
};
