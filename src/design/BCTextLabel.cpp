#include "design/BCTextLabel.h"

#include "design/BCComponentKit.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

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
    if (!m_naturalWidth || !wordWrap())
        return QLabel::sizeHint(); // cached by QLabel
    checkMeasures();
    if (!m_sizeHint)
        m_sizeHint = measureSizeHint();
    return *m_sizeHint;
}

QSize BCTextLabel::measureSizeHint() const {
    // Measured the way QLabel lays its text out, so that at this width it keeps one line
    // per paragraph.
    const QFontMetrics fm(font());
    const int flags = int(alignment() & ~Qt::AlignVertical_Mask) | Qt::TextWordWrap | Qt::TextExpandTabs;
    const QRect text = fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), flags, this->text());
    const QMargins m = contentsMargins();
    int width = text.width() + m.left() + m.right() + 2 * margin();
    const int oneBlock = heightForWidth(1 << 20);
    for (int i = 0; i < 4 && heightForWidth(width) > oneBlock; ++i)
        ++width;
    return QSize(width, heightForWidth(width));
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

bool BCTextLabel::breaksWordsAt(int width) const {
    if (!wordWrap() || text().isEmpty())
        return false;
    checkMeasures();
    if (!m_widest) {
        // Wrapped at every break opportunity, the widest line is the widest unbreakable run.
        m_widest = QFontMetrics(font()).boundingRect(QRect(0, 0, 1, 1 << 20), Qt::TextWordWrap, text()).width();
    }
    return *m_widest > textWidth(this, width);
}

double BCTextLabel::layOutBreakingWords(QTextLayout& layout, double width) const {
    QString shown = text();
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(shown);
    layout.setFont(font());
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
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
    if (!wordWrap() || !BCKit::accessibilitySize())
        return QLabel::minimumSizeHint(); // cached by QLabel
    checkMeasures();
    if (!m_minimumSizeHint) {
        QSize size = QLabel::minimumSizeHint();
        const QMargins m = contentsMargins();
        const int floor = 6 * QFontInfo(font()).pixelSize() + m.left() + m.right() + 2 * margin();
        if (size.width() > floor)
            size = QSize(floor, heightForWidth(floor));
        m_minimumSizeHint = size;
    }
    return *m_minimumSizeHint;
}

BCTextLabel::MeasureInputs BCTextLabel::measureInputs() const {
    return MeasureInputs{font(),   text(),   int(alignment()), wordWrap(),
                         indent(), margin(), contentsMargins(), int(textFormat())};
}

void BCTextLabel::checkMeasures() const {
    MeasureInputs inputs = measureInputs();
    if (inputs == m_measured)
        return;
    m_measured = std::move(inputs);
    m_widest.reset();
    m_sizeHint.reset();
    m_minimumSizeHint.reset();
    for (MeasuredHeight& entry : m_heights)
        entry = MeasuredHeight{};
}

int BCTextLabel::heightForWidth(int width) const {
    checkMeasures();
    for (const MeasuredHeight& entry : m_heights)
        if (entry.width == width)
            return entry.height;
    const int height = measureHeightForWidth(width);
    m_heights[m_nextHeight] = MeasuredHeight{width, height};
    m_nextHeight = (m_nextHeight + 1) % int(std::size(m_heights));
    return height;
}

int BCTextLabel::measureHeightForWidth(int width) const {
    if (!breaksWordsAt(width))
        return QLabel::heightForWidth(width);
    QTextLayout layout;
    const QMargins m = contentsMargins();
    return int(std::ceil(layOutBreakingWords(layout, textWidth(this, width)))) + m.top() + m.bottom() + 2 * margin();
}

void BCTextLabel::paintEvent(QPaintEvent* event) {
    if (applyColor()) {
        // Colours changed under us (a scheme set on an ancestor): paint again with them.
        update();
        return;
    }
    if (!breaksWordsAt(width())) {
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
