/*
 * Paints a crest from a name and a size. The monogram is derived again at each paint, so changing
 * the name only needs a repaint. All measures scale with the size, and an empty monogram selects
 * the drawn mark instead.
 */
#include "app/ui/TeamCrest.h"

#include "design/BCAccessible.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCPaint.h"
#include "design/BrindleTokens.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <cmath>

namespace {
// The first `count` user-perceived characters of `word`.
QString leadingGraphemes(const QString& word, int count) {
    // Cutting at grapheme boundaries keeps a letter together with its combining accents, and keeps
    // surrogate pairs whole.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    int end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        // The finder reports -1 past the end, so a word shorter than `count` is returned whole:
        // "A" with a count of 2 stops at 1.
        if (next < 0)
            break;
        end = int(next);
    }
    return word.left(end);
}
} // namespace

TeamCrest::TeamCrest(QString name, double size, QWidget* parent) : QWidget(parent), m_name(std::move(name)), m_size(size) {
    // Rounded up so that a fractional size is not cut off: 30.5 gives a 31-pixel widget.
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    setProperty("bc.a11y.hidden", true);
}

void TeamCrest::setName(const QString& name) {
    if (name == m_name)
        return;
    m_name = name;
    update();
}

QString TeamCrest::monogram(const QString& name) {
    QStringList words;
    QString current;
    for (const QChar c : name) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('-')) {
            // Runs of separators and leading ones add no empty words. "FC  Nord-West" yields FC,
            // Nord and West.
            if (!current.isEmpty())
                words.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        words.append(current);
    if (words.isEmpty())
        return {};
    // A single word gives its first two characters: "Falcons" becomes "FA".
    if (words.size() == 1)
        return leadingGraphemes(words.first(), 2).toUpper();
    // Words after the second are ignored, so "FC Nord-West" becomes "FN".
    return (leadingGraphemes(words.at(0), 1) + leadingGraphemes(words.at(1), 1)).toUpper();
}

QSize TeamCrest::sizeHint() const {
    return {int(std::ceil(m_size)), int(std::ceil(m_size))};
}

void TeamCrest::paintEvent(QPaintEvent*) {
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, m_size, m_size);
    QPainterPath clip;
    clip.addRoundedRect(square, cornerRadius(m_size), cornerRadius(m_size));
    // The clip is what rounds the corners, so it must be set before the square is filled.
    painter.setClipPath(clip);
    painter.fillRect(square, BC::Colors::actionSolid.resolve(scheme));
    const QColor ink = BC::Colors::onLuminous.resolve(scheme);
    const QString text = monogram();
    if (!text.isEmpty()) {
        QFont font = BC::systemFont(fontSize(m_size), QFont::Black);
        painter.setFont(font);
        painter.setPen(ink);
        // At size 50 the padding is 4 on each side, leaving 42 for text set at size 19.
        const double pad = 0.08 * m_size;
        painter.drawText(square.adjusted(pad, pad, -pad, -pad), Qt::AlignCenter | Qt::TextSingleLine, text);
        return;
    }
    const double pad = 0.22 * m_size;
    QPen pen(ink, markLineWidth(m_size), Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(BC::volleyballPath(square.adjusted(pad, pad, -pad, -pad)));
}
