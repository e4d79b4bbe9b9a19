#pragma once
// Who of tonight's players would play which role in a library drill: one row per role,
// naming the players cast for it and counting the spots left open, and a row of its own
// for each player filling in out of position. And the warning box that says in a sentence
// why a drill does not fit tonight as it is.
#include "planner/data/DrillPlacement.h"

#include <QWidget>

class BCTextLabel;

class DrillCastList : public QWidget {
    Q_OBJECT
public:
    explicit DrillCastList(QList<DrillPlacement::CastEntry> cast, QWidget* parent = nullptr);

    // The players of a row, then its open spots; "Open" when that leaves nothing.
    static QString namesText(const DrillPlacement::CastRow& row);
    // "usually OH · fills in", or "fills in" without a usual position.
    static QString fillInNote(const DrillPlacement::CastEntry& entry);
    // The role column: the position's abbreviation, else the role as it stands.
    static QString roleText(const QString& role);

    const QList<DrillPlacement::CastRow>& rows() const { return m_rows; }

private:
    QList<DrillPlacement::CastRow> m_rows;
};

class DrillFitCallout : public QWidget {
    Q_OBJECT
public:
    explicit DrillFitCallout(const QString& text, QWidget* parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BCTextLabel* m_text;
};
