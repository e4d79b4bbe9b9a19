#include "design/BCTextLabel.h"

#include "design/BCComponentKit.h"
#include "design/BCTextLines.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOption>
#include <QHash>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

// A text shaped once in a font at a resolution, laid out as the toolkit lays out a plain
// text it measures or draws, and what was measured on it.
struct BCTextLabel::Shaped {
    QFont font;
    int dpi = 0; // fonts compare equal across devices of another resolution
    QTextLayout layout;
    // Its widest unbreakable run, and the one line's width and height.
    double widest = 0;
    QSizeF line;
    // The ascent and descent of each of its unbreakable runs, where all have the same.
    std::optional<QSizeF> runHeight;
    // The width its first line is laid out in now (every label sharing it lays it out again
    // in its own width before it reads it).
    double width = -1;
};

struct BCTextLabel::Measures {
    QFont font;
    // The extent as one block, by the flags it was measured with.
    QHash<int, QSize> natural;
    std::optional<int> widest;
    // The height broken inside words, by the horizontal alignment and the width laid out in.
    QHash<qint64, double> broken;
};

namespace {

// The measures of texts in use or used last, as the shaped ones below.
constexpr qsizetype kKeptMeasures = 2048;
// Heights kept for one text: a layout tries a handful of widths, a window resized many.
constexpr qsizetype kKeptBrokenHeights = 64;

// What the kept texts are found by: the text, its font and the resolution (fonts compare
// equal across devices of another resolution). Hashed from the font's fields as they are,
// without spelling the font out as a string for each look-up.
struct TextKey {
    QString text;
    QFont font;
    int dpi = 0;
    bool operator==(const TextKey&) const = default;
};
size_t qHash(const TextKey& key, size_t seed) { return qHashMulti(seed, key.text, key.font, key.dpi); }

template <typename Measures>
QHash<TextKey, std::shared_ptr<Measures>>& measureTable() {
    static QHash<TextKey, std::shared_ptr<Measures>> kept;
    return kept;
}

// The shaped texts in use or used last, by text, font and resolution. Those no label holds
// any more are let go once there are many.
constexpr qsizetype kKeptShapedTexts = 2048;

template <typename Shaped>
QHash<TextKey, std::shared_ptr<Shaped>>& sharedShapes() {
    static QHash<TextKey, std::shared_ptr<Shaped>> kept;
    return kept;
}

} // namespace

BCTextLabel::BCTextLabel(const QString& text, FontFunction font, BCColor color, QWidget* parent)
    : QLabel(parent), m_font(std::move(font)), m_color(color) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setText(text);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    // Inside a button the inherited role would be ButtonText; the label paints its own token.
    setForegroundRole(QPalette::WindowText);
    refreshFont();
    applyColor();
    BCKit::onTypeSizeChanged(this, [this] { refreshFont(); });
    connect(&BCEnvironment::instance(), &BCEnvironment::colorSchemeChanged, this, [this] { applyColor(); });
}

BCTextLabel::~BCTextLabel() = default;

bool BCTextLabel::applyColor() {
    const QColor c = resolvedColor();
    if (palette().color(QPalette::WindowText) == c && palette().color(QPalette::Text) == c)
        return false;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    setPalette(p);
    return true;
}

void BCTextLabel::setColorToken(BCColor color) {
    if (m_color == color)
        return;
    m_color = color;
    applyColor();
    update();
}

void BCTextLabel::setFontFunction(FontFunction font) {
    m_font = std::move(font);
    refreshFont();
}

void BCTextLabel::setFontAdjustment(std::function<void(QFont&)> adjust) {
    m_adjust = std::move(adjust);
    refreshFont();
}

QColor BCTextLabel::resolvedColor() const {
    return BCKit::color(this, m_color);
}

void BCTextLabel::setPrefersNaturalWidth(bool on) {
    m_naturalWidth = on;
    updateGeometry();
}

QSize BCTextLabel::sizeHint() const {
    if (wordWrap() ? !m_naturalWidth : !measuresPlainly())
        return QLabel::sizeHint(); // cached by QLabel
    ensurePolished(); // as QLabel measures: a style sheet may change the font
    checkMeasures();
    if (!m_sizeHint)
        m_sizeHint = wordWrap() ? measureSizeHint() : plainSizeHint();
    return *m_sizeHint;
}

QSize BCTextLabel::measureSizeHint() const {
    // Measured the way QLabel lays its text out, so that at this width it keeps one line
    // per paragraph.
    const QMargins m = contentsMargins();
    int width = naturalText().width() + m.left() + m.right() + 2 * margin();
    const int oneBlock = heightForWidth(1 << 20);
    for (int i = 0; i < 4 && heightForWidth(width) > oneBlock; ++i)
        ++width;
    return QSize(width, heightForWidth(width));
}

bool BCTextLabel::measuresPlainly() const {
    // QLabel adds an indent to a framed label with the default one, lays rich or selectable
    // text out in a document, widens to a minimum width and measures a buddy's mnemonic.
    return textFormat() == Qt::PlainText && !text().isEmpty() && !buddy() && minimumWidth() == 0 &&
           !(alignment() & Qt::AlignJustify) &&
           !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) &&
           (indent() == 0 || (indent() < 0 && frameWidth() == 0));
}

QSize BCTextLabel::naturalText() const {
    if (!m_natural) {
        // A wrapping label's natural width keeps its centring (the width it has always
        // asked for); unwrapped, QLabel drops it before it measures.
        const int flags = wordWrap()
                              ? int(alignment() & ~Qt::AlignVertical_Mask) | Qt::TextWordWrap | Qt::TextExpandTabs
                              : int(alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignHCenter) | Qt::TextExpandTabs;
        if (shapedText() && !(flags & Qt::AlignJustify)) {
            // The one line placed in that box as the toolkit places it: centred, its edges
            // fall inside pixels, which the box's whole pixels take in.
            const double span = 1 << 20;
            const double w = m_shaped->line.width();
            const double x = flags & Qt::AlignRight ? span - w : flags & Qt::AlignHCenter ? (span - w) / 2 : 0;
            m_natural = QSize(int(std::ceil(x + w) - std::floor(x)), int(std::ceil(m_shaped->line.height())));
        } else {
            Measures& kept = keptMeasures();
            auto found = kept.natural.constFind(flags);
            if (found == kept.natural.constEnd())
                found = kept.natural.insert(
                    flags, QFontMetrics(font()).boundingRect(QRect(0, 0, 1 << 20, 1 << 20), flags, text()).size());
            m_natural = *found;
        }
    }
    return *m_natural;
}

QSize BCTextLabel::plainSizeHint() const {
    // Unwrapped, QLabel's hint and minimum are both the text on its lines.
    const QMargins m = contentsMargins();
    const QSize text = naturalText();
    return QSize(text.width() + m.left() + m.right() + 2 * margin(), text.height() + m.top() + m.bottom() + 2 * margin())
        .expandedTo(minimumSize());
}

QSize BCTextLabel::plainMinimumSizeHint() const {
    if (!wordWrap())
        return plainSizeHint();
    // Wrapping, QLabel asks for its widest word and the height of one line per paragraph.
    const QMargins m = contentsMargins();
    return QSize(widestWord() + m.left() + m.right() + 2 * margin(), heightForWidth(1 << 20)).expandedTo(minimumSize());
}

int BCTextLabel::oneBlockHeight() const {
    const QMargins m = contentsMargins();
    return std::max(naturalText().height() + m.top() + m.bottom() + 2 * margin(), minimumHeight());
}

void BCTextLabel::refreshFont() {
    QFont f = m_font ? m_font() : font();
    if (m_adjust)
        m_adjust(f);
    setFont(f);
}

void BCTextLabel::showEvent(QShowEvent* event) {
    applyColor(); // the scheme may come from an ancestor's "bc.colorScheme"
    QLabel::showEvent(event);
}

namespace {
int textWidth(const QLabel* label, int width) {
    const QMargins m = label->contentsMargins();
    return width - m.left() - m.right() - 2 * label->margin();
}
} // namespace

int BCTextLabel::widestWord() const {
    if (shapedText()) {
        m_widest = int(std::ceil(m_shaped->widest));
    } else if (!m_widest) {
        // Wrapped at every break opportunity, the widest line is the widest unbreakable run
        // (measured as QLabel measures its minimum width).
        Measures& kept = keptMeasures();
        if (!kept.widest)
            kept.widest = QFontMetrics(font())
                              .boundingRect(QRect(0, 0, 0, 1 << 20), Qt::TextWordWrap | Qt::TextExpandTabs, text())
                              .width();
        m_widest = kept.widest;
    }
    return *m_widest;
}

bool BCTextLabel::breaksWordsAt(int width) const {
    if (!wordWrap() || text().isEmpty())
        return false;
    checkMeasures();
    const int room = textWidth(this, width);
    // No word is wider than the whole text on one line: where that fits, no word breaks.
    if (!m_widest && m_measured.plain && naturalText().width() <= room)
        return false;
    return widestWord() > room;
}

double BCTextLabel::layOutBreakingWords(QTextLayout& layout, double width) const {
    return layOutBreakingWords(layout, text(), font(), alignment(), width);
}

double BCTextLabel::layOutBreakingWords(QTextLayout& layout, const QString& text, const QFont& font,
                                        Qt::Alignment alignment, double width) {
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(shown);
    layout.setFont(font);
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

QSize BCTextLabel::minimumSizeHint() const {
    ensurePolished();
    const bool accessible = wordWrap() && BCKit::accessibilitySize();
    if (!accessible && !measuresPlainly())
        return QLabel::minimumSizeHint(); // cached by QLabel
    checkMeasures();
    if (!m_minimumSizeHint) {
        QSize size = m_measured.plain ? plainMinimumSizeHint() : QLabel::minimumSizeHint();
        const QMargins m = contentsMargins();
        const int floor = 6 * QFontInfo(font()).pixelSize() + m.left() + m.right() + 2 * margin();
        if (accessible && size.width() > floor)
            size = QSize(floor, heightForWidth(floor));
        m_minimumSizeHint = size;
    }
    return *m_minimumSizeHint;
}

BCTextLabel::MeasureInputs BCTextLabel::measureInputs() const {
    return MeasureInputs{font(),          text(),           int(alignment()), wordWrap(),
                         indent(),        margin(),         contentsMargins(), int(textFormat()),
                         minimumSize(),   measuresPlainly(), BCKit::accessibilitySize()};
}

void BCTextLabel::checkMeasures() const {
    MeasureInputs inputs = measureInputs();
    if (inputs == m_measured)
        return;
    m_measured = std::move(inputs);
    m_widest.reset();
    m_natural.reset();
    m_oneBlockFrom.reset();
    m_sizeHint.reset();
    m_minimumSizeHint.reset();
    for (MeasuredHeight& entry : m_heights)
        entry = MeasuredHeight{};
    m_shaped.reset();
    m_shapedKnown = false;
    m_kept.reset();
}

BCTextLabel::Measures& BCTextLabel::keptMeasures() const {
    checkMeasures();
    if (!m_kept)
        m_kept = sharedMeasures(text(), font(), logicalDpiY());
    return *m_kept;
}

std::shared_ptr<BCTextLabel::Measures> BCTextLabel::sharedMeasures(const QString& text, const QFont& font, int dpi) {
    auto& kept = measureTable<Measures>();
    const TextKey key{text, font, dpi};
    if (const auto found = kept.constFind(key); found != kept.constEnd() && (*found)->font == font)
        return *found;
    auto measures = std::make_shared<Measures>();
    measures->font = font;
    if (kept.size() >= kKeptMeasures)
        kept.removeIf([](const auto& entry) { return entry.value().use_count() == 1; });
    kept.insert(key, measures);
    return measures;
}

QTextLayout* BCTextLabel::shapedText() const {
    checkMeasures();
    if (m_shapedKnown)
        return m_shaped ? &m_shaped->layout : nullptr;
    m_shapedKnown = true;
    if (textFormat() != Qt::PlainText)
        return nullptr;
    m_shaped = sharedShape(text(), font(), logicalDpiY());
    return m_shaped ? &m_shaped->layout : nullptr;
}

std::shared_ptr<BCTextLabel::Shaped> BCTextLabel::sharedShape(const QString& shown, const QFont& font, int dpi) {
    if (shown.isEmpty() || shown.back().isSpace() || !BCTextLines::isPlainLine(shown, font))
        return nullptr;
    auto& kept = sharedShapes<Shaped>();
    const TextKey key{shown, font, dpi};
    if (const auto found = kept.constFind(key); found != kept.constEnd() && (*found)->font == font)
        return *found;
    auto shaped = std::make_shared<Shaped>();
    shaped->font = font;
    shaped->dpi = dpi;
    // Laid out as the toolkit lays out a plain text it measures or draws: at the left, in the
    // text's own direction.
    QTextLayout& layout = shaped->layout;
    layout.setText(shown);
    layout.setFont(font);
    QTextOption option;
    option.setTextDirection(shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(true); // keeps the shaping once laid out
    // In no width every line holds one unbreakable run.
    double widest = 0;
    std::optional<QSizeF> runHeight; // ascent and descent, while every run has the same
    bool evenRuns = true;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(0);
        line.setPosition(QPointF(0, 0));
        widest = std::max(widest, line.naturalTextWidth());
        const QSizeF height(line.ascent(), line.descent());
        evenRuns = evenRuns && (!runHeight || *runHeight == height);
        runHeight = height;
    }
    layout.endLayout();
    shaped->runHeight = evenRuns ? runHeight : std::nullopt;
    if (!holds(*shaped, 0x01000000))
        return nullptr;
    const QTextLine line = layout.lineAt(0);
    shaped->widest = widest;
    shaped->line = QSizeF(line.naturalTextWidth(), line.ascent() + line.descent());
    if (kept.size() >= kKeptShapedTexts)
        kept.removeIf([](const auto& entry) { return entry.value().use_count() == 1; });
    kept.insert(key, shaped);
    return shaped;
}

std::optional<BCTextLabel::PlainRun> BCTextLabel::plainRun(const QString& text, const QFont& font, int dpi) {
    const std::shared_ptr<Shaped> shaped = sharedShape(text, font, dpi);
    if (!shaped)
        return std::nullopt;
    // The one line at the left of its box, its right edge taken in by the box's whole pixels,
    // as naturalText() measures it; a wrapping label's hint keeps that width only where the
    // line holds in it.
    const PlainRun run{int(std::ceil(shaped->line.width())), int(std::ceil(shaped->line.height())),
                       int(std::ceil(shaped->widest))};
    if (!holds(*shaped, run.width))
        return std::nullopt;
    return run;
}

bool BCTextLabel::shapedHolds(double width) const { return holds(*m_shaped, width); }

bool BCTextLabel::holds(Shaped& shaped, double width) {
    // Laid out again, the line keeps its glyphs. Nothing follows the text's last word, so the
    // spaces a painted line counts at its end (and a measured one does not) are never there.
    QTextLine line = shaped.layout.lineAt(0);
    if (width != shaped.width) {
        line.setLineWidth(width);
        shaped.width = width;
    }
    return line.textStart() == 0 && line.textLength() == shaped.layout.text().size();
}

std::optional<double> BCTextLabel::shapedWrappedHeight(double width) const {
    return wrappedHeight(*m_shaped, font(), width);
}

std::optional<double> BCTextLabel::wrappedHeight(Shaped& shapedText, const QFont& font, double width) {
    // The shaped text's lines each begin an unbreakable run; wrapped greedily, every line
    // begins one too. Each is laid out again from there, as far as it holds in `width`. A line
    // laid out again keeps the tallest glyph it ever held: heights are taken only where every
    // run is as tall, so every line is.
    if (!shapedText.runHeight)
        return std::nullopt;
    const QTextLayout& shaped = shapedText.layout;
    const double lineHeight = shapedText.runHeight->width() + shapedText.runHeight->height();
    const int length = int(shaped.text().size());
    const double leading = QFontMetricsF(font).leading();
    double height = -leading;
    int index = 0;
    for (int start = 0; start < length;) {
        while (index < shaped.lineCount() && shaped.lineAt(index).textStart() < start)
            ++index;
        if (index == shaped.lineCount() || shaped.lineAt(index).textStart() != start)
            return std::nullopt; // a line would begin where no run does
        QTextLine line = shaped.lineAt(index);
        line.setLineWidth(width);
        if (index == 0)
            shapedText.width = width;
        if (line.textLength() <= 0)
            return std::nullopt;
        // Lines go on whole pixels, the leading between them, as the toolkit measures them.
        height = std::ceil(height + leading) + lineHeight;
        start += line.textLength();
    }
    return height;
}

int BCTextLabel::heightForWidth(int width) const {
    checkMeasures();
    const bool plain = m_measured.plain && wordWrap();
    // Laid out as one block, the text is as high at every width from the narrowest measured
    // to hold it so (a greedy wrap never takes more lines for more room).
    if (plain && (width >= (1 << 20) || (m_oneBlockFrom && width >= *m_oneBlockFrom)))
        return oneBlockHeight();
    for (const MeasuredHeight& entry : m_heights)
        if (entry.width == width)
            return entry.height;
    const int height = measureHeightForWidth(width);
    if (plain && height == oneBlockHeight() && !breaksWordsAt(width))
        m_oneBlockFrom = width;
    m_heights[m_nextHeight] = MeasuredHeight{width, height};
    m_nextHeight = (m_nextHeight + 1) % int(std::size(m_heights));
    return height;
}

int BCTextLabel::measureHeightForWidth(int width) const {
    if (!breaksWordsAt(width)) {
        // Where the whole text holds on one line QLabel measures its one block.
        if (m_measured.plain && wordWrap() && shapedText()) {
            const int room = std::max(0, textWidth(this, width));
            if (shapedHolds(room))
                return oneBlockHeight();
            if (const std::optional<double> height = shapedWrappedHeight(room)) {
                const QMargins m = contentsMargins();
                return std::max(int(std::ceil(*height)) + m.top() + m.bottom() + 2 * margin(), minimumHeight());
            }
        }
        return QLabel::heightForWidth(width);
    }
    // Broken inside words the text is as high in the same room whatever label lays it out.
    const int room = std::max(1, textWidth(this, width));
    Measures& kept = keptMeasures();
    const qint64 key = (qint64(alignment() & Qt::AlignHorizontal_Mask) << 32) | room;
    auto found = kept.broken.constFind(key);
    if (found == kept.broken.constEnd()) {
        if (kept.broken.size() >= kKeptBrokenHeights)
            kept.broken.clear();
        QTextLayout layout;
        found = kept.broken.insert(key, layOutBreakingWords(layout, room));
    }
    const QMargins m = contentsMargins();
    return int(std::ceil(*found)) + m.top() + m.bottom() + 2 * margin();
}

void BCTextLabel::paintEvent(QPaintEvent* event) {
    if (applyColor()) {
        // Colours changed under us (a scheme set on an ancestor): paint again with them.
        update();
        return;
    }
    if (!breaksWordsAt(width())) {
        if (!paintKeptLine())
            QLabel::paintEvent(event);
        return;
    }
    const QRect area = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    QTextLayout layout;
    const double height = layOutBreakingWords(layout, area.width());
    const Qt::Alignment v = alignment() & Qt::AlignVertical_Mask;
    const double top = v & Qt::AlignTop      ? area.top()
                       : v & Qt::AlignBottom ? area.bottom() + 1 - height
                                             : area.top() + (area.height() - height) / 2;
    QPainter p(this);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    layout.draw(&p, QPointF(area.left(), std::max<double>(area.top(), top)));
}

bool BCTextLabel::paintKeptLine() {
    // What QLabel paints as a plain text through the style's item text: no frame, indent,
    // mnemonic, justification, selection or style sheet, and enabled (a disabled text may
    // be etched). A style sheet's style would pick its own palette.
    const QString shown = text();
    if (shown.isEmpty() || !isEnabled() || textFormat() != Qt::PlainText || frameShape() != QFrame::NoFrame ||
        indent() > 0 || buddy() || (alignment() & Qt::AlignJustify) ||
        (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) ||
        !BCTextLines::isPlainLine(shown, font()) || style()->inherits("QStyleSheetStyle")) {
        return false;
    }
    const Qt::LayoutDirection direction = shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QPainter p(this);
    const double lineWidth = wordWrap() ? double(std::max(0, area.width())) : double(0x01000000);
    const QTextLayout* layout = nullptr;
    if (p.font() == font() && shapedText() && p.device()->logicalDpiY() == m_shaped->dpi) {
        if (!shapedHolds(lineWidth)) {
            p.end();
            return false;
        }
        layout = &m_shaped->layout;
    } else {
        KeptLineKey key{p.font(), logicalDpiY(), shown, direction, lineWidth};
        if (!m_keptLine || !(key == m_keptLineKey)) {
            m_keptLine.reset(BCTextLines::layOut(shown, key.font, direction, key.lineWidth));
            m_keptLineKey = std::move(key);
        }
        if (m_keptLine->lineCount() != 1) {
            p.end();
            return false;
        }
        layout = m_keptLine.get();
    }
    QStyleOption option;
    option.initFrom(this);
    p.setPen(QPen(option.palette.brush(foregroundRole()), p.pen().widthF()));
    BCTextLines::drawLine(p, QRectF(area), QStyle::visualAlignment(direction, alignment()), *layout);
    return true;
}

// --- A text drawn without a label -------------------------------------------------------------

namespace {
// A label's flags for its text, as QLabel measures (without its centring) and paints it.
constexpr int kDrawnMeasureFlags = Qt::AlignLeft | Qt::TextWordWrap | Qt::TextExpandTabs;
constexpr Qt::Alignment kDrawnAlignment = Qt::AlignLeft | Qt::AlignVCenter;
} // namespace

BCTextLabel::Drawn::Drawn(QString text, QFont font, int dpi)
    : m_text(std::move(text)), m_font(std::move(font)), m_dpi(dpi), m_shaped(sharedShape(m_text, m_font, m_dpi)) {}

BCTextLabel::Measures& BCTextLabel::Drawn::kept() const {
    if (!m_kept)
        m_kept = sharedMeasures(m_text, m_font, m_dpi);
    return *m_kept;
}

QSize BCTextLabel::Drawn::natural() const {
    if (!m_natural) {
        if (m_shaped) {
            m_natural = QSize(int(std::ceil(m_shaped->line.width())), int(std::ceil(m_shaped->line.height())));
        } else {
            Measures& measures = kept();
            auto found = measures.natural.constFind(kDrawnMeasureFlags);
            if (found == measures.natural.constEnd())
                found = measures.natural.insert(
                    kDrawnMeasureFlags,
                    QFontMetrics(m_font).boundingRect(QRect(0, 0, 1 << 20, 1 << 20), kDrawnMeasureFlags, m_text).size());
            m_natural = *found;
        }
    }
    return *m_natural;
}

int BCTextLabel::Drawn::widest() const {
    if (!m_widest) {
        if (m_shaped) {
            m_widest = int(std::ceil(m_shaped->widest));
        } else {
            Measures& measures = kept();
            if (!measures.widest)
                measures.widest = QFontMetrics(m_font)
                                      .boundingRect(QRect(0, 0, 0, 1 << 20), Qt::TextWordWrap | Qt::TextExpandTabs, m_text)
                                      .width();
            m_widest = measures.widest;
        }
    }
    return *m_widest;
}

bool BCTextLabel::Drawn::breaksWordsAt(int width) const {
    if (m_text.isEmpty())
        return false;
    if (!m_widest && natural().width() <= width)
        return false;
    return widest() > width;
}

QSize BCTextLabel::Drawn::sizeHint() const {
    int width = natural().width();
    const int oneBlock = heightForWidth(1 << 20);
    for (int i = 0; i < 4 && heightForWidth(width) > oneBlock; ++i)
        ++width;
    return QSize(width, heightForWidth(width));
}

QSize BCTextLabel::Drawn::minimumSizeHint() const {
    QSize size(widest(), heightForWidth(1 << 20));
    const int floor = 6 * QFontInfo(m_font).pixelSize();
    if (BCKit::accessibilitySize() && size.width() > floor)
        size = QSize(floor, heightForWidth(floor));
    return size;
}

int BCTextLabel::Drawn::heightForWidth(int width) const {
    if (width >= (1 << 20) || (m_oneBlockFrom && width >= *m_oneBlockFrom))
        return natural().height();
    for (const auto& [measured, height] : m_heights)
        if (measured == width)
            return height;
    const int height = measureHeightForWidth(width);
    if (height == natural().height() && !breaksWordsAt(width))
        m_oneBlockFrom = width;
    m_heights[m_nextHeight] = {width, height};
    m_nextHeight = (m_nextHeight + 1) % int(std::size(m_heights));
    return height;
}

int BCTextLabel::Drawn::measureHeightForWidth(int width) const {
    if (!breaksWordsAt(width)) {
        if (m_shaped) {
            const int room = std::max(0, width);
            if (holds(*m_shaped, room))
                return natural().height();
            if (const std::optional<double> height = wrappedHeight(*m_shaped, m_font, room))
                return std::max(int(std::ceil(*height)), 0);
        }
        // As QLabel measures a plain text in a width.
        return QFontMetrics(m_font).boundingRect(0, 0, width, 2000, kDrawnMeasureFlags, m_text).height();
    }
    const int room = std::max(1, width);
    Measures& measures = kept();
    const qint64 key = (qint64(kDrawnAlignment & Qt::AlignHorizontal_Mask) << 32) | room;
    auto found = measures.broken.constFind(key);
    if (found == measures.broken.constEnd()) {
        if (measures.broken.size() >= kKeptBrokenHeights)
            measures.broken.clear();
        QTextLayout layout;
        found = measures.broken.insert(key, layOutBreakingWords(layout, m_text, m_font, kDrawnAlignment, room));
    }
    return int(std::ceil(*found));
}

void BCTextLabel::Drawn::paint(QPainter& painter, const QRect& rect, const QColor& color) const {
    if (m_text.isEmpty() || rect.isEmpty())
        return;
    // A label paints inside its own box only.
    const bool clips = heightForWidth(rect.width()) > rect.height();
    painter.save();
    if (clips)
        painter.setClipRect(rect, Qt::IntersectClip);
    painter.setFont(m_font);
    painter.setPen(color);
    const Qt::LayoutDirection direction = m_text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    if (breaksWordsAt(rect.width())) {
        QTextLayout layout;
        const double height = layOutBreakingWords(layout, m_text, m_font, kDrawnAlignment, rect.width());
        const double top = rect.top() + (rect.height() - height) / 2;
        layout.draw(&painter, QPointF(rect.left(), std::max<double>(rect.top(), top)));
    } else if (m_shaped && painter.device() && painter.device()->logicalDpiY() == m_shaped->dpi &&
               holds(*m_shaped, rect.width())) {
        // One line, drawn from the shaped text as the label draws it.
        BCTextLines::drawLine(painter, QRectF(rect), QStyle::visualAlignment(direction, kDrawnAlignment), m_shaped->layout);
    } else {
        // As QLabel paints a plain text through the style.
        const int flags = int(QStyle::visualAlignment(direction, kDrawnAlignment)) | Qt::TextWordWrap | Qt::TextExpandTabs |
                          (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
        painter.drawText(rect, flags, m_text);
    }
    painter.restore();
}
