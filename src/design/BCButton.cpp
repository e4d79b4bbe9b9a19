/*
 * Draws and runs a push button with its busy mark, and a filled surface that shares the primary
 * button's painting. Sizes, painting, the focus ring and the indicator's place all come from one
 * chain: labelFont() feeds contentSize(), which feeds bodyHeightFor() and bodyRect(), so a change
 * to the padding or the lead must be made alike in each. Setters store their value and then call
 * refreshGeometry(), which renews the font, the size policy and the indicator's place. Title boxes
 * are kept twice, in a table shared by the buttons and in a few slots per button, and a generation
 * counter ties the two together. A click passes through the toolkit's clicked signal to
 * activated() and then the action, and either may delete the button.
 */
#include "design/BCButton.h"

#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"

#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QTextLayout>
#include <QVariantAnimation>
#include <cmath>

namespace BCButtonStyle {
double controlHeight(Size size) {
    switch (size) {
    case Size::small: return BC::Size::controlSm;
    case Size::medium: return BC::Size::controlMd;
    case Size::large: return BC::Size::controlLg;
    }
    // Reached only by a value outside the enumeration; it then counts as medium.
    return BC::Size::controlMd;
}
// A link has no padding, but that depends on the variant, which is not known here: callers put 0
// in place of this result for links and, apart from widthWithTitle(), for icon-only buttons.
double horizontalPadding(Size size) {
    switch (size) {
    case Size::small: return BC::Space::s3_5;
    case Size::medium: return 18;
    case Size::large: return BC::Space::s6;
    }
    return 18;
}
double symbolSpacing(Size size) { return size == Size::small ? BC::Space::s1_5 : BC::Space::s2; }
QFont labelFont(Size size) { return size == Size::small ? BC::Typography::labelSm() : BC::Typography::label(); }

BCColor labelColor(Variant variant) {
    switch (variant) {
    case Variant::primary: return BC::Colors::onAction;
    case Variant::danger: return BC::Colors::danger;
    case Variant::dangerSolid: return BC::Colors::onDangerSolid;
    case Variant::link: return BC::Colors::accent;
    // Secondary, outline and ghost share the plain ink colour; a new variant lands here too unless
    // it gets a case.
    default: return BC::Colors::ink;
    }
}
} // namespace BCButtonStyle

namespace BC {
void paintActionFill(QPainter& painter, const QPainterPath& shape, bool pressed, BCColorScheme scheme) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Intersecting keeps whatever clip the caller has set, and makes the square fills below follow
    // the rounded corners of the shape.
    painter.setClipPath(shape, Qt::IntersectClip);
    const QRectF r = shape.boundingRect();
    painter.fillRect(r, Colors::actionSolid.resolve(scheme));
    if (pressed)
        painter.fillRect(r, hex(0x000000, 0.12));
    // The two bands are one unit high and come after the pressed veil, so the veil does not darken
    // the light at the top.
    painter.fillRect(QRectF(r.left(), r.top(), r.width(), 1), hex(0xFFFFFF, 0.22));
    painter.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), hex(0x000000, 0.12));
    painter.restore();
}
} // namespace BC

// ---- BCPendingIndicator --------------------------------------------------------------

BCPendingIndicator::BCPendingIndicator(BCColor tint, QWidget* parent)
    : QWidget(parent), m_tint(tint), m_spin(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    BCKit::setHidden(this);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(900);
    // A count of -1 repeats the turn until stop() is called; refreshMotion() and hideEvent() do
    // that.
    m_spin->setLoopCount(-1);
    // The value itself is not passed on: paintEvent() reads the current angle from the animation,
    // so a tick need only ask for a repaint.
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
    BCKit::onReduceMotionChanged(this, [this] { refreshMotion(); });
    BCKit::onTypeSizeChanged(this, [this] { updateGeometry(); });
}

void BCPendingIndicator::setTint(BCColor tint) {
    m_tint = tint;
    update();
}

bool BCPendingIndicator::isSpinning() const { return m_spin->state() == QAbstractAnimation::Running; }

QSize BCPendingIndicator::sizeHint() const {
    // The mark of a line of body text: it grows with the text size.
    const int side = std::max(16, int(std::ceil(BCIcon::boxSize(BC::Typography::body().pixelSize()))));
    return {side, side};
}

// Visibility decides whether the animation runs, so it is looked at again once the widget is
// shown; hideEvent() stops it, and a hidden indicator costs no timer ticks.
void BCPendingIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshMotion();
}

void BCPendingIndicator::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_spin->stop();
}

void BCPendingIndicator::refreshMotion() {
    if (isVisible() && !BCEnvironment::instance().reduceMotion())
        m_spin->start();
    else
        m_spin->stop();
    // Repaints even when the animation's state stays the same, since a change of the motion
    // setting swaps the arc for the hourglass or back.
    update();
}

void BCPendingIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = BCKit::color(this, m_tint);
    if (BCEnvironment::instance().reduceMotion()) {
        BCIcon::paint(p, QRectF(rect()), QStringLiteral("hourglass"), color, height() * 0.8);
        return;
    }
    // The pen is 2 wide and reaches 1 outside the box, so the circle is inset by 1.5 on each side.
    // In a 16-point widget the box runs from 1.5 to 14.5 and the stroke from 0.5 to 15.5, clear of
    // the edge.
    const double side = std::min(width(), height()) - 3;
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    QColor track = color;
    track.setAlphaF(track.alphaF() * 0.25f);
    p.setPen(QPen(track, 2));
    p.drawEllipse(box);
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
    const double angle = m_spin->currentValue().toDouble();
    // drawArc() counts in sixteenths of a degree, counter-clockwise when positive. The minus sign
    // makes the 100-degree arc turn clockwise: at 90 degrees the start is -1440.
    p.drawArc(box, int(-angle * 16), 100 * 16);
}

// ---- BCActionFill --------------------------------------------------------------------

BCActionFill::BCActionFill(double radius, QWidget* parent) : QWidget(parent), m_radius(radius) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void BCActionFill::setPressed(bool pressed) {
    m_pressed = pressed;
    update();
}

void BCActionFill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The radius is the widget's own, while the colours follow the scheme in force at the time of
    // painting, so nothing has to be stored for a change of scheme.
    BC::paintActionFill(p, BC::roundedRect(QRectF(rect()), m_radius), m_pressed,
                        BCEnvironment::instance().colorScheme(this));
}

// ---- BCButton ------------------------------------------------------------------------

namespace {
const QString kInProgress = QStringLiteral("In progress");

// Title boxes measured by any button. Screens build many buttons with the same titles (a row
// of chips, every row's actions), and each measure shapes the whole title.
struct ButtonTitleKey {
    QString title;
    QFont font;
    double width;
    int flags;
    bool operator==(const ButtonTitleKey&) const = default;
};

// Must cover no field that operator== leaves out, or equal keys could land in different buckets
// and be measured twice.
size_t qHash(const ButtonTitleKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.title, key.font, key.width, key.flags);
}

// The table is built on first use, and the connection that empties it on a font change is made in
// that same step, so it is made once however many buttons there are.
QHash<ButtonTitleKey, QSizeF>& buttonTitleMeasures() {
    static QHash<ButtonTitleKey, QSizeF> measures = [] {
        // Fonts added or removed measure differently.
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, &BCButton::forgetMeasures);
        return QHash<ButtonTitleKey, QSizeF>();
    }();
    return measures;
}

// Counts forgetMeasures, so that each button drops the measures it keeps of its own too.
int g_buttonMeasuresGeneration = 0;

// Returns the box of the title wrapped at the given width, from the table when the same title,
// font, width and flags have been asked before. The height of 1e6 leaves room for any number of
// lines, so only the width shapes the result.
QSizeF measureButtonTitle(const QString& title, const QFont& font, double width, int flags) {
    QHash<ButtonTitleKey, QSizeF>& measures = buttonTitleMeasures();
    ButtonTitleKey key{title, font, width, flags};
    if (const auto found = measures.constFind(key); found != measures.cend())
        return *found;
    const QSizeF size = QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e6), flags, title).size();
    // The table is emptied just before the insertion that would pass 4096 entries, so the box just
    // measured survives as the first of the new filling.
    if (measures.size() >= 4096) // a bound, not a working set: start again
        measures.clear();
    measures.insert(std::move(key), size);
    return size;
}
} // namespace

BCButton::BCButton(const QString& title, const QString& systemImage, Variant variant, Size size, bool fullWidth,
                   bool isPending, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), m_systemImage(systemImage), m_variant(variant), m_size(size), m_fullWidth(fullWidth),
      m_pending(isPending), m_action(std::move(action)), m_press(new QVariantAnimation(this)) {
    setText(title);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The animation drives a progress from 0 (at rest) to 1 (fully pressed); pressScale() turns it
    // into the shrink that paintEvent() applies.
    connect(m_press, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_pressProgress = v.toDouble();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { animatePress(true); });
    connect(this, &QAbstractButton::released, this, [this] { animatePress(false); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Second guard for a pending button: mouse and key handling already hold most clicks back,
        // but click() called from code also ends here.
        if (m_pending)
            return;
        // Either may delete this button (a row's button removing its row): touch
        // nothing of it afterwards, and run a copy of the action, which dies with it.
        const QPointer<BCButton> self(this);
        // Listeners run before the action, so one that deletes the button also keeps the action
        // from running.
        emit activated();
        if (!self || !m_action)
            return;
        const std::function<void()> action = m_action;
        action();
    });
    BCKit::onTypeSizeChanged(this, [this] { refreshGeometry(); });
    // The indicator must exist before refreshGeometry(), whose last steps place it.
    if (m_pending)
        showIndicator(true);
    refreshGeometry();
    refreshAccessibility();
}

void BCButton::forgetMeasures() {
    buttonTitleMeasures().clear();
    // Clearing the shared table does not reach the slots inside each button; textSize() compares
    // this number with the one it stored and empties its slots when they differ.
    ++g_buttonMeasuresGeneration;
}

// Makes the indicator the first time it is wanted. Hiding keeps it for the next time, and hiding
// one that was not made does nothing.
void BCButton::showIndicator(bool shown) {
    if (!m_indicator) {
        if (!shown)
            return;
        m_indicator = new BCPendingIndicator(BCButtonStyle::labelColor(m_variant), this);
        placeIndicator();
    }
    m_indicator->setVisible(shown);
}

BCButton* BCButton::iconOnly(const QString& systemImage, const QString& accessibleLabel, Variant variant, Size size,
                             QWidget* parent) {
    auto* b = new BCButton(QString(), systemImage, variant, size, false, false, {}, parent);
    // The constructor has already worked out a padded size and an empty accessible name. Setting
    // the flag first keeps refreshAccessibility() from replacing the label given next, and the
    // second refreshGeometry() drops the padding.
    b->m_iconOnly = true;
    b->setAccessibleName(accessibleLabel);
    b->refreshGeometry();
    return b;
}

// Moves the title between the face and m_hiddenTitle. m_iconOnly has to change before
// refreshAccessibility() runs: while it is set the name given here stays, and once it is cleared
// the name is taken from the restored text.
void BCButton::setIconOnly(bool on) {
    if (m_titleHidden == on)
        return;
    // The title goes from the face but keeps naming the button.
    m_titleHidden = on;
    m_iconOnly = on;
    if (on) {
        m_hiddenTitle = text();
        setAccessibleName(m_hiddenTitle);
        setText(QString());
    } else {
        setText(std::exchange(m_hiddenTitle, QString()));
    }
    refreshAccessibility();
    refreshGeometry();
}

// Adds up the same parts as sizeHint(), but for the title kept aside. It goes straight to
// measureButtonTitle(), because contentSize() and textSize() measure text(), which is empty while
// the title is hidden.
int BCButton::widthWithTitle() const {
    if (!m_titleHidden)
        return sizeHint().width();
    const QFont& f = labelFont();
    const double lead = m_pending || !m_systemImage.isEmpty() ? BCIcon::boxSize(f.pixelSize()) : 0;
    const double gap = lead > 0 && !m_hiddenTitle.isEmpty() ? BCButtonStyle::symbolSpacing(m_size) : 0;
    const double title =
        m_hiddenTitle.isEmpty() ? 0 : measureButtonTitle(m_hiddenTitle, f, 1e6, Qt::TextWordWrap | Qt::AlignHCenter).width();
    const double pad = m_variant == Variant::link ? 0 : BCButtonStyle::horizontalPadding(m_size);
    return int(std::ceil(lead + gap + title + 2 * pad));
}

void BCButton::setTitle(const QString& title) {
    // With the title off the face the size does not depend on it, so only the stored title and the
    // accessible name change.
    if (m_titleHidden) {
        m_hiddenTitle = title;
        setAccessibleName(title);
        return;
    }
    setText(title);
    refreshAccessibility();
    refreshGeometry();
}

void BCButton::setSystemImage(const QString& name) {
    m_systemImage = name;
    refreshGeometry();
}

void BCButton::setVariant(Variant variant) {
    m_variant = variant;
    // The indicator keeps a tint of its own and would stay in the old variant's colour.
    if (m_indicator)
        m_indicator->setTint(BCButtonStyle::labelColor(variant));
    refreshGeometry();
}

void BCButton::setButtonSize(Size size) {
    m_size = size;
    refreshGeometry();
}

void BCButton::setFullWidth(bool on) {
    m_fullWidth = on;
    refreshGeometry();
}

void BCButton::setPending(bool pending) {
    if (m_pending == pending)
        return;
    // Set before showIndicator(), because placing the indicator measures the content, and a
    // pending button has a lead even when it has no symbol.
    m_pending = pending;
    showIndicator(pending);
    refreshAccessibility();
    refreshGeometry();
}

void BCButton::refreshAccessibility() {
    // An icon-only button has no text, so its name is set by whoever hid or left out the title and
    // must not be overwritten with an empty one.
    if (!m_iconOnly)
        setAccessibleName(text());
    BCKit::setValue(this, m_pending ? kInProgress : QString());
}

// The common end of the setters. The height policy comes after the font and the horizontal policy
// because it compares the width with a fresh sizeHint().
void BCButton::refreshGeometry() {
    setFont(labelFont());
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(m_fullWidth ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    setSizePolicy(policy);
    refreshHeightPolicy();
    updateGeometry();
    placeIndicator();
    update();
}

void BCButton::refreshHeightPolicy() {
    // One line keeps the button at its hint's height. Laid out narrower than its one line, the
    // title wraps, and the layout must give the button the height of its lines (its height for
    // width), which a fixed height would hold to the hint's.
    const bool wraps = testAttribute(Qt::WA_Resized) && width() < sizeHint().width();
    QSizePolicy policy = sizePolicy();
    // WA_Resized tells whether the widget has been given a size at all; until then its width says
    // nothing and the height stays fixed. With a hint of 120, a width of 90 gives Preferred and a
    // width of 120 gives Fixed.
    policy.setVerticalPolicy(wraps ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    if (policy != sizePolicy())
        setSizePolicy(policy);
}

double BCButton::pressScale() const {
    if (m_variant == Variant::link || BCEnvironment::instance().reduceMotion())
        return 1.0;
    // Full press shrinks the drawing to 0.98 of its size; halfway, at 0.5, the factor is 0.99.
    return 1.0 - 0.02 * m_pressProgress;
}

void BCButton::animatePress(bool down) {
    // A disabled button can only move towards rest, whatever the caller asks.
    const double target = down && isEnabled() ? 1.0 : 0.0;
    // Already at rest there: nothing moves (a button greyed before it was ever pressed).
    if (m_press->state() == QAbstractAnimation::Stopped && m_pressProgress == target)
        return;
    m_press->stop();
    if (BCEnvironment::instance().reduceMotion()) {
        m_pressProgress = target;
        update();
        return;
    }
    const BC::Animation a = BC::Motion::standard(BC::Motion::instant);
    // Starts from the progress reached so far, so a quick release does not jump: let go at 0.4,
    // the button runs from 0.4 back to 0.
    m_press->setStartValue(m_pressProgress);
    m_press->setEndValue(target);
    m_press->setDuration(a.durationMs());
    m_press->setEasingCurve(a.curve);
    m_press->start();
}

const QFont& BCButton::labelFont() const {
    // The font is rebuilt only when the button size or the text size differs from the pair it was
    // made for. The reference returned points at the member, so a later call after such a change
    // alters what it refers to.
    const std::pair<Size, BC::DynamicTypeSize> now{m_size, BCEnvironment::instance().typeSize()};
    if (m_labelFontFor != now) {
        m_labelFont = BCButtonStyle::labelFont(m_size);
        m_labelFontFor = now;
    }
    return m_labelFont;
}

// Width and height of the label row (indicator or symbol, then the title) wrapped at maxTextWidth.
QSizeF BCButton::contentSize(double maxTextWidth) const {
    const QFont& f = labelFont();
    const bool hasLead = m_pending || !m_systemImage.isEmpty();
    // The lead is as wide as the icon box for the label font, whether the symbol or the indicator
    // fills it, so becoming pending does not shift the title of a button that has a symbol.
    const double lead = hasLead ? BCIcon::boxSize(f.pixelSize()) : 0;
    const double gap = hasLead && !text().isEmpty() ? BCButtonStyle::symbolSpacing(m_size) : 0;
    double tw = 0, th = 0;
    if (!text().isEmpty()) {
        // The floor of 1 keeps the room positive when the lead takes all of it. minimumSizeHint()
        // relies on this: it passes 0, the title then breaks at each word, and the width returned
        // is that of the widest one.
        const QSizeF box = textSize(f, std::max(1.0, maxTextWidth - lead - gap));
        tw = box.width();
        th = box.height();
    }
    return {lead + gap + tw, std::max(th, lead)};
}

QSizeF BCButton::textSize(const QFont& font, double width) const {
    // The slots hold for one title, one font and one generation; a change in any of them empties
    // all four. Unused slots have the width -1, which no request matches, since contentSize() asks
    // for at least 1.
    if (m_measuredTitle != text() || m_measuredFont != font || m_measuredGeneration != g_buttonMeasuresGeneration) {
        m_measuredTitle = text();
        m_measuredFont = font;
        m_measuredGeneration = g_buttonMeasuresGeneration;
        for (MeasuredText& entry : m_measured)
            entry = MeasuredText{};
    }
    for (const MeasuredText& entry : m_measured)
        if (entry.width == width)
            return entry.size;
    const QSizeF size = measureButtonTitle(text(), font, width, Qt::TextWordWrap | Qt::AlignHCenter);
    // The slots are filled in a ring: a fifth width replaces the first. Sizing, placing and
    // painting ask for a few widths in turn, which a single slot would keep losing.
    m_measured[m_nextMeasured] = MeasuredText{width, size};
    m_nextMeasured = (m_nextMeasured + 1) % int(std::size(m_measured));
    return size;
}

// A link is just as high as its label. Other variants have at least the control height and grow
// once the wrapped lines and their vertical padding need more.
double BCButton::bodyHeightFor(double width) const {
    const bool link = m_variant == Variant::link;
    const double pad = link || m_iconOnly ? 0 : BCButtonStyle::horizontalPadding(m_size);
    const QSizeF c = contentSize(width - 2 * pad);
    if (link)
        return c.height();
    return std::max(BCButtonStyle::controlHeight(m_size), c.height() + 2 * BC::Space::s2);
}

QSize BCButton::sizeHint() const {
    const bool link = m_variant == Variant::link;
    const double pad = link || m_iconOnly ? 0 : BCButtonStyle::horizontalPadding(m_size);
    // A width of 1e6 keeps the title on one line unless it holds line breaks of its own, so the
    // hint is the unwrapped width.
    const QSizeF c = contentSize(1e6);
    double w = c.width() + 2 * pad;
    if (m_iconOnly)
        w = std::max(w, BCButtonStyle::controlHeight(m_size));
    // The frame is at least the target height even where the body is lower; bodyRect() centres the
    // body in it, and the strip around it still takes clicks.
    const double h = std::max(BC::Size::target, bodyHeightFor(w));
    return {int(std::ceil(w)), int(std::ceil(h))};
}

QSize BCButton::minimumSizeHint() const {
    const QSize hint = sizeHint();
    if (m_iconOnly)
        return hint;
    const double pad = m_variant == Variant::link ? 0 : BCButtonStyle::horizontalPadding(m_size);
    // Narrower, the title wraps; never past its symbol and its widest word, which cannot wrap.
    const double narrowest = contentSize(0).width();
    // The cap at the hint's width keeps the minimum from exceeding the preferred size. For a
    // medium button with a hint of 60, 2 * 18 + 48 gives 84, so 60 is used.
    return {int(std::ceil(std::min<double>(hint.width(), 2 * pad + std::max(48.0, narrowest)))), hint.height()};
}

int BCButton::heightForWidth(int width) const {
    return int(std::ceil(std::max(BC::Size::target, bodyHeightFor(width))));
}

QRectF BCButton::bodyRect() const {
    // The body shrinks with a frame that is too low for it and is otherwise centred: a body of 36
    // in a frame of 44 starts at 4.
    const double h = std::min<double>(height(), bodyHeightFor(width()));
    return {0, (height() - h) / 2, double(width()), h};
}

// Repeats the sums paintEvent() uses for the lead, because the indicator is a child widget and
// does not move with the painting. The two must stay in step, or the arc would drift from the gap
// left for it.
void BCButton::placeIndicator() {
    if (!m_indicator)
        return;
    const QRectF body = bodyRect();
    const bool link = m_variant == Variant::link;
    const double pad = link || m_iconOnly ? 0 : BCButtonStyle::horizontalPadding(m_size);
    const QSizeF c = contentSize(body.width() - 2 * pad);
    const double side = BCIcon::boxSize(labelFont().pixelSize());
    const double x = body.center().x() - c.width() / 2;
    m_indicator->setGeometry(int(x), int(body.center().y() - side / 2), int(side), int(side));
}

void BCButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    // Wrapping depends on the width alone, so a change of height leaves the policy as it is; the
    // indicator still has to be centred again.
    if (event->oldSize().width() != width())
        refreshHeightPolicy();
    placeIndicator();
}

void BCButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // A button disabled while held down would otherwise stay drawn shrunken.
        if (!isEnabled())
            animatePress(false);
        update();
    }
}

bool BCButton::hitButton(const QPoint& pos) const {
    // A pending button shows its press but a release over it is no click.
    if (m_pending && m_releasing)
        return false;
    return rect().contains(pos);
}

void BCButton::mouseReleaseEvent(QMouseEvent* event) {
    // The click this release makes may delete the button.
    const QPointer<BCButton> self(this);
    // Holds only during the base handler, which calls hitButton() to decide on the click. It is
    // cleared afterwards only if the button still exists.
    m_releasing = true;
    QAbstractButton::mouseReleaseEvent(event);
    if (self)
        m_releasing = false;
}

void BCButton::keyPressEvent(QKeyEvent* event) {
    // Return and Enter press a focused button as Space does; a sheet's default button
    // takes them only while no other button has the focus.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The Enter key of the number pad carries the keypad modifier, so that one is ignored; with
    // any other modifier the key goes to the base class.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Accepted even when no click follows, so that a pending button or a held key does not
        // pass Return on to the parent. Auto-repeat is dropped, so holding the key clicks once.
        event->accept();
        if (!event->isAutoRepeat() && !m_pending)
            click(); // may delete this button
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void BCButton::keyReleaseEvent(QKeyEvent* event) {
    // The base class would turn this release of Space into a click. Here the button is raised
    // without one, and released() is emitted by hand because setDown() does not do so and the
    // press animation waits for it.
    if (m_pending && event->key() == Qt::Key_Space && !event->isAutoRepeat() && isDown()) {
        setDown(false);
        emit released();
        event->accept();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

bool BCButton::event(QEvent* event) {
    // Comes before the base handler, since handling the event may delete the button.
    BCShadowPainter::follow(this, event);
    return QAbstractButton::event(event);
}

void BCButton::paintOutside(QPainter& painter, const QRectF& rect) const {
    // Nothing: the ring is painted over the surroundings by paintFocusRing().
    Q_UNUSED(painter);
    Q_UNUSED(rect);
}

void BCButton::paintFocusRing(QPainter& painter, const QRectF& rect) const {
    if (!hasFocus() || focusPolicy() == Qt::NoFocus || !isVisible())
        return;
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    // The given rectangle is where the button lies in the painter's coordinates, so the body,
    // which is relative to the button, is shifted by its corner.
    const QRectF body = bodyRect().translated(rect.topLeft());
    const bool link = m_variant == Variant::link;
    // A link's ring stands a point further out at the sides, clear of its title.
    BC::paintFocusRing(painter, link ? body.adjusted(-1, 0, 1, 0) : body,
                       link ? BC::Radius::badge : BC::Radius::control, scheme);
}

void BCButton::paintEvent(QPaintEvent*) {
    using V = Variant;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    const bool enabled = isEnabled();
    const bool pressed = isPressedVisual();
    const bool link = m_variant == V::link;

    const double scale = pressScale();
    if (scale != 1.0) {
        const QPointF c = QRectF(rect()).center();
        // Moving the centre to the origin and back makes the shrink even on all sides. It holds
        // for the rest of this paint, body and label alike, but not for the indicator, which
        // paints itself.
        p.translate(c);
        p.scale(scale, scale);
        p.translate(-c);
    }

    const QRectF body = bodyRect();
    const QPainterPath shape = BC::roundedRect(body, BC::Radius::control);
    const auto fill = [&](const BCColor& token) { p.fillPath(shape, token.resolve(scheme)); };
    if (!link) {
        // Disabled, every variant but the link gets the same flat fill, including outline and
        // ghost, which have none at rest.
        if (!enabled) {
            fill(BC::Colors::inset);
        } else {
            switch (m_variant) {
            case V::primary: BC::paintActionFill(p, shape, pressed, scheme); break;
            case V::secondary: fill(pressed ? BC::Colors::insetHover : BC::Colors::inset); break;
            case V::outline:
            case V::ghost:
                // A toggle that is on (a pane shown) keeps the pressed fill.
                if (pressed || isChecked())
                    fill(BC::Colors::inset);
                break;
            case V::danger:
                fill(BC::Colors::dangerSurface);
                // The veil is translucent and goes over the surface fill just painted, so the
                // order matters.
                if (pressed)
                    fill(BC::Colors::danger.withOpacity(0.10));
                break;
            case V::dangerSolid:
                fill(BC::Colors::dangerSolid);
                if (pressed)
                    p.fillPath(shape, BC::hex(0x000000, 0.12));
                break;
            case V::link: break;
            }
            if (m_variant == V::outline)
                BC::strokeInside(p, body, BC::Radius::control, BC::Colors::lineStrong.resolve(scheme));
        }
    }

    // Label: lead (indicator is a child widget; symbol painted here), then the title.
    const QColor labelColor = enabled ? BCButtonStyle::labelColor(m_variant).resolve(scheme)
                                      : BC::Colors::subtle.resolve(scheme);
    // A copy, because the underline set below for a pressed link must not get into the cached
    // label font.
    QFont f = labelFont();
    const double pad = link || m_iconOnly ? 0 : BCButtonStyle::horizontalPadding(m_size);
    const QSizeF c = contentSize(body.width() - 2 * pad);
    const double side = BCIcon::boxSize(f.pixelSize());
    const double contentLeft = body.center().x() - c.width() / 2;
    double x = contentLeft;
    const bool hasLead = m_pending || !m_systemImage.isEmpty();
    if (hasLead) {
        if (!m_pending)
            BCIcon::paint(p, QRectF(x, body.center().y() - side / 2, side, side), m_systemImage, labelColor,
                          f.pixelSize());
        // Moves past the lead even when pending, where nothing was painted, to leave the indicator
        // its room.
        x += side + (text().isEmpty() ? 0 : BCButtonStyle::symbolSpacing(m_size));
    }
    if (!text().isEmpty()) {
        f.setUnderline(link && pressed);
        p.setFont(f);
        p.setPen(labelColor);
        // The title keeps to the content's own width, so a button stretched by its
        // layout still centres lead and title together.
        const QRectF textRect(x, body.top(), contentLeft + c.width() - x, body.height());
        p.drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, text());
    }
}

// Gives the whole width available to the title, while paintEvent() uses only the content's own.
// With a body 200 wide, a padding of 18 and a lead of 28 including its gap, the room starts at 46
// and is 136 wide; it stops at 0 when the body is too narrow.
QRectF BCButton::titleRoom() const {
    const QRectF body = bodyRect();
    const bool link = m_variant == Variant::link;
    const double pad = link || m_iconOnly ? 0 : BCButtonStyle::horizontalPadding(m_size);
    const bool hasLead = m_pending || !m_systemImage.isEmpty();
    const QFont& f = labelFont();
    const double lead = hasLead ? BCIcon::boxSize(f.pixelSize()) + (text().isEmpty() ? 0 : BCButtonStyle::symbolSpacing(m_size)) : 0;
    return {body.left() + pad + lead, body.top(), std::max(0.0, body.width() - 2 * pad - lead), body.height()};
}
