/*
 * Shows feedback to the user: banners, toasts, empty states with a drawn ball, and progress bars.
 * Toasts run in a circle around one bindable optional: a change calls sync(), which builds,
 * refreshes or removes the card, and the countdown and the card's buttons end a toast by writing
 * null back to that property instead of touching the card. Progress values go through refresh(),
 * which sets the texts, chooses between the track and the busy bar, and moves m_shown, the
 * fraction that the track paints.
 */
#include "design/BCFeedback.h"

#include "base/async/Sleep.h"
#include "design/BCAccessible.h"
#include "design/BCAnnouncer.h"
#include "design/BCBaselineRow.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "design/BCSeparator.h"
#include "design/BCStacking.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QVariantAnimation>
#include <cmath>

namespace {
// The font comes in by value, so the change of weight stays with this copy.
QFont withWeight(QFont f, QFont::Weight w) {
    f.setWeight(w);
    return f;
}
} // namespace

// ---- Banner --------------------------------------------------------------------------

QString BCBanner::symbol(Tone tone) {
    switch (tone) {
    case Tone::info: return QStringLiteral("info.circle.fill");
    case Tone::success: return QStringLiteral("checkmark.circle.fill");
    case Tone::warning: return QStringLiteral("exclamationmark.triangle.fill");
    case Tone::danger: return QStringLiteral("exclamationmark.circle.fill");
    }
    // Reached just by a value outside the enumerators, which a C++ enum can hold; the colour
    // functions below end in the same way with the info colours.
    return {};
}

BCColor BCBanner::symbolColor(Tone tone) {
    switch (tone) {
    case Tone::info: return BC::Colors::accent;
    case Tone::success: return BC::Colors::success;
    case Tone::warning: return BC::Colors::warning;
    case Tone::danger: return BC::Colors::danger;
    }
    return BC::Colors::accent;
}

BCColor BCBanner::background(Tone tone) {
    switch (tone) {
    case Tone::info: return BC::Colors::selected;
    case Tone::success: return BC::Colors::successSurface;
    case Tone::warning: return BC::Colors::warningSurface;
    case Tone::danger: return BC::Colors::dangerSurface;
    }
    return BC::Colors::selected;
}

// The layouts take `action` into the banner, which then owns it. Without `message` or `onDismiss`
// the matching members keep their initial values, and resizeEvent() checks for the dismiss button
// before it uses it.
BCBanner::BCBanner(const QString& title, std::optional<QString> message, Tone tone,
                   std::function<void()> onDismiss, QWidget* action, QWidget* parent)
    : QWidget(parent), m_tone(tone),
      m_title(new BCTextLabel(
          BCSeparator::kept(title), [] { return withWeight(BC::Typography::callout(), QFont::DemiBold); },
          BC::Colors::ink)) {
    // paintEvent() fills a rounded card and leaves the corners unpainted, so what lies behind the
    // banner has to show through there.
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Texts that wrap make the banner taller as it narrows. This flag makes a parent layout ask
    // heightForWidth() for the real height instead of trusting the size hint.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(int(BC::Space::s4), int(BC::Space::s3_5), int(BC::Space::s3), int(BC::Space::s3_5));
    row->setSpacing(int(BC::Space::s3));
    // The symbol beside the texts; above them at the accessibility sizes, where the grown
    // symbol would leave the texts and the action too narrow a column in a narrow pane.
    auto* body = new QBoxLayout(QBoxLayout::LeftToRight);
    auto* icon = new BCSymbolLabel(symbol(tone), [] { return BC::Typography::body(); }, symbolColor(tone));
    body->addWidget(icon, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(int(BC::Space::s0_5));
    column->addWidget(m_title);
    if (message) {
        m_message = new BCTextLabel(
            BCSeparator::kept(*message), [] { return BC::Typography::callout(); }, BC::Colors::ink);
        column->addWidget(m_message);
    }
    if (action) {
        column->addSpacing(int(BC::Space::s1_5));
        column->addWidget(action, 0, Qt::AlignLeft);
    }
    body->addLayout(column, 1);
    BCKit::stackAtAccessibilitySizes(body, this, int(BC::Space::s3), int(BC::Space::s1_5));
    row->addLayout(body, 1);
    if (onDismiss) {
        // The button claims 20 points less height than it draws (24 of its 44): a slot of 24
        // holds its place and the button itself reaches 10 points into the padding.
        m_dismissSlot = new QWidget;
        m_dismissSlot->setFixedSize(44, 24);
        row->addWidget(m_dismissSlot, 0, Qt::AlignTop);
        // The button is a child of the banner but in no layout; the layout places the slot, and
        // resizeEvent() places the button over it.
        m_dismiss = BCButton::iconOnly(QStringLiteral("xmark"), QStringLiteral("Dismiss"),
                                       BCButtonStyle::Variant::ghost, BCButtonStyle::Size::small, this);
        m_dismiss->setAction(std::move(onDismiss));
    }
}

// The width of 360 is a starting wish, and the height is what the layout needs at exactly that
// width, so the two always belong together. The minimum does the same at 120.
QSize BCBanner::sizeHint() const { return {360, heightForWidth(360)}; }

QSize BCBanner::minimumSizeHint() const { return {120, heightForWidth(120)}; }

int BCBanner::heightForWidth(int width) const { return layout() ? layout()->totalHeightForWidth(width) : 0; }

void BCBanner::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_dismiss && m_dismissSlot) {
        // Qt hands a resize to the layout before this handler runs, so the slot is already in its
        // new place. With the slot at y = 14, its 24 points end at 38, while the button runs from
        // 4 to 48. Raising the button lets the overlapping parts receive clicks ahead of sibling
        // widgets.
        const QRect slot = m_dismissSlot->geometry();
        m_dismiss->setGeometry(slot.x(), slot.y() - 10, slot.width(), 44);
        m_dismiss->raise();
    }
}

void BCBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(BC::roundedRect(QRectF(rect()), BC::Radius::card), BCKit::color(this, background(m_tone)));
}

// ---- Toast view ----------------------------------------------------------------------

QString BCToastView::symbol(BCToast::Tone tone) {
    switch (tone) {
    case BCToast::Tone::success: return QStringLiteral("checkmark.circle.fill");
    case BCToast::Tone::info: return QStringLiteral("info.circle.fill");
    case BCToast::Tone::danger: return QStringLiteral("exclamationmark.circle.fill");
    }
    return {};
}

BCColor BCToastView::symbolColor(BCToast::Tone tone) {
    switch (tone) {
    case BCToast::Tone::success: return BC::Colors::success;
    case BCToast::Tone::info: return BC::Colors::accent;
    case BCToast::Tone::danger: return BC::Colors::danger;
    }
    return BC::Colors::accent;
}

// The message, detail and action title start empty, and setToast() at the end fills them, so the
// first toast and a replacement take the same path. The button callbacks are set once and survive
// a replacement; they must therefore not be tied to one particular toast.
BCToastView::BCToastView(const BCToast& toast, std::function<void()> onAction, std::function<void()> onDismiss,
                         QWidget* parent)
    : BCSurface(BCSurfaceStyle::quiet, BCElevation::overlay, BC::Radius::card, parent), m_toast(toast),
      m_symbol(new BCSymbolLabel(symbol(toast.tone), [] { return BC::Typography::callout(); },
                                 symbolColor(toast.tone))),
      m_message(new BCTextLabel(QString(), [] { return BC::Typography::callout(); }, BC::Colors::ink)),
      m_detail(new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::muted)),
      m_action(new BCButton(QString(), QString(), BCButtonStyle::Variant::link, BCButtonStyle::Size::medium)),
      m_dismiss(BCButton::iconOnly(QStringLiteral("xmark"), QStringLiteral("Dismiss"), BCButtonStyle::Variant::ghost,
                                   BCButtonStyle::Size::small)) {
    // The symbol, the message's first line and the buttons' titles share one baseline.
    auto* row = new BCBaselineRow(this);
    row->setContentsMargins(int(BC::Space::s3_5), int(BC::Space::s0_5), int(BC::Space::s2), int(BC::Space::s0_5));
    row->setSpacing(int(BC::Space::s3));
    row->addWidget(m_symbol);
    // The message and the detail share a widget of their own so that they form one item in the
    // baseline row.
    auto* texts = new QWidget(this);
    texts->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(BC::Space::s0_5));
    column->addWidget(m_message);
    column->addWidget(m_detail);
    row->addWidget(texts, 1);
    row->addWidget(m_action);
    row->addWidget(m_dismiss);
    m_action->setAction(std::move(onAction));
    m_dismiss->setAction(std::move(onDismiss));
    setToast(toast);
}

// The detail and the action button are kept for the life of the card and hidden when the toast
// lacks them. Presence decides, not length: a detail that holds an empty string still counts as
// there.
void BCToastView::setToast(const BCToast& toast) {
    m_toast = toast;
    m_symbol->setSymbol(symbol(toast.tone));
    m_symbol->setColorToken(symbolColor(toast.tone));
    m_message->setText(toast.message);
    m_detail->setText(toast.detail.value_or(QString()));
    m_detail->setVisible(toast.detail.has_value());
    m_action->setTitle(toast.actionTitle.value_or(QString()));
    m_action->setVisible(toast.actionTitle.has_value());
}

// ---- Toast presenter -----------------------------------------------------------------

namespace {
// One sleeper serves every presenter in the process. It is made at first use and returned by
// reference, so that setSleeper() can replace it in place; a countdown already waiting keeps the
// sleep it started with.
BCToastPresenter::Sleeper& sleeper() {
    static BCToastPresenter::Sleeper s = [](std::chrono::milliseconds d, CancellationToken t) {
        return sleepFor(d, std::move(t));
    };
    return s;
}
} // namespace

// An empty function restores the real sleep, which lets a test undo its replacement.
void BCToastPresenter::setSleeper(Sleeper s) {
    sleeper() = s ? std::move(s) : [](std::chrono::milliseconds d, CancellationToken t) {
        return sleepFor(d, std::move(t));
    };
}

// As a child of `content` the presenter is deleted with it.
BCToastPresenter::BCToastPresenter(QWidget* content, QBindable<std::optional<BCToast>> toast,
                                   std::function<void()> onAction)
    : QObject(content), m_content(content), m_toast(toast), m_onAction(std::move(onAction)) {
    content->installEventFilter(this);
    // The notifier has to be kept in a member, because destroying it ends the registration. It
    // reports later changes and says nothing of the present value, so sync() is called once by
    // hand to pick up a toast that is already set.
    m_notifier = m_toast.addNotifier([this] { sync(); });
    sync();
}

// Brings the card in line with the property. The path without a toast drops the card and the
// countdown; the other creates or refills the card, places it, and starts a countdown if the toast
// is a new one.
void BCToastPresenter::sync() {
    const std::optional<BCToast> toast = m_toast.value();
    if (!toast) {
        m_life = TaskHandle();
        // Forgetting the id makes a toast that is set again after its removal count as new, with
        // its own countdown and announcement.
        m_shownId = QUuid();
        if (m_view) {
            // This can run inside a click on the card's own button, whose callback clears the
            // property. Deleting the card at once would destroy that button while its handler is
            // still on the stack, so it is hidden now and deleted from the event loop.
            m_view->hide();
            m_view->deleteLater();
            m_view = nullptr;
        }
        return;
    }
    if (!m_view) {
        m_view = new BCToastView(
            *toast,
            [this] {
                // The caller's action runs while the toast is still set, and clearing the property
                // afterwards brings sync() round to remove the card.
                if (m_onAction)
                    m_onAction();
                m_toast.setValue(std::nullopt);
            },
            [this] { m_toast.setValue(std::nullopt); }, m_content);
        m_view->show();
    } else {
        // A replacement keeps the card and takes the new content in place.
        m_view->setToast(*toast);
    }
    // Placing comes after the content is set, since the height depends on the texts. Raising puts
    // the card above siblings that were added or raised in the meantime.
    place();
    m_view->raise();
    // The id, not the content, marks a new toast. Changing the message under the same id updates
    // the card but neither announces it again nor extends its time.
    if (toast->id != m_shownId) {
        m_shownId = toast->id;
        startLife(*toast);
    }
}

void BCToastPresenter::startLife(const BCToast& toast) {
    // The coroutine can resume after the presenter is gone, so it holds a QPointer and copies of
    // the values it needs instead of `this` and the reference.
    QPointer<BCToastPresenter> self = this;
    const QUuid id = toast.id;
    const QString message = toast.message;
    const bool stays = toast.actionTitle.has_value();
    m_life = TaskHandle([self, id, message, stays](CancellationToken token) -> QCoro::Task<void> {
        BCAnnouncer::announce(message, self && self->m_view ? self->m_view : nullptr);
        // A toast with an action gets no time limit and stays until it is used, dismissed or
        // replaced.
        if (stays)
            co_return;
        try {
            co_await sleeper()(timeout, token);
        } catch (const CancelledError&) {
            // Ending early still runs the check below.
        }
        if (!self)
            co_return;
        // The property may hold another toast by now. If toast A's wait ends after B has taken its
        // place, the ids differ and B is left alone; without this check A's countdown would remove
        // B.
        const std::optional<BCToast> now = self->m_toast.value();
        if (now && now->id == id)
            self->m_toast.setValue(std::nullopt);
    });
}

void BCToastPresenter::place() {
    if (!m_view)
        return;
    // The card is at most 420 wide and centred: in content 1000 wide it starts at (1000 - 420) / 2
    // = 290. In narrower content it shrinks to leave a margin on both sides, and the lower bound
    // of 0 covers content narrower than the two margins.
    const int available = m_content->width() - 2 * int(BC::Space::s4);
    const int width = std::max(0, std::min(420, available));
    const int height = m_view->hasHeightForWidth() ? m_view->heightForWidth(width) : m_view->sizeHint().height();
    // The larger of the view's own answer and the layout's is taken, so that the texts are not cut
    // off. The card's bottom edge is anchored, so a taller card grows upwards.
    const int h = std::max(height, m_view->layout()->totalHeightForWidth(width));
    m_view->setGeometry((m_content->width() - width) / 2, m_content->height() - int(BC::Space::s3) - h, width, h);
}

// The card is in no layout of the content, so it has to be placed again when the content is
// resized or a layout request reaches it. Returning false lets the content handle the event as
// usual.
bool BCToastPresenter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        place();
    return false;
}

// ---- Volleyball mark -----------------------------------------------------------------

namespace BC {
// Maps a drawing centred on (512, 512), with a ball 692 units across (166 to 858), into the
// rectangle. The shorter side sets the scale, so the ball stays round: a rectangle of 346 by 500
// gives s = 0.5, and the ball's left edge lies (166 - 512) * 0.5 = -173 from the centre.
QPainterPath volleyballPath(const QRectF& rect) {
    const double s = std::min(rect.width(), rect.height()) / 692.0;
    const QPointF c = rect.center();
    const auto at = [&](double x, double y) { return QPointF(c.x() + (x - 512) * s, c.y() + (y - 512) * s); };
    QPainterPath path;
    path.addEllipse(QRectF(at(166, 166), at(858, 858)));
    struct Seam {
        double sx, sy, c1x, c1y, c2x, c2y, ex, ey;
    };
    // A seam is a cubic curve given as start, two control points and end. The first three leave
    // from the centre, the other three branch off partway along those, and all six end on the rim,
    // 346 units from the centre.
    static constexpr Seam seams[] = {
        {512, 512, 469, 409, 434, 270, 583.94, 173.56},
        {512, 512, 622.7, 526.26, 760.58, 565.45, 769.13, 743.52},
        {512, 512, 444.3, 600.74, 341.42, 700.55, 182.93, 618.92},
        {476.1, 334.95, 624, 329, 781, 410, 854.63, 560.15},
        {683.28, 569.43, 614.48, 700.49, 465.83, 795.96, 298.98, 784.65},
        {376.62, 631.62, 297.52, 506.51, 289.17, 330.04, 382.39, 191.19},
    };
    for (const Seam& seam : seams) {
        // moveTo() opens a new subpath, so no line joins the end of one seam to the start of the
        // next.
        path.moveTo(at(seam.sx, seam.sy));
        path.cubicTo(at(seam.c1x, seam.c1y), at(seam.c2x, seam.c2y), at(seam.ex, seam.ey));
    }
    return path;
}
} // namespace BC

BCVolleyballMark::BCVolleyballMark(BCColor color, double lineWidth, QWidget* parent)
    : QWidget(parent), m_color(color), m_lineWidth(lineWidth) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(52, 52);
    // The mark is decoration, so it is kept out of the accessible content.
    BCKit::setHidden(this);
}

void BCVolleyballMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(BCKit::color(this, m_color), m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    p.setPen(pen);
    // The seams are open curves, and a brush would close and fill them; the pen alone draws the
    // ball.
    p.setBrush(Qt::NoBrush);
    // Inset by half the line so the stroke stays inside the frame.
    const double h = m_lineWidth / 2;
    // In the frame of 52 with a line of 3, the inset is 1.5 on each side. That leaves a ball 49
    // across, whose stroke reaches exactly to the edge.
    p.drawPath(BC::volleyballPath(QRectF(rect()).adjusted(h, h, -h, -h)));
}

// ---- Empty state ---------------------------------------------------------------------

BCEmptyState::BCEmptyState(const QString& title, std::optional<QString> message,
                           std::optional<QString> systemImage, QWidget* action, QWidget* parent)
    : QWidget(parent),
      m_title(new BCTextLabel(
          BCSeparator::kept(title), [] { return BC::Typography::title3(); }, BC::Colors::ink)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(int(BC::Space::s6), int(BC::Space::s8), int(BC::Space::s6), int(BC::Space::s8));
    column->setSpacing(int(BC::Space::s1_5));
    // Given more height than it needs (a page of a stack, a pane), the state stays one group
    // in the middle instead of spreading its parts over the height.
    column->addStretch(1);
    if (systemImage) {
        auto* symbol = new BCSymbolLabel(*systemImage, [] { return withWeight(BC::Typography::display(), QFont::Normal); },
                                         BC::Colors::muted);
        m_graphic = symbol;
    } else {
        m_graphic = new BCVolleyballMark(BC::Colors::accent, 3);
    }
    // The ball hides itself already; this call does the same for a symbol, so the title and
    // message carry the meaning.
    BCKit::setHidden(m_graphic);
    column->addWidget(m_graphic, 0, Qt::AlignHCenter);
    column->addSpacing(int(BC::Space::s2_5));
    m_title->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    if (message) {
        m_message = new BCTextLabel(
            BCSeparator::kept(*message), [] { return BC::Typography::callout(); }, BC::Colors::muted);
        m_message->setAlignment(Qt::AlignHCenter);
        // The cap keeps a long message in a narrow block of lines under the title, even in a wide
        // pane.
        m_message->setMaximumWidth(300);
        BCKit::addCentredColumn(column, m_message);
    }
    if (action) {
        column->addSpacing(int(BC::Space::s3));
        column->addWidget(action, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
}

// ---- Progress bar --------------------------------------------------------------------

class BCProgressBar::Track : public QWidget {
public:
    // The track is a child of the bar and cannot outlive it, so the plain pointer stays valid.
    // Being nested in the bar's class gives it access to the private m_shown.
    explicit Track(BCProgressBar* bar) : QWidget(bar), m_bar(bar) {
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        BCKit::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        p.fillPath(BC::roundedRect(r, BC::Radius::full), BCKit::color(this, BC::Colors::inset));
        // At a shown fraction of 0.25, a track 200 wide gets a fill of 50. At zero no fill is
        // drawn.
        const double w = r.width() * m_bar->m_shown;
        if (w > 0)
            p.fillPath(BC::roundedRect(QRectF(r.left(), r.top(), w, r.height()), BC::Radius::full),
                       BCKit::color(this, BC::Colors::actionSolid));
    }

private:
    BCProgressBar* m_bar;
};

namespace {
// The indeterminate bar: the track's capsule with an accent segment sliding across it,
// colours resolved when painted. It moves by itself while shown.
class BusyBar : public QProgressBar {
public:
    explicit BusyBar(QWidget* parent = nullptr) : QProgressBar(parent), m_motion(new QVariantAnimation(this)) {
        // Equal bounds of 0 are QProgressBar's own way of saying busy, so the base class knows the
        // state although the painting is replaced.
        setRange(0, 0);
        setTextVisible(false);
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAttribute(Qt::WA_TranslucentBackground);
        m_motion->setStartValue(0.0);
        m_motion->setEndValue(1.0);
        m_motion->setDuration(1400);
        // A loop count of -1 repeats until stopped, so hideEvent() must stop the motion or a
        // hidden bar would go on ticking.
        m_motion->setLoopCount(-1);
        m_motion->setEasingCurve(QEasingCurve::InOutSine);
        connect(m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_phase = v.toDouble();
            update();
        });
    }
    double phase() const { return m_phase; }

protected:
    void showEvent(QShowEvent* e) override {
        QProgressBar::showEvent(e);
        m_motion->start();
    }
    void hideEvent(QHideEvent* e) override {
        QProgressBar::hideEvent(e);
        m_motion->stop();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        p.fillPath(BC::roundedRect(r, BC::Radius::full), BCKit::color(this, BC::Colors::inset));
        // A segment a third of the track wide, entering at the leading edge and leaving at
        // the trailing one; clipped to the track.
        const double w = r.width() / 3;
        // On a track 300 wide the segment is 100 wide, and x runs from -100 at phase 0, through
        // 100 at phase 0.5, to 300 at phase 1. It is wholly outside at both ends, so the jump back
        // at the loop is not seen.
        const double x = r.left() - w + m_phase * (r.width() + w);
        p.setClipPath(BC::roundedRect(r, BC::Radius::full));
        p.fillPath(BC::roundedRect(QRectF(x, r.top(), w, r.height()), BC::Radius::full),
                   BCKit::color(this, BC::Colors::accent));
    }

private:
    QVariantAnimation* m_motion;
    double m_phase = 0.55; // a still picture shows the segment inside the track
};
} // namespace

namespace {
// Turns a value into a width between 0 and 1: null, NaN and negatives give 0, and 1.7 gives 1. NaN
// needs its own test because comparing it with 0 is false, and std::min would then pass it on.
double fractionOf(std::optional<double> value) {
    if (!value || std::isnan(*value) || *value <= 0)
        return 0;
    return std::min(*value, 1.0);
}
} // namespace

// The track and the busy bar both sit in the column for good, and refresh() shows one of them at a
// time. The closing refresh(false) puts the first value in place without a glide from zero.
BCProgressBar::BCProgressBar(const QString& label, std::optional<double> value, std::optional<QString> valueText,
                             QWidget* parent)
    : QWidget(parent), m_value(value), m_valueText(std::move(valueText)),
      m_labelText(new BCTextLabel(label, [] { return withWeight(BC::Typography::footnote(), QFont::DemiBold); },
                                  BC::Colors::ink)),
      m_valueLabel(new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::muted)),
      m_spacer(new QWidget), m_track(new Track(this)), m_busy(new BusyBar), m_anim(new QVariantAnimation(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(BC::Space::s2));
    m_row = new QBoxLayout(QBoxLayout::LeftToRight);
    m_row->addWidget(m_labelText);
    m_row->addWidget(m_spacer, 1);
    m_row->addWidget(m_valueLabel);
    column->addLayout(m_row);
    column->addWidget(m_track);
    column->addWidget(m_busy);
    m_labelText->setWordWrap(true);
    m_valueLabel->setWordWrap(false);
    setAccessibleName(label);
    BCAccessible::setCombined(this);
    // The animation does not draw anything itself: each step stores the fraction in m_shown and
    // asks the track to repaint.
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_shown = v.toDouble();
        m_track->update();
    });
    BCKit::onTypeSizeChanged(this, [this] { applyArrangement(); });
    applyArrangement();
    refresh(false);
}

// Zero is a real value and shows as 0 percent; null and NaN mean that the extent of the work is
// unknown.
bool BCProgressBar::isIndeterminate() const { return !m_value || std::isnan(*m_value); }

QString BCProgressBar::percentText(double value) {
    const QLocale locale;
    // Rounds to whole percent, so 0.426 gives 43, with the digits and the percent sign of the
    // default locale.
    return locale.toString(std::llround(value * 100)) + locale.percent();
}

// The caller's text wins over both others. The indeterminate check has to precede percentText(),
// since m_value may be null until then.
QString BCProgressBar::valueText() const {
    if (m_valueText)
        return *m_valueText;
    if (isIndeterminate())
        return QStringLiteral("Working");
    return percentText(*m_value);
}

QString BCProgressBar::accessibilityValue() const {
    if (m_valueText)
        return *m_valueText;
    if (isIndeterminate())
        return QStringLiteral("In progress");
    return percentText(*m_value);
}

// Both parts are replaced together, so a null `valueText` drops an earlier custom text and brings
// back the computed one.
void BCProgressBar::setValue(std::optional<double> value, std::optional<QString> valueText) {
    m_value = value;
    m_valueText = std::move(valueText);
    refresh(true);
}

void BCProgressBar::applyArrangement() {
    const bool stacked = BCEnvironment::instance().isAccessibilitySize();
    // One container whose direction changes, so the texts keep their identity.
    m_row->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // A spacing of -1 hands the choice back to the widget style, which undoes the stacked value
    // when the text size shrinks again.
    m_row->setSpacing(stacked ? int(BC::Space::s1) : -1);
    // The stretching spacer pushes the value to the trailing edge of the row; in a column it would
    // add a gap between the two texts, so it is hidden there.
    m_spacer->setVisible(!stacked);
    m_row->setAlignment(m_valueLabel, stacked ? Qt::AlignLeft : Qt::Alignment());
}

void BCProgressBar::refresh(bool animate) {
    // The texts and the accessible value jump to the new state at once; just the painted fill
    // glides after them.
    m_valueLabel->setText(valueText());
    BCKit::setValue(this, accessibilityValue());
    const bool busy = isIndeterminate();
    m_track->setVisible(!busy);
    m_busy->setVisible(busy);
    const double target = fractionOf(m_value);
    // Stopping leaves m_shown where the fill is now, and the next run starts there. If a move from
    // 0.2 to 0.8 is interrupted at 0.5 by the value 0.6, the fill goes on from 0.5 to 0.6 without
    // a jump.
    m_anim->stop();
    // When the bar turns busy the fill drops to 0 unseen, because the track is hidden, so the next
    // known value grows from an empty track.
    if (!animate || busy || BCEnvironment::instance().reduceMotion()) {
        m_shown = target;
        // No animation step will follow on this path, so the repaint has to be requested here.
        m_track->update();
        return;
    }
    const BC::Animation a = BC::Motion::standard(BC::Motion::slow);
    m_anim->setStartValue(m_shown);
    m_anim->setEndValue(target);
    m_anim->setDuration(a.durationMs());
    m_anim->setEasingCurve(a.curve);
    m_anim->start();
}
