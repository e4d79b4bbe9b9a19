#pragma once
// The small calendar tile of an event: the short month above the day, read in the tile's
// own time zone. Purely visual: hidden from accessibility.
#include "design/BrindleTokens.h"

#include <QDateTime>
#include <QTimeZone>
#include <QWidget>

class BCDateTile : public QWidget {
    Q_OBJECT
public:
    enum class Tone { action, quiet, past };
    enum class Size { standard, compact };

    BCDateTile(QDateTime date, QTimeZone timeZone, Tone tone, Size size, QWidget* parent = nullptr);

    void setDate(QDateTime date, QTimeZone timeZone);
    void setTone(Tone tone);
    Tone tone() const { return m_tone; }
    Size tileSize() const { return m_size; }

    // The texts shown, formatted now with the current locale in the tile's zone.
    QString monthText() const;
    QString dayText() const;
    QFont monthFont() const;
    QFont dayFont() const;
    // The minimum frame for the current text size, held between base and twice base.
    QSizeF minimumFrame() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QDateTime m_date;
    QTimeZone m_timeZone;
    Tone m_tone;
    Size m_size;
};
