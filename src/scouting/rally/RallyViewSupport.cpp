/*
 * Turns shortcuts, text styles, symbol names and colour tokens into the Qt values that the rally
 * views draw with, and pulses the listening symbol. The helpers are free functions, apart from one
 * task keeper shared across the program. The pulse is a child of its symbol; a change of the
 * playing flag or of the reduce-motion setting leads to apply(), which alone starts or stops the
 * looping animation.
 */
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

namespace RallyViewSupport {

QKeySequence keySequence(const ScoutingShortcut& s) {
    using SKey = ScoutingShortcut::Key;
    int key = 0;
    switch (s.key.kind) {
    // Character keys go through Qt's text form, so "k" with command gives "Ctrl+K"; the other
    // kinds are built from key codes below.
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
        // apply() restores the full colour after stopping, so a value that arrives while the
        // animation isn't running must not tint the symbol again.
        if (!m_symbol || m_animation->state() != QAbstractAnimation::Running)
            return;
        // Half a sine wave: 0 gives opacity 1, 0.5 gives 0.35 and 1 gives 1 again, so the loops
        // join without a jump.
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
    // Already in the wanted state: returning here neither restarts a running cycle nor overwrites
    // a colour the owner set while it was still.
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

