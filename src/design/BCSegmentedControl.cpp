#include "design/BCSegmentedControl.h"

#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCFocusRingSource.h"
#include "design/BCIcon.h"
#include "design/BCOneStop.h"
#include "design/BCPaint.h"
#include "design/BCTextLines.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kContainerPadding = 2;
constexpr double kSegmentPadding = BC::Space::s3_5; // 14
constexpr double kMinHeight = BC::Size::controlMd;  // 44
constexpr double kThumbInsetX = 1;
constexpr double kThumbInsetY = 3;

QPainterPath rounded(const QRectF& r, double radius) {
    QPainterPath path;
    const double clamped = std::min(radius, std::min(r.width(), r.height()) / 2);
    path.addRoundedRect(r, clamped, clamped);
    return path;
}

} // namespace

// One option: a plain button whose whole rectangle takes clicks; the thumb behind it is
// painted by the row so that it can glide between segments.
class BCSegmentButton : public QAbstractButton {
public:
    BCSegmentButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
        setText(text);
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_TranslucentBackground);
        // The row rings the focused segment round its thumb.
        setProperty("bc.focusRing", false);
    }

    // Kept for the font and text it was measured in: the control and its layouts ask for it
    // several times a pass, and each measure shapes the title again.
    QSize sizeHint() const override {
        const QFont font = BC::Typography::labelSm();
        if (m_hint.isValid() && m_hintFont == font && m_hintText == text())
            return m_hint;
        const QFontMetricsF fm(font);
        const double w = titleWidth(font, text()) + 2 * kSegmentPadding;
        m_hintFont = font;
        m_hintText = text();
        m_hint = QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::max(kMinHeight, std::ceil(fm.height()))));
        return m_hint;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(BC::Typography::labelSm());
        p.setPen(BCKit::color(this, isChecked() ? BC::Colors::ink : BC::Colors::muted));
        const QRectF area = QRectF(rect()).adjusted(kSegmentPadding, 0, -kSegmentPadding, 0);
        // Every control shows the same few titles, repainted at each press, glide and grab:
        // drawn from layouts kept for them.
        static BCTextLines titles(256);
        if (BCTextLines::isPlainLine(text(), p.font()))
            titles.draw(p, area, Qt::AlignCenter, text());
        else
            p.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, text());
    }
    // The row draws the focus ring around the segment's thumb shape, over the neighbours' edges.
    void focusInEvent(QFocusEvent* event) override {
        QAbstractButton::focusInEvent(event);
        parentWidget()->update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QAbstractButton::focusOutEvent(event);
        parentWidget()->update();
    }

private:
    // The titles' widths, kept for the program: the controls show the same few titles, and a
    // control made afresh (an event's pane, made for each event chosen) shaped them again.
    static double titleWidth(const QFont& font, const QString& title) {
        static QHash<std::pair<QFont, QString>, double> widths;
        const std::pair key(font, title);
        if (const auto found = widths.constFind(key); found != widths.cend())
            return *found;
        if (widths.size() >= 1024)
            widths.clear();
        return *widths.insert(key, QFontMetricsF(font).horizontalAdvance(title));
    }

    mutable QFont m_hintFont;
    mutable QString m_hintText;
    mutable QSize m_hint;
};

// The menu layout: a picker drawn like the segment row (inset capsule, design type that
// follows the text size) with the control's title at the leading edge, the chosen option and
// an up-down chevron at the trailing edge. Its list uses the same font.
class BCMenuPicker : public QComboBox, public BCFocusRingSource {
public:
    BCMenuPicker(const QString& title, QWidget* parent) : QComboBox(parent), m_title(title) {
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        refreshFont();
        BCKit::onTypeSizeChanged(this, [this] { refreshFont(); });
    }

    QSize sizeHint() const override {
        const QFontMetricsF title(titleFont());
        const QFontMetricsF value(valueFont());
        double widest = 0;
        for (int i = 0; i < count(); ++i)
            widest = std::max(widest, value.horizontalAdvance(itemText(i)));
        const double w = kPad + (titleShown() ? title.horizontalAdvance(m_title) + BC::Space::s3 : 0) + widest +
                         BC::Space::s2 + chevronSide() + kPad;
        return QSize(int(std::ceil(w)), bodyHeight());
    }
    // The title gives way first; every option keeps its whole width ("System", not "Syste…").
    QSize minimumSizeHint() const override {
        const QFontMetricsF value(valueFont());
        double widest = 48;
        for (int i = 0; i < count(); ++i)
            widest = std::max(widest, value.horizontalAdvance(itemText(i)));
        return {int(std::ceil(2 * kPad + chevronSide() + BC::Space::s2 + widest)), bodyHeight()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
        const QRectF r(rect());
        const bool pressed = view() && view()->isVisible();
        p.fillPath(BC::roundedRect(r, BC::Radius::control),
                   (pressed ? BC::Colors::insetHover : BC::Colors::inset).resolve(scheme));
        const double side = chevronSide();
        const QRectF chevron(r.right() - kPad - side, r.center().y() - side / 2, side, side);
        BCIcon::paint(p, chevron, QStringLiteral("chevron.up.chevron.down"), BC::Colors::muted.resolve(scheme),
                      font().pixelSize());
        QRectF text = r.adjusted(kPad, 0, -(kPad + side + BC::Space::s2), 0);
        // The chosen option keeps its whole width; the title gives way first.
        const QFontMetricsF valueMetrics(font());
        const QString value = currentIndex() >= 0 ? currentText() : QString();
        const double valueWidth = std::min(text.width(), valueMetrics.horizontalAdvance(value));
        p.setFont(font());
        p.setPen(BC::Colors::ink.resolve(scheme));
        p.drawText(QRectF(text.right() - valueWidth, text.top(), valueWidth, text.height()),
                   Qt::AlignVCenter | Qt::AlignRight, valueMetrics.elidedText(value, Qt::ElideRight, valueWidth));
        const double titleWidth = text.width() - valueWidth - BC::Space::s3;
        if (titleWidth > 0 && titleShown()) {
            const QFont tf = titleFont();
            p.setFont(tf);
            p.setPen(BC::Colors::muted.resolve(scheme));
            p.drawText(QRectF(text.left(), text.top(), titleWidth, text.height()), Qt::AlignVCenter | Qt::AlignLeft,
                       QFontMetricsF(tf).elidedText(m_title, Qt::ElideRight, titleWidth));
        }
    }
    bool event(QEvent* event) override {
        BCShadowPainter::follow(this, event);
        return QComboBox::event(event);
    }

private:
    static constexpr double kPad = BC::Space::s3_5;
    QFont titleFont() const { return BC::Typography::subheadline(); }
    // The picker's own font and its list's; measured from the text style, as the picker takes
    // it only once it shows.
    static QFont valueFont() { return BC::Typography::body(); }
    double chevronSide() const { return BCIcon::boxSize(valueFont().pixelSize()); }
    int bodyHeight() const {
        const double text = QFontMetricsF(valueFont()).height() + 2 * BC::Space::s2_5;
        return int(std::ceil(std::max(kMinHeight, text)));
    }
    // A font set on a combo box makes its list (a popup window with a view) and lays its items
    // out: a hidden picker, which a wide enough row never shows, takes it when it shows.
    void refreshFont() {
        if (!isVisible()) {
            m_fontDue = true;
            updateGeometry();
            return;
        }
        m_fontDue = false;
        setFont(valueFont());
        if (view())
            view()->setFont(font());
        updateGeometry();
        update();
    }
    void showEvent(QShowEvent* event) override {
        if (m_fontDue)
            refreshFont();
        QComboBox::showEvent(event);
    }
    // A label beside the control (a form's row label, a buddy) names it already: the picker
    // then shows the chosen option alone, not its title a second time.
    bool titleShown() const {
        const QWidget* control = parentWidget();
        const QWidget* around = control ? control->parentWidget() : nullptr;
        if (!around)
            return true;
        const QList<QLabel*> labels = around->findChildren<QLabel*>();
        return std::none_of(labels.cbegin(), labels.cend(),
                            [&](const QLabel* label) { return label->buddy() == control && !label->isHidden(); });
    }

    QString m_title;
    bool m_fontDue = false;
};

// The segmented layout: container background, thumb and the segments placed side by side
// in equal shares.
class BCSegmentRow : public QWidget {
public:
    explicit BCSegmentRow(BCSegmentedControl* control) : QWidget(control), m_control(control) {
        setAttribute(Qt::WA_TranslucentBackground);
        setMinimumHeight(static_cast<int>(kMinHeight));
    }

    // The rectangle of segment `index` in this widget: equal shares of the padded width.
    QRectF segmentRect(int index) const {
        const int n = static_cast<int>(m_control->m_segments.size());
        if (n == 0 || index < 0 || index >= n)
            return {};
        const double inner = std::max(0.0, width() - 2 * kContainerPadding);
        const double share = inner / n;
        return QRectF(kContainerPadding + index * share, 0, share, height());
    }

    void placeSegments() {
        for (int i = 0; i < m_control->m_segments.size(); ++i) {
            const QRectF r = segmentRect(i);
            const int x0 = static_cast<int>(std::round(r.left()));
            const int x1 = static_cast<int>(std::round(r.right()));
            m_control->m_segments.at(i)->setGeometry(x0, 0, x1 - x0, height());
        }
    }

    static QRectF thumbIn(const QRectF& segment) {
        return segment.adjusted(kThumbInsetX, kThumbInsetY, -kThumbInsetX, -kThumbInsetY);
    }

protected:
    void resizeEvent(QResizeEvent*) override { placeSegments(); }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(BCKit::color(this, BC::Colors::inset));
        p.drawPath(rounded(QRectF(rect()), BC::Radius::control));

        const QRectF thumb = m_control->m_animation ? m_control->m_animatedThumb : m_control->restingThumb();
        if (thumb.isEmpty()) {
            paintFocus(p);
            return;
        }
        // Shadow: navy at 12 %, blur 1, one point down.
        QColor shadow = BCKit::color(this, BC::Brand::navy);
        shadow.setAlphaF(0.12f);
        p.setBrush(shadow);
        p.drawPath(rounded(thumb.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5), BC::Radius::segment + 0.5));
        p.setBrush(BCKit::color(this, BC::Colors::thumb));
        p.drawPath(rounded(thumb, BC::Radius::segment));
        paintFocus(p);
    }

    // The focused segment's ring lies around its thumb shape, clear of it: an unselected
    // segment keeps its plain look inside, a selected one its whole thumb.
    void paintFocus(QPainter& p) {
        for (int i = 0; i < m_control->m_segments.size(); ++i)
            if (m_control->m_segments.at(i)->hasFocus())
                BC::paintFocusRing(p, thumbIn(segmentRect(i)), BC::Radius::segment,
                                   BCEnvironment::instance().colorScheme(this));
    }

private:
    BCSegmentedControl* m_control;
};

BCSegmentedControl::BCSegmentedControl(const QString& title, const QVariantList& options,
                                       const QVariant& selection, LabelFunction label, QWidget* parent)
    : QWidget(parent), m_title(title), m_options(options), m_selection(selection), m_label(std::move(label)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_row = new BCSegmentRow(this);
    m_row->setAccessibleName(title);
    for (int i = 0; i < m_options.size(); ++i) {
        auto* button = new BCSegmentButton(m_label ? m_label(m_options.at(i)) : QString(), m_row);
        connect(button, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        m_segments.append(button);
    }
    // One Tab stop, the arrows between the segments.
    m_keys = new BCOneStop(this, [this] { return selectedIndex(); });
    m_keys->setButtons(m_segments);

    // The picker of the accessibility sizes is made when one first comes into effect: below
    // them it never shows, and a picker made anyway is measured and polished with the row.
    m_stack->addWidget(m_row);

    syncSegments();
    updateLayoutMode();
    BCKit::onTypeSizeChanged(this, [this] { updateLayoutMode(); });
}

void BCSegmentedControl::setSelection(const QVariant& selection) {
    if (m_animation) {
        m_animation->stop();
        m_animation->deleteLater();
        m_animation = nullptr;
    }
    m_selection = selection;
    syncSegments();
    syncMenu();
    m_row->update();
}

int BCSegmentedControl::selectedIndex() const {
    for (int i = 0; i < m_options.size(); ++i)
        if (m_options.at(i) == m_selection)
            return i;
    return -1;
}

bool BCSegmentedControl::isMenuLayout() const {
    return m_stack->currentWidget() == m_menu;
}

int BCSegmentedControl::segmentCount() const {
    return static_cast<int>(m_segments.size());
}

QAbstractButton* BCSegmentedControl::segment(int index) const {
    return index >= 0 && index < m_segments.size() ? m_segments.at(index) : nullptr;
}

QRectF BCSegmentedControl::restingThumb() const {
    const int index = selectedIndex();
    if (index < 0)
        return {};
    return BCSegmentRow::thumbIn(m_row->segmentRect(index));
}

QRectF BCSegmentedControl::thumbRect() const {
    if (isMenuLayout())
        return {};
    const QRectF r = m_animation ? m_animatedThumb : restingThumb();
    return r.isEmpty() ? r : r.translated(m_row->pos());
}

bool BCSegmentedControl::isAnimating() const {
    return m_animation != nullptr;
}

void BCSegmentedControl::choose(int index) {
    if (index < 0 || index >= m_options.size())
        return;
    const QRectF from = m_animation ? m_animatedThumb : restingThumb();
    if (m_animation) {
        m_animation->stop();
        m_animation->deleteLater();
        m_animation = nullptr;
    }
    const bool moves = m_options.at(index) != m_selection;
    m_selection = m_options.at(index);
    syncSegments();
    syncMenu();
    const QRectF to = restingThumb();
    if (moves && !from.isEmpty() && !BCKit::reduceMotion() && !isMenuLayout()) {
        const BC::Animation motion = BC::Motion::standard(BC::Motion::base);
        m_animation = new QVariantAnimation(this);
        m_animation->setStartValue(from);
        m_animation->setEndValue(to);
        m_animation->setDuration(motion.durationMs());
        m_animation->setEasingCurve(motion.curve);
        m_animatedThumb = from;
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_animatedThumb = v.toRectF();
            m_row->update();
        });
        QVariantAnimation* running = m_animation;
        connect(m_animation, &QVariantAnimation::finished, this, [this, running] {
            if (m_animation == running) {
                m_animation = nullptr;
                running->deleteLater();
            }
            m_row->update();
        });
        m_animation->start();
    }
    m_row->update();
    emit selectionChanged(m_selection);
}

void BCSegmentedControl::syncSegments() {
    const int selected = selectedIndex();
    for (int i = 0; i < m_segments.size(); ++i) {
        QAbstractButton* b = m_segments.at(i);
        b->setChecked(i == selected);
        BCKit::setSelected(b, i == selected);
        b->update();
    }
    if (m_keys)
        m_keys->refresh();
}

void BCSegmentedControl::makeMenu() {
    if (m_menu)
        return;
    m_menu = new BCMenuPicker(m_title, this);
    m_menu->setAccessibleName(m_title);
    m_menu->setMinimumHeight(static_cast<int>(kMinHeight));
    for (const QVariant& option : m_options)
        m_menu->addItem(m_label ? m_label(option) : QString());
    connect(m_menu, &QComboBox::activated, this, [this](int index) { choose(index); });
    m_stack->addWidget(m_menu);
    syncMenu();
}

void BCSegmentedControl::syncMenu() {
    if (!m_menu)
        return;
    const QSignalBlocker block(m_menu);
    m_menu->setCurrentIndex(selectedIndex());
}

void BCSegmentedControl::updateLayoutMode() {
    const bool menu = BCKit::accessibilitySize();
    if (menu && m_animation) {
        m_animation->stop();
        m_animation->deleteLater();
        m_animation = nullptr;
    }
    if (menu)
        makeMenu();
    m_stack->setCurrentWidget(menu ? static_cast<QWidget*>(m_menu) : m_row);
    for (QAbstractButton* b : m_segments)
        b->updateGeometry();
    updateGeometry();
}

QSize BCSegmentedControl::sizeHint() const {
    if (isMenuLayout()) {
        QSize s = m_menu->sizeHint();
        s.setHeight(std::max(s.height(), static_cast<int>(kMinHeight)));
        return s;
    }
    int widest = 0;
    int tallest = static_cast<int>(kMinHeight);
    for (QAbstractButton* b : m_segments) {
        widest = std::max(widest, b->sizeHint().width());
        tallest = std::max(tallest, b->sizeHint().height());
    }
    return QSize(widest * static_cast<int>(m_segments.size()) + static_cast<int>(2 * kContainerPadding),
                 tallest);
}

QSize BCSegmentedControl::minimumSizeHint() const {
    if (isMenuLayout())
        return QSize(m_menu->minimumSizeHint().width(),
                     std::max(m_menu->minimumSizeHint().height(), static_cast<int>(kMinHeight)));
    if (m_keepsTitlesWhole)
        return sizeHint();
    return QSize(static_cast<int>(2 * kContainerPadding), static_cast<int>(kMinHeight));
}

void BCSegmentedControl::setKeepsTitlesWhole(bool keeps) {
    if (keeps == m_keepsTitlesWhole)
        return;
    m_keepsTitlesWhole = keeps;
    updateGeometry();
}
