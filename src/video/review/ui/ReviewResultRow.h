#pragma once
// One review result as a list row: a heading (pin, set and rally, match, hidden mark,
// start time, outcome), the rally's touches as chips with the matched ones marked, and
// the result's note. Passive: the hosting list selects, pins, hides and annotates.
#include "video/ReviewResult.h"

#include <QWidget>
#include <optional>

class BCTextLabel;

// The outcome of a rally: "Open", "Won" or "Lost".
class ReviewOutcomeTag : public QWidget {
    Q_OBJECT
public:
    explicit ReviewOutcomeTag(std::optional<bool> won, QWidget* parent = nullptr);
    static QString text(std::optional<bool> won);
    static QString symbol(std::optional<bool> won);
};

// One touch: its code over the player line.
class ReviewChainChip : public QWidget {
    Q_OBJECT
public:
    ReviewChainChip(const ReviewTouch& touch, bool matched, QWidget* parent = nullptr);
    // "Us number 7, Attack Kill" (", matched" is added for the accessible name).
    static QString accessibilityText(const ReviewTouch& touch);
    // "#7", or "Us"/"Them" without a shirt number.
    static QString playerLine(const ReviewTouch& touch);
    bool matched() const { return m_matched; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_matched;
};

// The chips of a result: the whole rally when it fits, else the matched touches with
// their neighbours.
class ReviewChain : public QWidget {
    Q_OBJECT
public:
    explicit ReviewChain(const ReviewResult& result, QWidget* parent = nullptr);
    // Every matched position with the one before and after it, inside the rally, ascending.
    static QList<qint64> compactIndices(const ReviewResult& result);
    bool showsCompact() const;
    QWidget* fullForm() const { return m_full; }
    QWidget* compactForm() const { return m_compact; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* form(const ReviewResult& result, const QList<qint64>& positions);
    void choose();
    QWidget* m_full;
    QWidget* m_compact;
};

class ReviewResultRow : public QWidget {
    Q_OBJECT
public:
    ReviewResultRow(const ReviewResult& result, bool pinned, bool hidden, std::optional<QString> note, bool showsMatch,
                    QWidget* parent = nullptr);
    // "Set 2 · Rally 7".
    static QString title(const ReviewResult& result);
    // Three seconds before the focused touch when it is timed, else the result's start.
    static std::optional<qint64> startMs(const ReviewResult& result);

    BCTextLabel* titleLabel() const { return m_title; }
    BCTextLabel* matchLabel() const { return m_match; }
    BCTextLabel* timeLabel() const { return m_time; }
    BCTextLabel* noteLabel() const { return m_note; }
    QWidget* pinMark() const { return m_pin; }
    QWidget* hiddenMark() const { return m_hidden; }
    ReviewChain* chain() const { return m_chain; }
    double opacity() const { return m_opacity; }

private:
    BCTextLabel* m_title = nullptr;
    BCTextLabel* m_match = nullptr;
    BCTextLabel* m_time = nullptr;
    BCTextLabel* m_note = nullptr;
    QWidget* m_pin = nullptr;
    QWidget* m_hidden = nullptr;
    ReviewChain* m_chain = nullptr;
    double m_opacity = 1;
};
