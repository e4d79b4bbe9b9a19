#pragma once
// One issued fine wherever fines are listed: its status badge, and its row with title, unit
// breakdown, member and day, note, status line, badge and amount, read aloud as one sentence.
#include "club/FineBoard.h"
#include "design/BrindleTokens.h"

#include <QWidget>

class BCTextLabel;

struct FineStatusLook {
    QString title;
    QString symbol;
    BCColor tint;
};

class FineStatusBadge : public QWidget {
    Q_OBJECT
public:
    explicit FineStatusBadge(const FineBoard::Fine& fine, QWidget* parent = nullptr);
    // The server's `overdue` decides, and only for an open fine.
    static FineStatusLook look(const FineBoard::Fine& fine);
    QString title() const { return m_look.title; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FineStatusLook m_look;
};

class FineRow : public QWidget {
    Q_OBJECT
public:
    explicit FineRow(const FineBoard::Fine& fine, QWidget* parent = nullptr);
    static std::optional<QString> statusDetail(const FineBoard::Fine& fine);
    static QString accessibilitySummary(const FineBoard::Fine& fine);
    static QString memberLine(const FineBoard::Fine& fine);
    BCTextLabel* amountLabel() const { return m_amount; }

private:
    BCTextLabel* m_amount;
};
