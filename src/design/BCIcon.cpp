#include "design/BCIcon.h"

#include "design/BCFonts.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QRectF>
#include <QSet>
#include <QTextStream>

namespace {
struct CodepointEntry {
    const char* name;
    char32_t codepoint;
};
const CodepointEntry kCodepoints[] = {
#include "MaterialCodepoints.inc"
};

const QHash<QString, char32_t>& codepoints() {
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> t;
        for (const auto& e : kCodepoints)
            t.insert(QString::fromLatin1(e.name), e.codepoint);
        return t;
    }();
    return table;
}

struct SymbolTable {
    QList<BCIcon::Row> rows;
    QHash<QString, BCIcon::Glyph> glyphs;
};

const SymbolTable& symbols() {
    static const SymbolTable table = [] {
        SymbolTable t;
        BCFonts::ensureLoaded(); // registers the resources that hold the table
        QFile file(QStringLiteral(":/bc/icons/symbols.tsv"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return t;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList parts = line.split(QLatin1Char('\t'));
            if (parts.size() < 2)
                continue;
            BCIcon::Row row{parts[0], parts[1], parts.size() > 2 ? parts[2] : QString()};
            t.rows.append(row);
            t.glyphs.insert(row.sfName, {BCIcon::materialCodepoint(row.material),
                                         row.badge.isEmpty() ? 0 : BCIcon::materialCodepoint(row.badge)});
        }
        return t;
    }();
    return table;
}

QSet<QString>& unknown() {
    static QSet<QString> names;
    return names;
}

QString text(char32_t cp) { return QString::fromUcs4(&cp, 1); }
} // namespace

char32_t BCIcon::materialCodepoint(const QString& materialName) { return codepoints().value(materialName, 0); }

char32_t BCIcon::placeholder() { return materialCodepoint(QStringLiteral("help_outline")); }

QList<BCIcon::Row> BCIcon::table() { return symbols().rows; }

std::optional<BCIcon::Glyph> BCIcon::glyph(const QString& sfName) {
    const auto& glyphs = symbols().glyphs;
    const auto it = glyphs.constFind(sfName);
    if (it == glyphs.constEnd() || it->main == 0) {
        unknown().insert(sfName);
        return std::nullopt;
    }
    return *it;
}

bool BCIcon::isKnown(const QString& sfName) {
    const auto& glyphs = symbols().glyphs;
    const auto it = glyphs.constFind(sfName);
    return it != glyphs.constEnd() && it->main != 0;
}

double BCIcon::boxSize(double pixelSize) { return qRound(pixelSize * 1.25); }

namespace {
// Draws into a painter whose target may be cleared (a transparent pixmap): the badge sits
// at the bottom trailing corner on a knocked-out disc.
void drawGlyph(QPainter& painter, const QRectF& box, BCIcon::Glyph g, const QColor& color) {
    QFont font(BCFonts::iconFamily());
    font.setPixelSize(qMax(1, int(box.height())));
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, text(g.main));
    if (!g.badge)
        return;
    const double b = box.height() * 0.55;
    const QRectF badgeBox(box.right() - b * 0.8, box.bottom() - b * 0.8, b, b);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(badgeBox.adjusted(-1, -1, 1, 1));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    font.setPixelSize(qMax(1, int(b)));
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(badgeBox, Qt::AlignCenter, text(g.badge));
}
} // namespace

void BCIcon::paint(QPainter& painter, const QRectF& rect, const QString& sfName, const QColor& color,
                   double pixelSize) {
    const Glyph g = glyph(sfName).value_or(Glyph{placeholder(), 0});
    const double side = boxSize(pixelSize);
    const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.save();
    if (g.badge) {
        // The knock-out must not punch through what is already on the target.
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        QPixmap pm(QSize(int(side * dpr), int(side * dpr)));
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        {
            QPainter inner(&pm);
            drawGlyph(inner, QRectF(0, 0, side, side), g, color);
        }
        painter.drawPixmap(box.topLeft(), pm);
    } else {
        drawGlyph(painter, box, g, color);
    }
    painter.restore();
}

QPixmap BCIcon::pixmap(const QString& sfName, double pixelSize, const QColor& color, qreal devicePixelRatio) {
    const double side = boxSize(pixelSize);
    QPixmap pm(QSize(int(side * devicePixelRatio), int(side * devicePixelRatio)));
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(p, QRectF(0, 0, side, side), sfName, color, pixelSize);
    return pm;
}

QIcon BCIcon::icon(const QString& sfName, double pixelSize, const QColor& color) {
    return QIcon(pixmap(sfName, pixelSize, color, 2));
}

QStringList BCIcon::unknownNames() {
    QStringList names(unknown().begin(), unknown().end());
    names.sort();
    return names;
}

void BCIcon::clearUnknownNames() { unknown().clear(); }
