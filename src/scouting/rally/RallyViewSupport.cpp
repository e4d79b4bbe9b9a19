#include "scouting/rally/RallyViewSupport.h"

#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCSymbolLabel.h"
#include "base/async/TaskKeeper.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <QVariantAnimation>
#include <QtMath>
#include <QWidget>

namespace {

int rallyViewLinesNeeded(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

} // namespace

namespace RallyViewSupport {

QKeySequence keySequence(const ScoutingShortcut& s) {
    using SKey = ScoutingShortcut::Key;
    int key = 0;
    switch (s.key.kind) {
    case SKey::character: return QKeySequence((s.command ? QStringLiteral("Ctrl+") : QString()) + s.key.ch.toUpper());
    case SKey::space: key = Qt::Key_Space; break;
    case SKey::leftArrow: key = Qt::Key_Left; break;
    case SKey::rightArrow: key = Qt::Key_Right; break;
    case SKey::upArrow: key = Qt::Key_Up; break;
    case SKey::downArrow: key = Qt::Key_Down; break;
    case SKey::return_: key = Qt::Key_Return; break;
    case SKey::delete_: key = Qt::Key_Backspace; break;
    }
    int mods = 0;
    if (s.shift)
        mods |= Qt::ShiftModifier;
    if (s.command)
        mods |= Qt::ControlModifier;
    return QKeySequence(key | mods);
}

QString shortcutText(ScoutingShortcut::Action::Case action) {
    const auto bound = ScoutingShortcut::boundTo(action);
    return bound ? keySequence(*bound).toString(QKeySequence::NativeText) : QString();
}

QString headElided(const QString& text, const QFont& font, int width, int maxLines) {
    if (width <= 0 || maxLines <= 0 || rallyViewLinesNeeded(text, font, width) <= maxLines)
        return text;
    const QString ellipsis = QStringLiteral("\u2026");
    // Drop characters at the head until the rest fits: a binary search on the cut.
    qsizetype low = 1, high = text.size();
    while (low < high) {
        const qsizetype mid = (low + high) / 2;
        if (rallyViewLinesNeeded(ellipsis + text.mid(mid), font, width) <= maxLines)
            high = mid;
        else
            low = mid + 1;
    }
    return ellipsis + text.mid(low);
}

QString tailElided(const QString& text, const QFont& font, int width, int maxLines) {
    if (width <= 0 || maxLines <= 0 || rallyViewLinesNeeded(text, font, width) <= maxLines)
        return text;
    const QString ellipsis = QStringLiteral("\u2026");
    qsizetype low = 0, high = text.size() - 1;
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (rallyViewLinesNeeded(text.left(mid) + ellipsis, font, width) <= maxLines)
            low = mid;
        else
            high = mid - 1;
    }
    return text.left(low) + ellipsis;
}

QFont styleFont(BC::TextStyle style, QFont::Weight weight, bool italic) {
    QFont font = BC::font(style, weight);
    font.setItalic(italic);
    return font;
}

QIcon symbolIcon(const QString& sfName) {
    return BCIcon::icon(sfName, 16, BC::Assets::primaryText);
}

TaskKeeper& detachedTasks() {
    static TaskKeeper keeper;
    return keeper;
}

QColor resolved(const QWidget* widget, BCColor token) {
    return token.resolve(BCEnvironment::instance().colorScheme(widget));
}

} // namespace RallyViewSupport

RallyListeningPulse::RallyListeningPulse(BCSymbolLabel* symbol, BCColor color)
    : QObject(symbol), m_symbol(symbol), m_color(color), m_animation(new QVariantAnimation(this)) {
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(cycleMs);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (!m_symbol || m_animation->state() != QAbstractAnimation::Running)
            return;
        const double dip = std::sin(M_PI * value.toDouble());
        m_symbol->setColorToken(m_color.withOpacity(1.0 - (1.0 - faintest) * dip));
    });
    connect(&BCEnvironment::instance(), &BCEnvironment::reduceMotionChanged, this, [this] { apply(); });
}

void RallyListeningPulse::setPlaying(bool playing) {
    if (playing == m_playing)
        return;
    m_playing = playing;
    apply();
}

void RallyListeningPulse::apply() {
    const bool run = m_playing && !BCEnvironment::instance().reduceMotion();
    if (run == (m_animation->state() == QAbstractAnimation::Running))
        return;
    if (run) {
        m_animation->start();
        return;
    }
    m_animation->stop();
    if (m_symbol)
        m_symbol->setColorToken(m_color); // still again, in full colour
}

RallyClampedText::RallyClampedText(const QString& text, int maxLines, FontFunction font, BCColor color,
                                   QWidget* parent)
    : BCTextLabel(text, std::move(font), color, parent), m_full(text), m_maxLines(maxLines) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setMinimumWidth(1);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void RallyClampedText::setFullText(const QString& text) {
    if (text == m_full)
        return;
    m_full = text;
    setText(text);
    fit();
    updateGeometry();
}

int RallyClampedText::heightForWidth(int width) const {
    const QString shown = RallyViewSupport::tailElided(m_full, font(), width, m_maxLines);
    return std::max(1, rallyViewLinesNeeded(shown, font(), width)) * QFontMetrics(font()).lineSpacing() + 1;
}

QSize RallyClampedText::sizeHint() const {
    // One line asks for the room of the whole text, not of the text as last cut: a text cut
    // while the room was small (a narrow window, a larger text size, the first layout
    // before the window is shown) gets its room back.
    if (m_maxLines != 1)
        return BCTextLabel::sizeHint();
    const QMargins margins = contentsMargins();
    const int frame = 2 * margin() + margins.left() + margins.right();
    const int width = QFontMetrics(font()).horizontalAdvance(m_full) + frame + 1;
    return QSize(width, heightForWidth(width));
}

void RallyClampedText::resizeEvent(QResizeEvent* event) {
    BCTextLabel::resizeEvent(event);
    fit();
}

void RallyClampedText::changeEvent(QEvent* event) {
    BCTextLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fit();
        updateGeometry();
    }
}

void RallyClampedText::fit() {
    if (width() <= 1)
        return;
    const QString shown = RallyViewSupport::tailElided(m_full, font(), width(), m_maxLines);
    if (shown != text())
        setText(shown);
}
