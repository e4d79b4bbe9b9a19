/*
 * Works out a damped spring in closed form and plays it on a value. At each step the animation's
 * linear fraction becomes seconds, then a position, then a value between the two ends.
 * BCSpringMotion keeps one animation at a time: a move drops the running one, and finished()
 * follows an end reached, not a stop().
 */
#include "design/BCSpring.h"

#include "design/BCEnvironment.h"

#include <cmath>
#include <numbers>

double BCSpring::position(double seconds) const {
    if (!(seconds > 0))
        return 0;
    const double w0 = 2 * std::numbers::pi / m_response;
    const double z = m_damping;
    // Near 1 both other formulas divide by almost zero, so the critical one stands in: with
    // response 0.5 it gives about 0.986 after half a second.
    if (std::abs(z - 1) < 1e-6)
        return 1 - std::exp(-w0 * seconds) * (1 + w0 * seconds);
    if (z < 1) {
        const double wd = w0 * std::sqrt(1 - z * z);
        return 1 - std::exp(-z * w0 * seconds) * (std::cos(wd * seconds) + z * w0 / wd * std::sin(wd * seconds));
    }
    const double root = std::sqrt(z * z - 1);
    const double r1 = -w0 * (z - root);
    const double r2 = -w0 * (z + root);
    return 1 - (r2 * std::exp(r1 * seconds) - r1 * std::exp(r2 * seconds)) / (r2 - r1);
}

int BCSpring::durationMs() const {
    // The last millisecond the step is still 0.1 % or more away from rest, within ten seconds.
    constexpr int limit = 10000;
    int last = 0;
    // No early exit: an underdamped step crosses 1 and swings out again, so the first millisecond
    // near rest may not end the motion.
    for (int ms = 1; ms <= limit; ++ms)
        if (std::abs(1 - position(ms / 1000.0)) >= 0.001)
            last = ms;
    return std::max(1, last + 1);
}

double BCSpring::progress(double fraction) const {
    if (!(fraction > 0))
        return 0;
    // position() may still be slightly off 1 here, and the value has to end exactly on `to`.
    if (fraction >= 1)
        return 1;
    return position(fraction * durationMs() / 1000.0);
}

BCSpringAnimation::BCSpringAnimation(BCSpring spring, QObject* parent) : QVariantAnimation(parent), m_spring(spring) {
    setDuration(m_spring.durationMs());
    setEasingCurve(QEasingCurve::Linear);
}

QVariant BCSpringAnimation::interpolated(const QVariant& from, const QVariant& to, qreal progress) const {
    // Qt's interpolators extrapolate linearly, so the overshoot past `to` comes through.
    return QVariantAnimation::interpolated(from, to, m_spring.progress(progress));
}

BCSpringMotion::BCSpringMotion(QObject* owner, Apply apply, BCSpring spring)
    : QObject(owner), m_apply(std::move(apply)), m_spring(spring) {}

void BCSpringMotion::move(const QVariant& from, const QVariant& to) {
    stop();
    if (BCEnvironment::instance().reduceMotion() || from == to) {
        m_apply(to);
        emit finished();
        return;
    }
    auto* animation = new BCSpringAnimation(m_spring, this);
    animation->setStartValue(from);
    animation->setEndValue(to);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { m_apply(value); });
    connect(animation, &QAbstractAnimation::finished, this, [this, animation] {
        // Cleared before finished() goes out, so a listener can start the next move at once.
        if (m_animation == animation)
            m_animation = nullptr;
        animation->deleteLater();
        emit finished();
    });
    m_animation = animation;
    m_apply(from);
    animation->start();
}

void BCSpringMotion::stop() {
    if (!m_animation)
        return;
    BCSpringAnimation* running = m_animation;
    m_animation = nullptr;
    // Cut off before it stops, so the old run applies nothing more and emits no finished().
    // Deletion waits because m_apply may call stop() from the animation's own signal.
    running->disconnect(this);
    running->stop();
    running->deleteLater();
}

bool BCSpringMotion::isRunning() const { return m_animation != nullptr; }
