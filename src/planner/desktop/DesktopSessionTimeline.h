#pragma once
// A training's plan on one time line: the planned length and end time, a scale with the
// clock time every 15 minutes, and a button per block as wide as its length. Clicking a
// block selects it (and its first phase) in the planner store.
#include "planner/data/TrainingPlan.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QWidget>
#include <memory>

class BCTextLabel;
class TrainingPlannerStore;

class SessionTimelineBlock : public QAbstractButton {
    Q_OBJECT
public:
    SessionTimelineBlock(const TrainingBlock& block, bool selected, QWidget* parent = nullptr);
    bool selected() const { return m_selected; }
    QString detailLine() const { return m_detail; }
    // The title as a block `room` px wide inside draws it: on one line, or broken at a word onto
    // two, a line that still does not fit elided.
    static QStringList titleLines(const QString& title, const QFont& font, int room);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const bool m_selected;
    const QString m_detail;
};

class DesktopSessionTimeline : public QWidget {
    Q_OBJECT
public:
    // Which plan it draws: the plan as edited here (the planner), or the plan as the server holds
    // it (a preview, while edits wait to be sent).
    enum class Shows { plan, serverPlan };
    DesktopSessionTimeline(std::shared_ptr<TrainingPlannerStore> planner, QDateTime start, QWidget* parent = nullptr,
                           Shows shows = Shows::plan);

    // The minutes a block is drawn with: 10 without a length, else at least 5.
    static qint64 displayMinutes(const TrainingBlock& block);
    // The track's minutes: the drawn minutes rounded up to a quarter hour, at least 60.
    static qint64 spanMinutes(const QList<TrainingBlock>& blocks);
    // "15 min · 3 phases", the parts that exist.
    static QString detailLine(const TrainingBlock& block);
    // "Serve pass, 15 minutes" or "…, no duration".
    static QString accessibleText(const TrainingBlock& block);
    static QString blockTitle(const TrainingBlock& block);
    // "75 min · ends 19:15".
    QString headerText() const;
    // The minute marks of the scale and where each tick starts in a track `width` wide.
    static QList<qint64> tickMinutes(qint64 span);
    static double tickOffset(qint64 minute, double width, qint64 span);
    static double blockWidth(const TrainingBlock& block, double width, qint64 span);
    QList<SessionTimelineBlock*> blockButtons() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleRefresh();
    void refresh();
    void layoutTrack();
    QList<TrainingBlock> shownBlocks() const;

    const std::shared_ptr<TrainingPlannerStore> m_planner;
    const Shows m_shows;
    const QDateTime m_start;
    BCTextLabel* m_length = nullptr;
    QWidget* m_track = nullptr;
    QString m_key;
    bool m_refreshQueued = false;
};
