#pragma once
// A thin bar of all rallies of one set: each rally a capsule at its place in the match
// video (or in an even slot without times), the rally being checked at full height,
// rallies with guesses faded. A click picks the rally nearest to the pointer.
#include <QList>
#include <QMouseEvent>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class SetRallyStrip : public QWidget {
    Q_OBJECT
public:
    using Span = std::pair<qint64, qint64>; // earliest and latest video time, ms

    // What the bar reads of a rally.
    struct Rally {
        qint64 setNumber = 0;
        qint64 rallyNumber = 0;
        std::optional<Span> videoSpan;
        bool hasTouchToCheck = false;
        // "<set>.<rally>" in plain digits.
        QString key() const;
        bool operator==(const Rally&) const = default;
    };

    static constexpr double barHeight = 14;

    SetRallyStrip(QList<Rally> rallies, QString current, std::function<void(int index)> choose,
                  QWidget* parent = nullptr);

    void setRallies(QList<Rally> rallies, QString current);
    const QList<Rally>& rallies() const { return m_rallies; }
    const QString& current() const { return m_current; }

    // Over every rally with a span; none without, or when start is not below end.
    static std::optional<Span> setSpan(const QList<Rally>& rallies);
    // The rally's segment at full height (y 0, height 14) in a bar `width` wide.
    static QRectF segmentFrame(const QList<Rally>& rallies, int index, double width);
    // The index of the rally whose segment middle is nearest to `x`; the earlier on a tie.
    static std::optional<int> pick(const QList<Rally>& rallies, double width, double x);

    QSize sizeHint() const override { return {120, int(barHeight)}; }
    QSize minimumSizeHint() const override { return {24, int(barHeight)}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Only single clicks choose.
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }

private:
    QList<Rally> m_rallies;
    QString m_current;
    std::function<void(int)> m_choose;
};
