#pragma once
// One line of plain text drawn as QPainter::drawText(rect, flags, text) draws it, from a
// layout kept for the text. Grids and charts of many short labels repaint the same texts
// again and again, and shaping them was most of their paint; a kept layout is drawn through
// the same line drawing with the same options, so the pixels stay the same.
#include <QCache>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QTextLayout;

class BCTextLines {
public:
    // At most `kept` layouts; the oldest go first.
    explicit BCTextLines(int kept = 4096);
    ~BCTextLines();
    BCTextLines(const BCTextLines&) = delete;
    BCTextLines& operator=(const BCTextLines&) = delete;

    // Draws `text` in the painter's font and pen into `r`: at the left or centred across
    // (Qt::AlignHCenter), at the top, centred (Qt::AlignVCenter) or at the bottom down, cut to
    // `r` where it is larger. A text with line breaks, tabs or mnemonics, an underlined or
    // struck-out font, and a right-to-left text that is not centred go through drawText.
    void draw(QPainter& p, const QRectF& r, Qt::Alignment flags, const QString& text);
    void clear();
    // The layout draw() keeps for `text` (a plain line, see isPlainLine) in `font` on a device
    // of `dpi`, made now where none is kept: a view that measures a text before it draws it
    // shapes it once. Kept until the oldest go; the caller may lay its line out at other
    // widths as long as it lays it out again at layOut()'s width before it returns.
    QTextLayout& kept(const QString& text, const QFont& font, int dpi, Qt::LayoutDirection direction);

    // The steps of draw(), for a view that keeps its layouts under a key of its own.
    // Whether `text` in `font` is a line draw() keeps (else it goes through drawText).
    static bool isPlainLine(const QString& text, const QFont& font);
    // The one-line layout drawText makes of `text`; `lineWidth` the width drawText wraps at
    // with Qt::TextWordWrap (more lines than one: the text does not fit it).
    static QTextLayout* layOut(const QString& text, const QFont& font, Qt::LayoutDirection direction,
                               double lineWidth = 0x01000000);
    // Draws a layout from layOut() into `r` as draw() does (also at the right, Qt::AlignRight).
    static void drawLine(QPainter& p, const QRectF& r, Qt::Alignment flags, const QTextLayout& layout);

private:
    struct Key {
        QFont font;
        int dpi; // fonts compare equal across devices of another resolution
        Qt::LayoutDirection direction;
        QString text;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) {
        return qHashMulti(seed, key.font, key.dpi, int(key.direction), key.text);
    }
    QCache<Key, QTextLayout> m_layouts;
};
