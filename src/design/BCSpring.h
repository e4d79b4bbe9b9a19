#pragma once
// The one spring of the app's motion: a damped oscillator given by its response (the period
// of the undamped spring, in seconds) and its damping fraction (1 = critically damped), as
// designers state springs. Views move values with it through BCSpringMotion, which honours
// reduce motion by jumping to the end.
#include <QPointer>
#include <QVariant>
#include <QVariantAnimation>
#include <functional>

class BCSpring {
public:
    constexpr BCSpring(double response = 0.5, double dampingFraction = 0.85)
        : m_response(response > 0 ? response : 0.5), m_damping(dampingFraction > 0 ? dampingFraction : 1) {}

    double response() const { return m_response; }
    double dampingFraction() const { return m_damping; }

    // Where a unit step stands `seconds` after it was released: 0 at the start, settling at 1
    // (an underdamped spring passes 1 briefly).
    double position(double seconds) const;
    // How long until the step stays within 0.1 % of 1; the animation runs this long.
    int durationMs() const;
    // The step at `fraction` of durationMs(): exactly 0 at 0 and exactly 1 from 1 on.
    double progress(double fraction) const;

private:
    double m_response;
    double m_damping;
};

// A QVariantAnimation whose values follow the spring instead of an easing curve.
class BCSpringAnimation : public QVariantAnimation {
    Q_OBJECT
public:
    explicit BCSpringAnimation(BCSpring spring = {}, QObject* parent = nullptr);
    const BCSpring& spring() const { return m_spring; }

protected:
    QVariant interpolated(const QVariant& from, const QVariant& to, qreal progress) const override;

private:
    BCSpring m_spring;
};

// One value that moves on the spring. A new move starts from where the caller says the value
// stands now and replaces the running one. Under reduce motion the end value is applied at once.
class BCSpringMotion : public QObject {
    Q_OBJECT
public:
    using Apply = std::function<void(const QVariant&)>;
    BCSpringMotion(QObject* owner, Apply apply, BCSpring spring = {});

    void move(const QVariant& from, const QVariant& to);
    // Stops where it stands, applying nothing more.
    void stop();
    // A move is under way (paused counts: it has not reached its end).
    bool isRunning() const;
    // The running animation, or none (tests move its clock to check where it goes).
    BCSpringAnimation* animation() const { return m_animation; }

Q_SIGNALS:
    // The value reached its end (also after a move that jumped there).
    void finished();

private:
    Apply m_apply;
    BCSpring m_spring;
    QPointer<BCSpringAnimation> m_animation;
};
