#include "design/BCIcon.h"

#include "design/BCEnvironment.h"
#include "design/BCFonts.h"
#include <QApplication>
#include <QIconEngine>
#include <QStyle>
#include <QStyleOption>

#include <QFile>
#include <algorithm>
#include <cstring>
#include <vector>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <QRectF>
#include <QSet>
#include <QTextStream>
#include <optional>
#include <utility>
#include <variant>

namespace {
struct CodepointEntry {
    const char* name;
    char32_t codepoint;
};
const CodepointEntry kCodepoints[] = {
#include "MaterialCodepoints.inc"
};

// The names in the font's order, which is by name: a name is found by halving, with no
// table built at the first symbol drawn (two thousand names). Sorted here, once, should the
// list ever come otherwise; of a name listed twice the later one counts.
struct SortedCodepoints {
    std::vector<const CodepointEntry*> entries;
};

bool codepointNameLess(const CodepointEntry* a, const CodepointEntry* b) { return std::strcmp(a->name, b->name) < 0; }

const SortedCodepoints& codepoints() {
    static const SortedCodepoints table = [] {
        SortedCodepoints t;
        t.entries.reserve(std::size(kCodepoints));
        for (const auto& e : kCodepoints)
            t.entries.push_back(&e);
        if (!std::is_sorted(t.entries.begin(), t.entries.end(), codepointNameLess))
            std::stable_sort(t.entries.begin(), t.entries.end(), codepointNameLess);
        return t;
    }();
    return table;
}

char32_t findCodepoint(QAnyStringView name) {
    const auto& entries = codepoints().entries;
    // The last entry not after the name.
    const auto after = std::upper_bound(entries.begin(), entries.end(), name, [](QAnyStringView n, const CodepointEntry* e) {
        return QAnyStringView::compare(n, QLatin1StringView(e->name)) < 0;
    });
    if (after == entries.begin())
        return 0;
    const CodepointEntry* found = *(after - 1);
    return QAnyStringView::compare(name, QLatin1StringView(found->name)) == 0 ? found->codepoint : 0;
}

// The table of symbol names as read, its lines cut in place: the first symbol a screen draws
// reads it, and finds its name by halving, as the codepoints are found. The codepoints of a
// name are looked up when it is drawn, not for every name at the read.
struct SymbolEntry {
    QByteArrayView sfName, material, badge;
};

bool symbolNameLess(const SymbolEntry& a, const SymbolEntry& b) { return a.sfName < b.sfName; }

struct SymbolTable {
    QByteArray data; // the entries' texts point into it
    std::vector<SymbolEntry> entries; // by name; of a name listed twice the later one counts
};

const SymbolTable& symbols() {
    static const SymbolTable table = [] {
        SymbolTable t;
        BCFonts::ensureLoaded(); // registers the resources that hold the table
        QFile file(QStringLiteral(":/bc/icons/symbols.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            return t;
        t.data = file.readAll();
        for (QByteArrayView rest(t.data); !rest.isEmpty();) {
            const qsizetype end = rest.indexOf('\n');
            QByteArrayView line = end < 0 ? rest : rest.first(end);
            rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            QByteArrayView fields[3];
            int count = 0;
            for (QByteArrayView field = line; count < 3;) {
                const qsizetype tab = field.indexOf('\t');
                fields[count++] = tab < 0 ? field : field.first(tab);
                if (tab < 0)
                    break;
                field = field.sliced(tab + 1);
            }
            if (count < 2)
                continue;
            t.entries.push_back({fields[0], fields[1], count > 2 ? fields[2] : QByteArrayView()});
        }
        if (!std::is_sorted(t.entries.begin(), t.entries.end(), symbolNameLess))
            std::stable_sort(t.entries.begin(), t.entries.end(), symbolNameLess);
        return t;
    }();
    return table;
}

// The entry of a name, if the table lists it.
const SymbolEntry* findSymbol(const QString& sfName) {
    const auto& entries = symbols().entries;
    const auto after = std::upper_bound(entries.begin(), entries.end(), sfName, [](const QString& n, const SymbolEntry& e) {
        return QAnyStringView::compare(n, QLatin1StringView(e.sfName)) < 0;
    });
    if (after == entries.begin() || QAnyStringView::compare(sfName, QLatin1StringView((after - 1)->sfName)) != 0)
        return nullptr;
    return &*(after - 1);
}

QSet<QString>& unknown() {
    static QSet<QString> names;
    return names;
}

QString text(char32_t cp) { return QString::fromUcs4(&cp, 1); }
} // namespace

char32_t BCIcon::materialCodepoint(const QString& materialName) { return findCodepoint(materialName); }

char32_t BCIcon::placeholder() { return materialCodepoint(QStringLiteral("help_outline")); }

QList<BCIcon::Row> BCIcon::table() {
    QList<Row> rows;
    for (const SymbolEntry& e : symbols().entries)
        rows.append({QString::fromUtf8(e.sfName), QString::fromUtf8(e.material), QString::fromUtf8(e.badge)});
    return rows;
}

std::optional<BCIcon::Glyph> BCIcon::glyph(const QString& sfName) {
    const SymbolEntry* entry = findSymbol(sfName);
    const char32_t main = entry ? findCodepoint(QLatin1StringView(entry->material)) : 0;
    if (main == 0) {
        unknown().insert(sfName);
        return std::nullopt;
    }
    return Glyph{main, entry->badge.isEmpty() ? 0 : findCodepoint(QLatin1StringView(entry->badge))};
}

bool BCIcon::isKnown(const QString& sfName) {
    const SymbolEntry* entry = findSymbol(sfName);
    return entry && findCodepoint(QLatin1StringView(entry->material)) != 0;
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

namespace {
// A ring of eight dashes on the circle the font's round symbols use (radius 10 of 24).
void drawDashedRing(QPainter& painter, const QRectF& box, const QColor& color) {
    const double unit = box.width() / 24;
    const double r = 9 * unit;
    const double circumference = 2 * M_PI * r;
    QPen pen(color, 2 * unit, Qt::CustomDashLine, Qt::FlatCap);
    // Eight dashes and eight gaps of equal length, in pen widths.
    const double step = circumference / 16 / pen.widthF();
    pen.setDashPattern({step, step});
    pen.setDashOffset(step / 2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.center(), r, r);
}

// Symbols the font has no glyph for, drawn here. False: not one of them.
bool paintDrawn(QPainter& painter, const QRectF& box, const QString& sfName, const QColor& color) {
    if (sfName == QLatin1String("circle.dashed")) {
        painter.setRenderHint(QPainter::Antialiasing);
        drawDashedRing(painter, box, color);
        return true;
    }
    if (sfName == QLatin1String("person.crop.circle.dashed")) {
        painter.setRenderHint(QPainter::Antialiasing);
        drawDashedRing(painter, box, color);
        const double unit = box.width() / 24;
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(box.center().x(), box.top() + 9.5 * unit), 3 * unit, 3 * unit);
        QPainterPath shoulders;
        const QRectF body(box.center().x() - 5.5 * unit, box.top() + 14 * unit, 11 * unit, 8 * unit);
        shoulders.moveTo(body.left(), box.top() + 17.5 * unit);
        shoulders.cubicTo(body.left() + 1.5 * unit, body.top(), body.right() - 1.5 * unit, body.top(), body.right(),
                          box.top() + 17.5 * unit);
        shoulders.lineTo(box.center().x() + 3.2 * unit, box.top() + 19.6 * unit);
        shoulders.quadTo(box.center().x(), box.top() + 20.8 * unit, box.center().x() - 3.2 * unit,
                         box.top() + 19.6 * unit);
        shoulders.closeSubpath();
        painter.drawPath(shoulders);
        return true;
    }
    if (sfName == QLatin1String("cone.fill")) {
        // A filled training cone: the body with one stripe left open, on its base plate.
        painter.setRenderHint(QPainter::Antialiasing);
        const double u = box.width() / 24;
        const QPointF o = box.topLeft();
        const auto at = [&](double x, double y) { return QPointF(o.x() + x * u, o.y() + y * u); };
        QPainterPath cone;
        cone.moveTo(at(10.6, 3));
        cone.lineTo(at(13.4, 3));
        cone.lineTo(at(18, 18.5));
        cone.lineTo(at(6, 18.5));
        cone.closeSubpath();
        QPainterPath stripe;
        stripe.addRect(QRectF(at(0, 10), at(24, 12)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(cone.subtracted(stripe));
        painter.drawRoundedRect(QRectF(at(3.5, 18.5), at(20.5, 21)), u, u);
        return true;
    }
    return false;
}
} // namespace

void BCIcon::paint(QPainter& painter, const QRectF& rect, const QString& sfName, const QColor& color,
                   double pixelSize) {
    {
        const double side = boxSize(pixelSize);
        const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
        painter.save();
        const bool drawn = paintDrawn(painter, box, sfName, color);
        painter.restore();
        if (drawn) {
            (void)glyph(sfName); // keeps the table the one list of known names
            return;
        }
    }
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

namespace {

// Tables and lists ask for the same few symbols on every row they paint: each is
// drawn once per name, size, colour and scale (GUI thread only, like QPixmap).
QString iconKey(const QString& sfName, double pixelSize, const QColor& color, qreal devicePixelRatio) {
    return sfName + QLatin1Char('|') + QString::number(pixelSize) + QLatin1Char('|') +
           QString::number(quint64(color.rgba64())) + QLatin1Char('|') + QString::number(devicePixelRatio);
}

template <class T> T& boundedSlot(QHash<QString, T>& cache, const QString& key, bool& fresh) {
    fresh = !cache.contains(key);
    if (fresh && cache.size() >= 512)
        cache.clear();
    return cache[key];
}

} // namespace

static QPixmap drawIconPixmap(const QString& sfName, double pixelSize, const QColor& color, qreal devicePixelRatio) {
    const double side = BCIcon::boxSize(pixelSize);
    QPixmap pm(QSize(int(side * devicePixelRatio), int(side * devicePixelRatio)));
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    BCIcon::paint(p, QRectF(0, 0, side, side), sfName, color, pixelSize);
    return pm;
}

QPixmap BCIcon::pixmap(const QString& sfName, double pixelSize, const QColor& color, qreal devicePixelRatio) {
    static QHash<QString, QPixmap> drawn;
    bool fresh = false;
    QPixmap& slot = boundedSlot(drawn, iconKey(sfName, pixelSize, color, devicePixelRatio), fresh);
    if (fresh)
        slot = drawIconPixmap(sfName, pixelSize, color, devicePixelRatio);
    else
        (void)glyph(sfName); // a missing name is still recorded
    return slot;
}


namespace {

// Draws a symbol for a control (a button, a menu entry, an item of a list or a table). Its
// size is given for text at the normal size and grows with the environment's text size, as
// the style's icon sizes do; asked for less room than that, it fits the symbol into it. The
// colour is a fixed one or a token resolved for the environment's scheme when drawn, so a
// control made in one appearance draws it right in the other.
class BCSymbolIconEngine : public QIconEngine {
public:
    BCSymbolIconEngine(QString sfName, double pixelSize, std::variant<QColor, BCColor> color)
        : m_sfName(std::move(sfName)), m_pixelSize(pixelSize), m_color(std::move(color)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
        const QPixmap pm = scaledPixmap(rect.size(), mode, state, ratio);
        painter->drawPixmap(rect, pm);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1);
    }
    // Drawn once per symbol, size, resolved colour and scale: lists paint the same icons
    // on every row and every scroll step. A disabled one follows the style's palette and
    // is drawn each time.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        const QColor color = resolvedColor();
        const double pixelSize = fittedPixelSize(size);
        if (mode == QIcon::Disabled)
            return drawScaled(size, mode, state, scale, color, pixelSize);
        // A table's column paints one icon on every row: the last one this icon gave is given
        // again without a key made for the shared pixmaps.
        const Drawn last{size, scale, quint64(color.rgba64()), pixelSize};
        if (m_last && m_last->first == last) {
            (void)BCIcon::glyph(m_sfName); // a missing name is still recorded
            return m_last->second;
        }
        static QHash<QString, QPixmap> drawn;
        const QString key = iconKey(m_sfName, pixelSize, color, scale) + QLatin1Char('|') +
                            QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
        bool fresh = false;
        QPixmap& slot = boundedSlot(drawn, key, fresh);
        if (fresh)
            slot = drawScaled(size, mode, state, scale, color, pixelSize);
        else
            (void)BCIcon::glyph(m_sfName); // a missing name is still recorded
        m_last.emplace(last, slot);
        return slot;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = int(std::ceil(BCIcon::boxSize(grownPixelSize())));
        return QSize(std::min(side, size.width()), std::min(side, size.height()));
    }
    QIconEngine* clone() const override { return new BCSymbolIconEngine(m_sfName, m_pixelSize, m_color); }
    QString key() const override { return QStringLiteral("BCSymbolIconEngine"); }

private:
    QColor resolvedColor() const {
        if (const auto* token = std::get_if<BCColor>(&m_color))
            return token->resolve(BCEnvironment::instance().colorScheme());
        return std::get<QColor>(m_color);
    }
    double grownPixelSize() const { return BC::scaled(m_pixelSize); }
    // The grown size, or less where `size` has no room for its box.
    double fittedPixelSize(const QSize& size) const {
        const double grown = grownPixelSize();
        const double room = std::min(size.width(), size.height());
        const double box = BCIcon::boxSize(grown);
        return box > room && box > 0 ? grown * room / box : grown;
    }
    QPixmap drawScaled(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale, const QColor& color,
                       double pixelSize) const {
        QPixmap pm(size * scale);
        pm.setDevicePixelRatio(scale);
        pm.fill(Qt::transparent);
        {
            QPainter p(&pm);
            BCIcon::paint(p, QRectF(QPointF(0, 0), QSizeF(size)), m_sfName, color, pixelSize);
        }
        if (mode == QIcon::Disabled && qApp) {
            QStyleOption option;
            option.palette = QApplication::palette();
            return QApplication::style()->generatedIconPixmap(mode, pm, &option);
        }
        return pm;
    }

    // What a pixmap was drawn for: its size, scale, resolved colour and symbol size.
    struct Drawn {
        QSize size;
        qreal scale = 1;
        quint64 color = 0;
        double pixelSize = 0;
        bool operator==(const Drawn&) const = default;
    };

    QString m_sfName;
    double m_pixelSize;
    std::variant<QColor, BCColor> m_color;
    std::optional<std::pair<Drawn, QPixmap>> m_last;
};

} // namespace

QIcon BCIcon::icon(const QString& sfName, double pixelSize, const QColor& color) {
    (void)glyph(sfName); // a missing name is recorded when the icon is made
    return QIcon(new BCSymbolIconEngine(sfName, pixelSize, color));
}

QIcon BCIcon::icon(const QString& sfName, double pixelSize, BCColor color) {
    (void)glyph(sfName);
    return QIcon(new BCSymbolIconEngine(sfName, pixelSize, color));
}

QStringList BCIcon::unknownNames() {
    QStringList names(unknown().begin(), unknown().end());
    names.sort();
    return names;
}

void BCIcon::clearUnknownNames() { unknown().clear(); }
