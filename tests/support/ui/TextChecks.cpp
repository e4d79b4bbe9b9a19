#include "support/ui/TextChecks.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QTextItem>
#include <QRectF>
#include <QTextDocument>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>

namespace testsupport::ui {

namespace {
double linearChannel(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

// The linear value of each 8-bit channel level, worked out as for a colour of that level (its
// floating-point channel), so that a pixel's luminance from the table is the colour's to the bit.
// A grab's thousands of pixels per text otherwise take three powers each.
const std::array<double, 256>& linearLevels() {
    static const std::array<double, 256> levels = [] {
        std::array<double, 256> table{};
        for (int level = 0; level < 256; ++level)
            table[level] = linearChannel(QColor(level, 0, 0).redF());
        return table;
    }();
    return levels;
}

double ratioOf(double la, double lb) { return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05); }
} // namespace

double relativeLuminance(QRgb rgb) {
    const std::array<double, 256>& linear = linearLevels();
    return 0.2126 * linear[qRed(rgb)] + 0.7152 * linear[qGreen(rgb)] + 0.0722 * linear[qBlue(rgb)];
}

double relativeLuminance(const QColor& c) {
    // A colour of 8-bit channels (every pixel of a grab) is looked up.
    if (c.spec() == QColor::Rgb) {
        const QRgba64 wide = c.rgba64();
        if (wide.red() % 257 == 0 && wide.green() % 257 == 0 && wide.blue() % 257 == 0)
            return relativeLuminance(c.rgb());
    }
    return 0.2126 * linearChannel(c.redF()) + 0.7152 * linearChannel(c.greenF()) + 0.0722 * linearChannel(c.blueF());
}

double contrastRatio(const QColor& a, const QColor& b) { return ratioOf(relativeLuminance(a), relativeLuminance(b)); }

double contrastRatio(QRgb a, QRgb b) { return ratioOf(relativeLuminance(a), relativeLuminance(b)); }

namespace {
// Calls `each(pixel, count)` for the runs of like pixels along each row of `area` (within the
// image), as QImage::pixel() reads them, in the order they come: a grab's rows are mostly runs
// of one background, read straight from its lines.
template <typename Each>
void forEachRun(const QImage& image, const QRect& area, Each&& each) {
    const QRect inside = area.intersected(image.rect());
    if (inside.isEmpty())
        return;
    const QImage::Format format = image.format();
    const bool raw = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32;
    const bool premultiplied = format == QImage::Format_ARGB32_Premultiplied;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* line = raw || premultiplied ? reinterpret_cast<const QRgb*>(image.constScanLine(y)) : nullptr;
        QRgb run = 0;
        int length = 0;
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = raw ? line[x] : premultiplied ? qUnpremultiply(line[x]) : image.pixel(x, y);
            if (length > 0 && pixel == run) {
                ++length;
                continue;
            }
            if (length > 0)
                each(run, length);
            run = pixel;
            length = 1;
        }
        each(run, length);
    }
}
} // namespace

QColor backgroundOf(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    // Each colour counted in the order it first shows, as pixel by pixel (the first of the
    // commonest wins a tie by the table's order).
    forEachRun(image, area, [&counts](QRgb pixel, int length) { counts[pixel | 0xff000000u] += length; });
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor::fromRgb(best);
}

double textContrast(const QImage& image, const QRect& area) {
    const double background = relativeLuminance(backgroundOf(image, area));
    // The ratio grows with the distance of a pixel's luminance from the background's, on
    // either side: the darkest and the lightest pixel hold the best of it.
    double darkest = background, lightest = background;
    forEachRun(image, area, [&](QRgb pixel, int) {
        const double luminance = relativeLuminance(pixel);
        darkest = std::min(darkest, luminance);
        lightest = std::max(lightest, luminance);
    });
    return std::max({1.0, ratioOf(darkest, background), ratioOf(lightest, background)});
}

double textContrast(QWidget* widget, int inset) {
    return textContrast(widget, widget->rect().adjusted(inset, inset, -inset, -inset));
}

double textContrast(QWidget* widget, const QRect& area) {
    QWidget* window = widget->window();
    const QImage image = window->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QRect inWindow(widget->mapTo(window, area.topLeft()) * ratio, area.size() * ratio);
    return textContrast(image, inWindow);
}

bool labelTextFits(const QLabel* label) {
    const QRect room = label->contentsRect();
    const QString text = label->text();
    if (text.isEmpty())
        return true;
    const bool rich =
        label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    bool fits = false;
    if (label->wordWrap()) {
        // A wrapping label measures its own lines (a design label breaks a word wider than
        // the line instead of cutting it): its text fits when the label is as tall as it
        // asks to be at its width. A stock label cannot break a word: the widest one must fit.
        fits = label->height() + 1 >= label->heightForWidth(label->width());
        if (fits && !rich && !label->inherits("BCTextLabel")) {
            const QFontMetrics metrics(label->font());
            const int widest = metrics.boundingRect(QRect(0, 0, 1, 1 << 20), Qt::TextWordWrap, text).width();
            fits = widest <= room.width() - 2 * label->margin() + 1;
        }
    } else {
        QSize needed;
        if (rich) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setDocumentMargin(0);
            document.setHtml(text);
            needed = QSize(int(std::ceil(document.idealWidth())), int(std::ceil(document.size().height())));
        } else {
            needed = QFontMetrics(label->font()).size(Qt::TextExpandTabs, text);
        }
        needed += QSize(2 * label->margin(), 2 * label->margin());
        fits = needed.width() <= room.width() + 1 && needed.height() <= room.height() + 1;
    }
    return fits || label->toolTip() == text;
}

bool drawnTextFits(const QFont& font, const QString& text, const QRectF& area, int flags) {
    // Room around the area for whatever the free drawing puts outside it.
    const QFontMetricsF metrics(font);
    const double margin = std::ceil(metrics.height() * 2);
    const QSize canvas(int(std::ceil(area.width() + 2 * margin)), int(std::ceil(area.height() + 4 * margin)));
    const QRectF placed(margin, margin, area.width(), area.height());
    const auto draw = [&](int extra) {
        QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(placed, flags | extra, text);
        return image;
    };
    return draw(0) == draw(Qt::TextDontClip);
}

namespace {

// A paint engine that draws nothing and keeps each text item with where it lands and what
// the painter's clip lets show of it.
class TextRecordingEngine : public QPaintEngine {
public:
    explicit TextRecordingEngine(const QPaintDevice* metrics) : QPaintEngine(QPaintEngine::AllFeatures), m_metrics(metrics) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override {
        if (keepImages)
            drawImage(rect, pixmap.toImage(), source, Qt::AutoColor);
    }
    void drawImage(const QRectF& rect, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override {
        if (keepImages)
            images.append({image.copy(source.toAlignedRect()), painter()->deviceTransform().mapRect(rect)});
    }
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        const QString text = item.text();
        if (text.trimmed().isEmpty())
            return;
        QPainter* p = painter();
        const QTransform toDevice = p->deviceTransform();
        DrawnText drawn;
        drawn.text = text;
        drawn.font = item.font();
        drawn.line = toDevice.mapRect(QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
        const QRectF tight = QFontMetricsF(item.font(), m_metrics).tightBoundingRect(text);
        drawn.ink = toDevice.mapRect(tight.translated(at));
        drawn.shown = bounds;
        if (p->hasClipping()) {
            // The clip in the painter's coordinates, as the painter keeps it.
            drawn.clip = toDevice.mapRect(p->clipBoundingRect());
            drawn.shown &= drawn.clip;
        }
        texts.append(drawn);
    }
    Type type() const override { return QPaintEngine::User; }

    QRectF bounds;
    QList<DrawnText> texts;
    QList<DrawnImage> images;
    bool keepImages = false; // only where asked: each is copied

private:
    const QPaintDevice* m_metrics;
};

class TextRecordingDevice : public QPaintDevice {
public:
    explicit TextRecordingDevice(QWidget* widget) : m_widget(widget), m_engine(widget) {
        m_engine.bounds = QRectF(widget->rect());
    }
    ~TextRecordingDevice() override = default;
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QList<DrawnText> texts() const { return m_engine.texts; }
    QList<DrawnImage> images() const { return m_engine.images; }
    void keepImages() { m_engine.keepImages = true; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return m_widget->width();
        case PdmHeight:
            return m_widget->height();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        // The widget's own dots per inch, so that fonts resolve as on its screen.
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_widget->logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_widget->logicalDpiY();
        case PdmWidthMM:
            return m_widget->widthMM();
        case PdmHeightMM:
            return m_widget->heightMM();
        case PdmDepth:
            return m_widget->depth();
        case PdmNumColors:
            return m_widget->colorCount();
        }
        return 0;
    }

private:
    QWidget* m_widget;
    mutable TextRecordingEngine m_engine;
};

} // namespace

QList<DrawnText> drawnTexts(QWidget* widget) {
    TextRecordingDevice device(widget);
    widget->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
    return device.texts();
}

QList<DrawnImage> drawnImages(QWidget* widget) {
    TextRecordingDevice device(widget);
    device.keepImages();
    widget->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
    return device.images();
}

QString cutOf(const DrawnText& text, const QRectF& room) {
    constexpr double slack = 2;
    const QRectF& ink = text.ink;
    const double left = room.left() - ink.left(), right = ink.right() - room.right();
    const double above = room.top() - ink.top(), below = ink.bottom() - room.bottom();
    const auto px = [](double cut) { return int(std::ceil(cut)); };
    if (below > slack || above > slack)
        return below >= above ? QStringLiteral("%1 px at the bottom").arg(px(below))
                              : QStringLiteral("%1 px at the top").arg(px(above));
    if ((left > slack || right > slack) && !text.text.contains(QChar(0x2026)))
        return QStringLiteral("%1 px at its side, without an ellipsis").arg(px(std::max(left, right)));
    return {};
}

QStringList cutTexts(QWidget* widget) {
    // What a scroll area's viewport does not show is scrolled away: only its painter's clips cut.
    auto* area = widget->parentWidget() ? qobject_cast<QAbstractScrollArea*>(widget->parentWidget()) : nullptr;
    const bool viewport = area && area->viewport() == widget;
    QStringList cut;
    for (const DrawnText& text : drawnTexts(widget)) {
        if (viewport && text.clip.isNull())
            continue;
        const QRectF room = viewport ? text.clip : text.shown;
        if (text.ink.intersects(room))
            if (const QString how = cutOf(text, room); !how.isEmpty())
                cut << QStringLiteral("\"%1\" is cut %2").arg(text.text, how);
    }
    return cut;
}

QStringList overlappingTexts(QWidget* widget) {
    const QList<DrawnText> texts = drawnTexts(widget);
    QStringList overlaps;
    for (qsizetype i = 0; i < texts.size(); ++i)
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            const QRectF both = (texts[i].ink & texts[i].shown) & (texts[j].ink & texts[j].shown);
            if (both.width() > 1.5 && both.height() > 1.5 && texts[i].text != texts[j].text)
                overlaps << QStringLiteral("\"%1\" overlaps \"%2\"").arg(texts[i].text, texts[j].text);
        }
    return overlaps;
}

} // namespace testsupport::ui
