#include "design/BCStockStyle.h"

#include "design/BCCheckBox.h"
#include "design/BCComboBox.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCInnerFocusRing.h"
#include "design/BCComponentKit.h"
#include "design/BCPaint.h"
#include "design/ScreenContent.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusFrame>
#include <QFocusEvent>
#include <QTableView>
#include <QScrollArea>
#include <QScrollBar>
#include <QFrame>
#include <QHash>
#include <QFontInfo>
#include <QIconEngine>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyleOption>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <cmath>
#include <optional>

namespace {
namespace D = BC::Desktop::Colors;

// Stock controls are compact (a line of body text plus padding): the segment radius suits them
// the way the control radius suits the taller designed buttons.
constexpr double kStockRadius = BC::Radius::segment;
constexpr int kMenuGap = 6;      // between a tool button's title and its menu indicator
constexpr int kMenuTrailing = 8; // after the indicator
constexpr int kFieldPad = 10;    // leading padding of combo and spin box text

struct ComboTextKey {
    QFont font; // compares by what it asks for: the resolution is the dpi below
    int dpi = 0;
    QString text;
    bool operator==(const ComboTextKey&) const = default;
};

size_t qHash(const ComboTextKey& key, size_t seed = 0) { return qHashMulti(seed, key.font, key.dpi, key.text); }

// The advance of a combo box's choice in the box's font, measured once for the program: each
// combo box a screen makes again measures the same few choices, and each measure shapes the text.
int comboTextAdvance(const QComboBox* box, const QString& text) {
    static auto* const kept = new QHash<ComboTextKey, int>; // fonts must not outlive the font machinery
    ComboTextKey key{box->font(), box->logicalDpiY(), text};
    if (const auto found = kept->constFind(key); found != kept->cend())
        return *found;
    if (kept->size() >= 1024)
        kept->clear();
    const int advance = box->fontMetrics().horizontalAdvance(text);
    return *kept->insert(std::move(key), advance);
}

// A stock icon read from the style's image files when it is first drawn or measured. The
// style reads them with format probing, which loads every image-format plugin; a menu bar
// asks for its overflow button's icon as it is made, so without this every start paid
// for plugins that no screen needs then.
class BCDeferredStandardIconEngine : public QIconEngine {
public:
    BCDeferredStandardIconEngine(QPointer<const QProxyStyle> style, QStyle::StandardPixmap which,
                                 QPointer<const QWidget> widget)
        : m_style(std::move(style)), m_which(which), m_widget(std::move(widget)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QIconEngine* clone() const override {
        auto* copy = new BCDeferredStandardIconEngine(m_style, m_which, m_widget);
        copy->m_icon = m_icon;
        return copy;
    }
    QString key() const override { return QStringLiteral("BCDeferredStandardIconEngine"); }

private:
    const QIcon& icon() {
        if (!m_icon)
            m_icon = m_style ? m_style->baseStyle()->standardIcon(m_which, nullptr, m_widget.data()) : QIcon();
        return *m_icon;
    }

    QPointer<const QProxyStyle> m_style;
    QStyle::StandardPixmap m_which;
    QPointer<const QWidget> m_widget;
    std::optional<QIcon> m_icon;
};

BCColorScheme stockScheme(const QStyleOption* option, const QWidget* widget) {
    if (widget)
        return BCEnvironment::instance().colorScheme(widget);
    if (option)
        return BCEnvironment::schemeOfPalette(option->palette);
    return BCEnvironment::instance().colorScheme();
}

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(c.alphaF() * alpha));
    return c;
}

// Pixel size of the text a control draws, for indicators that sit beside it.
double stockTextPixels(const QWidget* widget) {
    const QFont font = widget ? widget->font() : QApplication::font();
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

double chevronSide(const QWidget* widget) { return std::ceil(BCIcon::boxSize(0.8 * stockTextPixels(widget))); }

QColor labelColor(const QStyleOption* option, QPalette::ColorRole role) {
    return option->palette.color((option->state & QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled,
                                 role);
}

// The body of a button, tool button or closed combo box: the desktop control fill, lighter
// or darker under the pointer and the press, tinted when checked, the tint itself for the
// default button. A flat body shows only while hovered, pressed or checked.
// The design's menu picker: the inset capsule of a row of segments, a shade deeper under the
// pointer and while its list is open; no rim.
void paintPickerBody(QPainter* p, const QRectF& rect, QStyle::State state, BCColorScheme scheme) {
    const bool enabled = state & QStyle::State_Enabled;
    const bool deeper = enabled && (state & (QStyle::State_MouseOver | QStyle::State_On | QStyle::State_Sunken));
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (!enabled)
        p->setOpacity(0.5);
    p->fillPath(BC::roundedRect(rect, BC::Radius::control),
                (deeper ? BC::Colors::insetHover : BC::Colors::inset).resolve(scheme));
    p->restore();
}

void paintButtonBody(QPainter* p, const QRectF& rect, QStyle::State state, BCColorScheme scheme, bool flat,
                     bool isDefault) {
    const bool enabled = state & QStyle::State_Enabled;
    const bool hover = enabled && (state & QStyle::State_MouseOver);
    const bool pressed = enabled && (state & QStyle::State_Sunken);
    const bool on = state & QStyle::State_On;
    const QPainterPath shape = BC::roundedRect(rect, kStockRadius);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (isDefault && enabled && !on && !flat) {
        p->fillPath(shape, D::tint.resolve(scheme));
        if (pressed)
            p->fillPath(shape, BC::hex(0x000000, 0.14));
        else if (hover)
            p->fillPath(shape, BC::hex(0xFFFFFF, 0.10));
    } else if (on) {
        // An answer or a period chosen in a row of them: tinted, not merely a shade darker.
        const QColor tint = D::tint.resolve(scheme);
        p->fillPath(shape, D::control.resolve(scheme));
        p->fillPath(shape, withAlpha(tint, scheme == BCColorScheme::dark ? 0.34 : 0.2));
        if (pressed)
            p->fillPath(shape, D::hover.resolve(scheme));
        BC::strokeInside(*p, rect, kStockRadius, enabled ? tint : withAlpha(tint, 0.5));
    } else if (!flat || hover || pressed) {
        p->fillPath(shape, enabled || flat ? D::control.resolve(scheme) : withAlpha(D::control.resolve(scheme), 0.5));
        if (hover)
            p->fillPath(shape, D::hover.resolve(scheme));
        if (pressed) {
            p->fillPath(shape, D::hover.resolve(scheme));
            p->fillPath(shape, D::hover.resolve(scheme));
        }
        if (!flat)
            BC::strokeInside(*p, rect, kStockRadius, D::separator.resolve(scheme));
    }
    p->restore();
}

// The body of a text field, spin box or editable combo box.
void paintFieldBody(QPainter* p, const QRectF& rect, QStyle::State state, BCColorScheme scheme) {
    const bool enabled = state & QStyle::State_Enabled;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = BC::roundedRect(rect, kStockRadius);
    p->fillPath(shape, enabled ? D::field.resolve(scheme) : withAlpha(D::control.resolve(scheme), 0.5));
    const QColor border = (state & QStyle::State_HasFocus) && enabled
                              ? D::tint.resolve(scheme)
                              : withAlpha(D::textTertiary.resolve(scheme), enabled ? 0.55 : 0.3);
    BC::strokeInside(*p, rect, kStockRadius, border);
    p->restore();
}

void paintSymbol(QPainter* p, const QRectF& rect, const QString& name, const QColor& color, double pixels) {
    p->save();
    BCIcon::paint(*p, rect, name, color, pixels);
    p->restore();
}

double radiusOfRinged(const QWidget* target) {
    if (qobject_cast<const QCheckBox*>(target) || qobject_cast<const QRadioButton*>(target) ||
        qobject_cast<const QAbstractScrollArea*>(target))
        return BC::Radius::badge;
    return kStockRadius;
}

bool isMenuIndicatorButton(const QStyleOptionToolButton* tool) {
    return (tool->features & QStyleOptionToolButton::HasMenu) &&
           !(tool->features & QStyleOptionToolButton::MenuButtonPopup);
}

int menuIndicatorRoom(const QWidget* widget) { return kMenuGap + int(chevronSide(widget)) + kMenuTrailing / 2; }

QString menuIndicatorSymbol(const QWidget* widget) {
    const QVariant named = widget ? widget->property("bc.menuIndicator") : QVariant();
    return named.isValid() ? named.toString() : QStringLiteral("chevron.down");
}

int spinButtonWidth(const QWidget* widget) { return std::max(16, int(chevronSide(widget)) + 6); }
} // namespace

namespace {
// The focus frame, kept showing while its control shows and has the focus: the stock frame
// hides on some of its control's events (a style change) and only shows again when the
// control is shown anew.
class BCRingFrame : public QFocusFrame {
public:
    using QFocusFrame::QFocusFrame;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool handled = QFocusFrame::eventFilter(watched, event);
        QWidget* target = widget();
        if (target && watched == target && !isVisible() && target->isVisible() && target->hasFocus() &&
            parentWidget() && parentWidget()->isAncestorOf(target)) {
            raise();
            show();
        }
        return handled;
    }
};
} // namespace

namespace {
// Brings a control that Tab reaches into view in every scroll area round it. A scroll area
// scrolls to the control only when Tab moves between controls inside it; Tab arriving from
// outside (from the sidebar into a page scrolled down, from a page into a sidebar scrolled to
// its end) left the stop, and its ring, out of sight.
class BCTabIntoView : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
                BC::bringIntoView(static_cast<QWidget*>(watched));
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

BCStockStyle::BCStockStyle(QStyle* base) : QProxyStyle(base) {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QObject::connect(app, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { followFocus(now); });
        app->installEventFilter(new BCTabIntoView(this));
    }
}

QWidget* BCStockStyle::ringedControl(QWidget* focused) {
    QWidget* w = focused;
    if (!w)
        return nullptr;
    // A control that draws its own ring inside what shows of it (BCInnerFocusRing).
    if (BCInnerFocusRing::ringsItself(w))
        return w;
    if (w->property("bc.focusRing").toBool() && !w->isWindow() && w->parentWidget() &&
        !dynamic_cast<const BCShadowSource*>(w))
        return w;
    if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !edit->hasFrame()) {
        // The editor of a spin box or combo box: the ring goes round the whole control. Other
        // frameless fields belong to a designed field that draws its own.
        QWidget* parent = w->parentWidget();
        if (!qobject_cast<QAbstractSpinBox*>(parent) && !qobject_cast<QComboBox*>(parent))
            return nullptr;
        w = parent;
    }
    if (w->isWindow() || !w->parentWidget())
        return nullptr;
    const QVariant wanted = w->property("bc.focusRing");
    if (wanted.isValid() && !wanted.toBool())
        return nullptr;
    if (const auto* source = dynamic_cast<const BCShadowSource*>(w))
        return source->ringsFocus() ? w : nullptr;
    // A list or table is ringed whole, framed or not; a text area with a frame or read only (a
    // frameless one to type in is a designed field's).
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
    {
        const auto* text = qobject_cast<QTextEdit*>(w);
        const auto* plain = qobject_cast<QPlainTextEdit*>(w);
        const bool readOnly = (text && text->isReadOnly()) || (plain && plain->isReadOnly());
        return qobject_cast<QAbstractItemView*>(w) ||
                       ((text || plain) && (area->frameShape() != QFrame::NoFrame || readOnly))
                   ? w
                   : nullptr;
    }
    // Every button, the painted ones too (rows, disclosures, cards).
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
        qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QSlider*>(w))
        return w;
    return nullptr;
}

void BCStockStyle::followFocus(QWidget* now) {
    QWidget* target = ringedControl(now);
    // One that rings itself needs no frame.
    if (BCInnerFocusRing::ringsItself(target))
        target = nullptr;
    if (!target) {
        if (m_ring)
            m_ring->setWidget(nullptr);
        return;
    }
    // The frame lives on the control's window or scrolling viewport, so it dies with that page.
    if (!m_ring)
        m_ring = new BCRingFrame(target);
    m_ring->setWidget(target);
    if (!m_ring->isVisible() && target->isVisible() && m_ring->parentWidget() &&
        m_ring->parentWidget()->isAncestorOf(target)) {
        m_ring->raise();
        m_ring->show();
    }
}

namespace {
// A pane that scrolls while nothing inside it takes Tab is a stop of its own, ringed, whose
// arrows and Page keys scroll it; once its page holds a stop (or stops scrolling) it is none.
// Looked at again as its scroll ranges change, as it shows and as its page gains or loses
// children.
class BCStockStylePaneStop : public QObject {
public:
    static BCStockStylePaneStop& instance() {
        static auto* one = new BCStockStylePaneStop;
        return *one;
    }

    void watch(QScrollArea* area) {
        if (area->property("bc.paneStopWatched").toBool())
            return;
        area->setProperty("bc.paneStopWatched", true);
        area->installEventFilter(this);
        for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
            connect(bar, &QScrollBar::rangeChanged, area, [area] { instance().review(area); });
        review(area);
    }

    static void review(QScrollArea* area) {
        // Only an area the program left to the style: one that asks for the ring itself keeps it.
        if (area->property("bc.focusRing").toBool() && !area->property("bc.paneStop").toBool())
            return;
        const bool scrolls = area->verticalScrollBar()->maximum() > 0 || area->horizontalScrollBar()->maximum() > 0;
        bool holdsStop = false;
        if (QWidget* page = area->widget(); page && scrolls)
            for (const QWidget* w : page->findChildren<QWidget*>())
                if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(area) &&
                    !w->focusProxy()) {
                    holdsStop = true;
                    break;
                }
        const bool stop = scrolls && !holdsStop;
        if (stop == area->property("bc.paneStop").toBool())
            return;
        area->setProperty("bc.paneStop", stop);
        area->setProperty("bc.focusRing", stop);
        area->setFocusPolicy(stop ? Qt::StrongFocus : Qt::NoFocus);
        if (stop && area->accessibleName().isEmpty())
            area->setAccessibleName(paneName(area));
    }

    // What a pane that is a stop is read as: the heading its page opens with, else the title
    // of the screen it stands in, else its window's.
    static QString paneName(const QScrollArea* area) {
        if (const QWidget* page = area->widget())
            for (const QLabel* label : page->findChildren<QLabel*>())
                if (BCKit::isHeading(label) && !label->text().isEmpty())
                    return label->text();
        for (const QWidget* w = area; w; w = w->parentWidget())
            if (const QString title = w->property("navigationTitle").toString(); !title.isEmpty())
                return title;
        return area->window()->windowTitle();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::LayoutRequest:
            if (auto* area = qobject_cast<QScrollArea*>(watched))
                review(area);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void BCStockStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    // A page's scroll area shows no focus: Tab goes to the controls inside it (scrolled into
    // view), never to the area, unless the area is a control of its own that asks for the ring,
    // or a pane that scrolls with nothing inside that takes Tab.
    if (auto* area = qobject_cast<QScrollArea*>(widget)) {
        if (!widget->property("bc.focusRing").toBool())
            widget->setFocusPolicy(Qt::NoFocus);
        BCStockStylePaneStop::instance().watch(area);
    }
    if (qobject_cast<QTabBar*>(widget))
        widget->setAttribute(Qt::WA_Hover, true);
}

void BCStockStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    const BCColorScheme scheme = stockScheme(option, widget);
    const QRectF rect(option->rect);
    const bool enabled = option->state & State_Enabled;
    switch (element) {
    case PE_PanelButtonCommand: {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        const bool flat = button && (button->features & QStyleOptionButton::Flat);
        const bool isDefault = button && (button->features & QStyleOptionButton::DefaultButton);
        paintButtonBody(painter, rect, option->state, scheme, flat, isDefault);
        return;
    }
    case PE_PanelButtonTool: {
        const bool raised = !(option->state & State_AutoRaise);
        paintButtonBody(painter, rect, option->state, scheme, !raised, false);
        return;
    }
    case PE_PanelLineEdit: {
        const auto* panel = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (panel && panel->lineWidth > 0) {
            paintFieldBody(painter, rect, option->state, scheme);
            return;
        }
        break;
    }
    case PE_FrameFocusRect:
        // The ring round the control stands for focus; a current cell of a table keeps its own
        // mark (a list's current row is its selection), as does a painted table that asks for it.
        if (qobject_cast<const QTableView*>(widget) ||
            (widget && qobject_cast<const QTableView*>(widget->parentWidget())) ||
            (widget && (option->state & State_Item) && widget->property("bc.currentCellFrame").toBool()))
            break;
        return;
    case PE_FrameTabBarBase:
        return;
    case PE_FrameTabWidget:
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        BC::strokeInside(*painter, rect, kStockRadius, D::separator.resolve(scheme));
        painter->restore();
        return;
    case PE_IndicatorCheckBox:
    case PE_IndicatorItemViewItemCheck: {
        // The kit's check box draws the same box.
        BCCheckMark::State state;
        state.on = option->state & State_On;
        state.partial = option->state & State_NoChange;
        state.hover = option->state & State_MouseOver;
        state.pressed = option->state & State_Sunken;
        state.enabled = enabled;
        BCCheckMark::paint(*painter, rect, state, scheme);
        return;
    }
    case PE_IndicatorRadioButton: {
        const double side = std::min(rect.width(), rect.height()) - 1;
        const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
        const bool on = option->state & State_On;
        const bool hover = enabled && (option->state & State_MouseOver);
        const QPainterPath shape = BC::roundedRect(box, BC::Radius::full);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (!enabled)
            painter->setOpacity(0.45);
        if (on) {
            painter->fillPath(shape, D::tint.resolve(scheme));
            if (option->state & State_Sunken)
                painter->fillPath(shape, BC::hex(0x000000, 0.14));
            const double dot = side * 0.38;
            painter->setPen(Qt::NoPen);
            painter->setBrush(D::onTint.resolve(scheme));
            painter->drawEllipse(QRectF(box.center().x() - dot / 2, box.center().y() - dot / 2, dot, dot));
        } else {
            painter->fillPath(shape, D::field.resolve(scheme));
            if (option->state & State_Sunken)
                painter->fillPath(shape, D::hover.resolve(scheme));
            BC::strokeInside(*painter, box, BC::Radius::full,
                             hover ? D::tint.resolve(scheme) : D::textTertiary.resolve(scheme));
        }
        painter->restore();
        return;
    }
    case PE_IndicatorHeaderArrow:
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
            const QString name = header->sortIndicator == QStyleOptionHeader::SortUp ? QStringLiteral("chevron.up")
                                                                                     : QStringLiteral("chevron.down");
            paintSymbol(painter, rect, name, D::textSecondary.resolve(scheme), 0.8 * stockTextPixels(widget));
            return;
        }
        break;
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowUp:
    case PE_IndicatorArrowLeft:
    case PE_IndicatorArrowRight: {
        const QString name = element == PE_IndicatorArrowDown ? QStringLiteral("chevron.down")
                             : element == PE_IndicatorArrowUp ? QStringLiteral("chevron.up")
                             : element == PE_IndicatorArrowLeft ? QStringLiteral("chevron.left")
                                                                : QStringLiteral("chevron.right");
        paintSymbol(painter, rect, name, labelColor(option, QPalette::ButtonText),
                    std::min(rect.width(), rect.height()) * 0.9);
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void BCStockStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    const BCColorScheme scheme = stockScheme(option, widget);
    const QRectF rect(option->rect);
    switch (element) {
    case CE_FocusFrame: {
        const auto* frame = qobject_cast<const QFocusFrame*>(widget);
        const QWidget* target = frame ? frame->widget() : nullptr;
        const double reach = BC::focusRingReach;
        // A list, a table or a scrolling control fills its pane to the edge: its ring lies
        // just inside it.
        if (qobject_cast<const QAbstractScrollArea*>(target) && !qobject_cast<const QTextEdit*>(target) &&
            !qobject_cast<const QPlainTextEdit*>(target)) {
            painter->save();
            BC::paintFocusRing(*painter, rect.adjusted(2 * reach, 2 * reach, -2 * reach, -2 * reach),
                               radiusOfRinged(target), stockScheme(option, target));
            painter->restore();
            return;
        }
        if (const auto* source = dynamic_cast<const BCShadowSource*>(target)) {
            painter->save();
            source->paintFocusRing(*painter, QRectF(rect.topLeft() + QPointF(reach, reach), QSizeF(target->size())));
            painter->restore();
            return;
        }
        painter->save();
        BC::paintFocusRing(*painter, rect.adjusted(reach, reach, -reach, -reach), radiusOfRinged(target),
                           stockScheme(option, target ? target : widget));
        painter->restore();
        return;
    }
    case CE_PushButtonBevel:
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            proxy()->drawPrimitive(PE_PanelButtonCommand, option, painter, widget);
            if (button->features & QStyleOptionButton::HasMenu) {
                const double side = chevronSide(widget);
                const QRectF at(rect.right() - kMenuTrailing - side, rect.center().y() - side / 2, side, side);
                paintSymbol(painter, QRectF(visualRect(button->direction, button->rect, at.toAlignedRect())),
                            QStringLiteral("chevron.down"), labelColor(option, QPalette::ButtonText),
                            0.8 * stockTextPixels(widget));
            }
            return;
        }
        break;
    case CE_PushButtonLabel:
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            // The default button's title stands on the tint.
            if ((button->features & QStyleOptionButton::DefaultButton) &&
                !(button->features & QStyleOptionButton::Flat) && (option->state & State_Enabled) &&
                !(option->state & State_On)) {
                QStyleOptionButton onTint = *button;
                onTint.palette.setColor(QPalette::ButtonText, D::onTint.resolve(scheme));
                QProxyStyle::drawControl(element, &onTint, painter, widget);
                return;
            }
        }
        break;
    case CE_TabBarTabShape:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            const double reach = BC::focusRingReach;
            const QRectF body = rect.adjusted(reach, reach, -reach, -reach);
            const QPainterPath shape = BC::roundedRect(body, kStockRadius);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            if (tab->state & State_Selected) {
                painter->fillPath(shape, D::control.resolve(scheme));
                BC::strokeInside(*painter, body, kStockRadius, D::separator.resolve(scheme));
            } else if ((tab->state & State_MouseOver) && (tab->state & State_Enabled)) {
                painter->fillPath(shape, D::hover.resolve(scheme));
            }
            painter->restore();
            if (tab->state & State_HasFocus)
                BC::paintFocusRing(*painter, body, kStockRadius, scheme);
            return;
        }
        break;
    case CE_HeaderSection:
    case CE_HeaderEmptyArea: {
        painter->save();
        painter->fillRect(rect, D::pane.resolve(scheme));
        const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
        if (element == CE_HeaderSection && (option->state & State_Sunken))
            painter->fillRect(rect, D::hover.resolve(scheme));
        const QColor line = D::separator.resolve(scheme);
        painter->fillRect(QRectF(rect.left(), rect.bottom(), rect.width(), 1), line);
        if (header && header->position != QStyleOptionHeader::End &&
            header->position != QStyleOptionHeader::OnlyOneSection) {
            if (header->orientation == Qt::Horizontal)
                painter->fillRect(QRectF(rect.right(), rect.top() + 4, 1, rect.height() - 8), line);
        }
        if (header && header->orientation == Qt::Vertical)
            painter->fillRect(QRectF(rect.right(), rect.top(), 1, rect.height()), line);
        painter->restore();
        return;
    }
    case CE_ComboBoxLabel:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
            combo && !combo->editable && !combo->currentText.isEmpty()) {
            QRect field = proxy()->subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget);
            if (!combo->currentIcon.isNull())
                field.setLeft(field.left() + combo->iconSize.width() + 4);
            const QFontMetrics metrics = widget ? widget->fontMetrics() : option->fontMetrics;
            QStyleOptionComboBox elided = *combo;
            elided.currentText = metrics.elidedText(combo->currentText, Qt::ElideRight, field.width() - 2);
            QProxyStyle::drawControl(element, &elided, painter, widget);
            return;
        }
        break;
    case CE_HeaderLabel:
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
            QStyleOptionHeader quiet = *header;
            quiet.palette.setColor(QPalette::ButtonText, D::textSecondary.resolve(scheme));
            // A title wider than its label's room ends in "…", where the base style cut it at
            // both ends (a title beside an icon is left to the base style).
            if (header->icon.isNull() && header->fontMetrics.horizontalAdvance(header->text) > header->rect.width())
                quiet.text = header->fontMetrics.elidedText(header->text, Qt::ElideRight, header->rect.width());
            QProxyStyle::drawControl(element, &quiet, painter, widget);
            return;
        }
        break;
    case CE_ShapedFrame:
        // A frame drawn as a line (between list rows, beside a column) is a hairline in the
        // separator colour, as the splitter handles are: Qt drew it in the text colour (plain)
        // or in bevel shades (sunken, raised).
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
            frame && (frame->frameShape == QFrame::HLine || frame->frameShape == QFrame::VLine)) {
            const QColor line = D::separator.resolve(scheme);
            const QRect r = option->rect;
            if (frame->frameShape == QFrame::HLine)
                painter->fillRect(QRect(r.left(), r.top() + (r.height() - 1) / 2, r.width(), 1), line);
            else
                painter->fillRect(QRect(r.left() + (r.width() - 1) / 2, r.top(), 1, r.height()), line);
            return;
        }
        break;
    case CE_ToolButtonLabel:
        // Qt lays an arrow beside its text out left to right alone: right to left the text is
        // mirrored over the arrow, which stays at the left pointing left. There the arrow stands
        // at the start (the right) with the text after it, and points the other way: back is
        // to the right there.
        if (const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
            tool && (tool->features & QStyleOptionToolButton::Arrow) && tool->direction == Qt::RightToLeft &&
            tool->toolButtonStyle == Qt::ToolButtonTextBesideIcon && !tool->text.isEmpty()) {
            QRect box = tool->rect;
            if (tool->state & (State_Sunken | State_On))
                box.translate(proxy()->pixelMetric(PM_ButtonShiftHorizontal, tool, widget),
                              proxy()->pixelMetric(PM_ButtonShiftVertical, tool, widget));
            // As wide as the tool button's size hint leaves it.
            const QRect arrow(box.left(), box.top(), tool->iconSize.width() + 4, box.height());
            const QRect text = box.adjusted(arrow.width(), 0, 0, 0);
            QStyleOptionToolButton shown = *tool;
            shown.rect = visualRect(Qt::RightToLeft, tool->rect, arrow);
            const PrimitiveElement pointing = tool->arrowType == Qt::LeftArrow    ? PE_IndicatorArrowRight
                                              : tool->arrowType == Qt::RightArrow ? PE_IndicatorArrowLeft
                                              : tool->arrowType == Qt::UpArrow    ? PE_IndicatorArrowUp
                                                                                  : PE_IndicatorArrowDown;
            if (tool->arrowType != Qt::NoArrow)
                proxy()->drawPrimitive(pointing, &shown, painter, widget);
            int alignment = Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignVCenter;
            if (!proxy()->styleHint(SH_UnderlineShortcut, tool, widget))
                alignment |= Qt::TextHideMnemonic;
            painter->save();
            painter->setFont(tool->font);
            const QFontMetrics metrics(tool->font);
            const QString elided = metrics.horizontalAdvance(tool->text) > text.width()
                                       ? metrics.elidedText(tool->text, Qt::ElideMiddle, text.width())
                                       : tool->text;
            proxy()->drawItemText(painter, visualRect(Qt::RightToLeft, tool->rect, text), alignment,
                                  tool->palette, tool->state & State_Enabled, elided, QPalette::ButtonText);
            painter->restore();
            return;
        }
        break;
    case CE_Splitter: {
        // A hairline in the separator colour down the middle of the handle.
        const bool across = option->state & State_Horizontal;
        painter->save();
        const QColor line = D::separator.resolve(scheme);
        if (across)
            painter->fillRect(QRectF(std::floor(rect.center().x()), rect.top(), 1, rect.height()), line);
        else
            painter->fillRect(QRectF(rect.left(), std::floor(rect.center().y()), rect.width(), 1), line);
        painter->restore();
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void BCStockStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                      const QWidget* widget) const {
    const BCColorScheme scheme = stockScheme(option, widget);
    const QRectF rect(option->rect);
    switch (control) {
    case CC_ToolButton:
        if (const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
            tool && isMenuIndicatorButton(tool)) {
            // One indicator, after the title and centred on its line.
            const bool autoRaise = tool->state & State_AutoRaise;
            if (!autoRaise || (tool->state & (State_MouseOver | State_Sunken | State_On)))
                proxy()->drawPrimitive(PE_PanelButtonTool, tool, painter, widget);
            QStyleOptionToolButton label = *tool;
            label.features &= ~QStyleOptionToolButton::HasMenu;
            label.rect = visualRect(tool->direction, tool->rect,
                                    tool->rect.adjusted(0, 0, -menuIndicatorRoom(widget), 0));
            proxy()->drawControl(CE_ToolButtonLabel, &label, painter, widget);
            const double side = chevronSide(widget);
            const QRectF at(rect.right() + 1 - kMenuTrailing - side, rect.center().y() - side / 2, side, side);
            paintSymbol(painter, QRectF(visualRect(tool->direction, tool->rect, at.toAlignedRect())),
                        menuIndicatorSymbol(widget), labelColor(option, QPalette::ButtonText),
                        0.8 * stockTextPixels(widget));
            return;
        }
        break;
    case CC_ComboBox:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            QStyle::State state = combo->state & ~State_On;
            if (combo->editable)
                paintFieldBody(painter, rect, state, scheme);
            else if (qobject_cast<const BCComboBox*>(widget) && combo->frame)
                paintPickerBody(painter, rect, combo->state, scheme);
            else if (combo->frame)
                paintButtonBody(painter, rect, state, scheme, false, false);
            else
                paintButtonBody(painter, rect, state, scheme, true, false);
            if (combo->subControls & SC_ComboBoxArrow) {
                const QRectF arrow(proxy()->subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget));
                paintSymbol(painter, arrow, QStringLiteral("chevron.up.chevron.down"),
                            (combo->state & State_Enabled) ? D::textSecondary.resolve(scheme)
                                                           : D::textTertiary.resolve(scheme),
                            0.8 * stockTextPixels(widget));
            }
            return;
        }
        break;
    case CC_SpinBox:
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option)) {
            if (spin->frame)
                paintFieldBody(painter, rect, spin->state, scheme);
            if (spin->buttonSymbols == QAbstractSpinBox::NoButtons)
                return;
            const bool plusMinus = spin->buttonSymbols == QAbstractSpinBox::PlusMinus;
            const auto button = [&](SubControl sub, bool stepEnabled, const QString& chevron, const QString& sign) {
                const QRectF r(proxy()->subControlRect(CC_SpinBox, spin, sub, widget));
                const bool on = stepEnabled && (spin->state & State_Enabled);
                if (on && (spin->activeSubControls & sub) && (spin->state & (State_MouseOver | State_Sunken))) {
                    painter->save();
                    painter->setRenderHint(QPainter::Antialiasing);
                    painter->fillPath(BC::roundedRect(r, BC::Radius::badge), D::hover.resolve(scheme));
                    painter->restore();
                }
                paintSymbol(painter, r, plusMinus ? sign : chevron,
                            on ? D::textSecondary.resolve(scheme) : D::textTertiary.resolve(scheme),
                            0.7 * stockTextPixels(widget));
            };
            button(SC_SpinBoxUp, spin->stepEnabled & QAbstractSpinBox::StepUpEnabled, QStringLiteral("chevron.up"),
                   QStringLiteral("plus"));
            button(SC_SpinBoxDown, spin->stepEnabled & QAbstractSpinBox::StepDownEnabled,
                   QStringLiteral("chevron.down"), QStringLiteral("minus"));
            return;
        }
        break;
    case CC_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            if (bar->maximum == bar->minimum)
                return;
            const QRectF slider(proxy()->subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget));
            const bool across = bar->orientation == Qt::Horizontal;
            const QRectF thumb = across ? slider.adjusted(2, 3, -2, -3) : slider.adjusted(3, 2, -3, -2);
            const bool active = (bar->state & State_MouseOver) ||
                                ((bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_Sunken));
            painter->save();
            // Everything a bar draws lies in it: every bar of the program draws clipped there. A
            // painter that clips only to its widget has the raster engine hand long solid runs (a
            // tall groove's) to its thread pool and wait for it on every paint of a scrolling view.
            painter->setClipRect(bar->rect, Qt::IntersectClip);
            painter->setRenderHint(QPainter::Antialiasing);
            painter->fillPath(BC::roundedRect(thumb, BC::Radius::full),
                              active ? withAlpha(D::textSecondary.resolve(scheme), 0.8)
                                     : withAlpha(D::textTertiary.resolve(scheme), 0.6));
            painter->restore();
            return;
        }
        break;
    case CC_Slider:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            if (slider->subControls & SC_SliderTickmarks) {
                QStyleOptionSlider ticks = *slider;
                ticks.subControls = SC_SliderTickmarks;
                QProxyStyle::drawComplexControl(control, &ticks, painter, widget);
            }
            const QRectF groove(proxy()->subControlRect(CC_Slider, slider, SC_SliderGroove, widget));
            const QRectF handle(proxy()->subControlRect(CC_Slider, slider, SC_SliderHandle, widget));
            const bool across = slider->orientation == Qt::Horizontal;
            const bool enabled = slider->state & State_Enabled;
            const QRectF track = across ? QRectF(groove.left(), groove.center().y() - 2, groove.width(), 4)
                                        : QRectF(groove.center().x() - 2, groove.top(), 4, groove.height());
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            if (!enabled)
                painter->setOpacity(0.5);
            painter->fillPath(BC::roundedRect(track, BC::Radius::full), D::control.resolve(scheme));
            const bool fromEnd = across ? slider->upsideDown : !slider->upsideDown;
            QRectF filled = track;
            if (across)
                fromEnd ? filled.setLeft(handle.center().x()) : filled.setRight(handle.center().x());
            else
                fromEnd ? filled.setBottom(handle.center().y()) : filled.setTop(handle.center().y());
            painter->fillPath(BC::roundedRect(filled, BC::Radius::full), D::tint.resolve(scheme));
            const double knob = std::min(handle.width(), handle.height()) - 2;
            const QRectF body(handle.center().x() - knob / 2, handle.center().y() - knob / 2, knob, knob);
            painter->setPen(QPen(D::separator.resolve(scheme), 1));
            painter->setBrush(D::onTint.resolve(scheme));
            painter->drawEllipse(body);
            if ((slider->activeSubControls & SC_SliderHandle) && (slider->state & (State_MouseOver | State_Sunken)))
                painter->fillPath(BC::roundedRect(body, BC::Radius::full), BC::hex(0x000000, 0.06));
            painter->restore();
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

bool BCStockStyle::comboTextFits(const QComboBox* combo) {
    if (combo->isEditable() || combo->currentText().isEmpty())
        return true;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.frame = combo->hasFrame();
    option.currentText = combo->currentText();
    option.currentIcon = combo->itemIcon(combo->currentIndex());
    option.iconSize = combo->iconSize();
    option.subControls = SC_All;
    QRect field = combo->style()->subControlRect(CC_ComboBox, &option, SC_ComboBoxEditField, combo);
    if (!option.currentIcon.isNull())
        field.setLeft(field.left() + option.iconSize.width() + 4);
    return comboTextAdvance(combo, option.currentText) <= field.width() - 2;
}

QRect BCStockStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                   const QWidget* widget) const {
    switch (control) {
    case CC_ComboBox:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            const QRect r = combo->rect;
            const int side = int(chevronSide(widget));
            const int arrowArea = side + 2 * kMenuTrailing;
            QRect out;
            switch (sub) {
            case SC_ComboBoxFrame: out = r; break;
            case SC_ComboBoxArrow:
                out = QRect(r.right() + 1 - kMenuTrailing - side, r.top(), side, r.height());
                break;
            case SC_ComboBoxEditField: out = r.adjusted(kFieldPad, 2, -arrowArea, -2); break;
            default: return QProxyStyle::subControlRect(control, option, sub, widget);
            }
            return visualRect(combo->direction, r, out);
        }
        break;
    case CC_SpinBox:
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option)) {
            const QRect r = spin->rect;
            const bool buttons = spin->buttonSymbols != QAbstractSpinBox::NoButtons;
            const int w = buttons ? spinButtonWidth(widget) : 0;
            const int half = (r.height() - 4) / 2;
            QRect out;
            switch (sub) {
            case SC_SpinBoxFrame: out = r; break;
            case SC_SpinBoxUp:
                if (!buttons)
                    return {};
                out = QRect(r.right() - 2 - w + 1, r.top() + 2, w, half);
                break;
            case SC_SpinBoxDown:
                if (!buttons)
                    return {};
                out = QRect(r.right() - 2 - w + 1, r.top() + 2 + half, w, r.height() - 4 - half);
                break;
            case SC_SpinBoxEditField:
                out = r.adjusted(spin->frame ? kFieldPad - 2 : 0, 2, -(buttons ? w + 4 : kFieldPad - 2), -2);
                break;
            default: return QProxyStyle::subControlRect(control, option, sub, widget);
            }
            return visualRect(spin->direction, r, out);
        }
        break;
    case CC_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            // No step buttons: the groove is the whole bar and the thumb moves along it.
            const QRect r = bar->rect;
            const bool across = bar->orientation == Qt::Horizontal;
            const int length = across ? r.width() : r.height();
            const qint64 range = qint64(bar->maximum) - bar->minimum;
            int thumb = length;
            if (range > 0) {
                const qint64 proportional = qint64(bar->pageStep) * length / (range + bar->pageStep);
                thumb = int(std::clamp<qint64>(proportional, proxy()->pixelMetric(PM_ScrollBarSliderMin, bar, widget),
                                               length));
            }
            const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                      length - thumb, bar->upsideDown);
            const auto span = [&](int from, int to) {
                return across ? QRect(r.left() + from, r.top(), std::max(0, to - from), r.height())
                              : QRect(r.left(), r.top() + from, r.width(), std::max(0, to - from));
            };
            QRect out;
            switch (sub) {
            case SC_ScrollBarGroove: out = r; break;
            case SC_ScrollBarSlider: out = span(start, start + thumb); break;
            case SC_ScrollBarSubPage: out = span(0, start); break;
            case SC_ScrollBarAddPage: out = span(start + thumb, length); break;
            default: return {};
            }
            return visualRect(bar->direction, r, out);
        }
        break;
    default:
        break;
    }
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

QSize BCStockStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                                     const QWidget* widget) const {
    QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
    switch (type) {
    case CT_PushButton:
        // Room above and below the title, as the designed buttons have.
        size.setHeight(std::max(size.height(), contents.height() + 12));
        break;
    case CT_ToolButton:
        if (const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
            tool && isMenuIndicatorButton(tool)) {
            size.rwidth() += menuIndicatorRoom(widget);
            // The chevron grows with the text: the button is as tall as it needs.
            size.setHeight(std::max(size.height(), int(chevronSide(widget)) + 6));
        }
        size.setHeight(std::max(size.height(), contents.height() + 10));
        break;
    case CT_ComboBox:
        if (qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            const int arrowArea = int(chevronSide(widget)) + 2 * kMenuTrailing;
            // A combo box sized to its choices measures their ink, a few pixels short of what
            // drawing them takes at a large text: its widest choice was elided by a letter.
            int text = contents.width();
            if (const auto* box = qobject_cast<const QComboBox*>(widget);
                box && box->sizeAdjustPolicy() != QComboBox::AdjustToMinimumContentsLengthWithIcon) {
                for (int i = 0; i < box->count() && i < 200; ++i)
                    text = std::max(text, comboTextAdvance(box, box->itemText(i)) +
                                              (box->itemIcon(i).isNull() ? 0 : box->iconSize().width() + 4));
            }
            size.setWidth(std::max(size.width(), text + kFieldPad + arrowArea + 4));
            size.setHeight(std::max(size.height(), contents.height() + 12));
        }
        break;
    case CT_SpinBox:
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option)) {
            const int buttons = spin->buttonSymbols != QAbstractSpinBox::NoButtons ? spinButtonWidth(widget) + 4
                                                                                    : kFieldPad - 2;
            size.setWidth(std::max(size.width(), contents.width() + kFieldPad - 2 + buttons + 2));
            size.setHeight(std::max(size.height(), contents.height() + 8));
        }
        break;
    case CT_MenuItem:
        // Fusion draws a menu row's check column as wide as four fifths of the row's height,
        // but measures the row with a column of a fixed width: from a large text on, the text
        // is pushed right by the difference and elided in its middle ("Check f…pdates…"). A
        // menu is never elided: the row asks for the column it is drawn with.
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            item && item->menuItemType != QStyleOptionMenuItem::Separator) {
            // The fixed column is 21 px at 96 dpi, more on a denser screen: taken at its least,
            // the row may get a few pixels more than it needs, never fewer.
            const int measured = std::max(item->maxIconWidth, 21);
            const int drawn = std::max(int(std::ceil(size.height() * 0.79)), measured);
            size.rwidth() += drawn - measured;
        }
        break;
    case CT_TabBarTab:
        // Room for the ring round the focused tab, inside the tab itself.
        size += QSize(2 * BC::focusRingReach, 2 * BC::focusRingReach);
        break;
    default:
        break;
    }
    return size;
}

int BCStockStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_FocusFrameHMargin:
    case PM_FocusFrameVMargin: return BC::focusRingReach;
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight: return int(BCCheckMark::side());
    case PM_MenuButtonIndicator: return int(chevronSide(widget)) + kMenuGap; // the chevron grows with the text
    // Icons grow with the text beside them.
    case PM_ButtonIconSize:
    case PM_SmallIconSize:
    case PM_ListViewIconSize:
    case PM_TabBarIconSize:
    case PM_ToolBarIconSize:
    case PM_IconViewIconSize:
    case PM_LargeIconSize: return int(std::lround(BC::scaled(QProxyStyle::pixelMetric(metric, option, widget))));
    case PM_ScrollBarExtent: return 12;
    case PM_ScrollBarSliderMin: return 28;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int BCStockStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const {
    switch (hint) {
    // A menu taller than the screen (the largest text) scrolls in one column, as wide as its
    // longest item, rather than laying its items out in columns side by side past the screen.
    case SH_Menu_Scrollable: return 1;
    // Above the control, on the nearest window or scrolling viewport: no container between
    // cuts the ring, and its mask (the band outside the control) keeps the control uncovered.
    case SH_FocusFrame_AboveWidget: return 1;
    case SH_FocusFrame_Mask:
        // A designed control may ring its body inside its own rectangle: its frame keeps all
        // it covers (it paints nothing but the ring).
        if (const auto* frame = qobject_cast<const QFocusFrame*>(widget);
            frame && dynamic_cast<const BCShadowSource*>(frame->widget())) {
            if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData))
                mask->region = QRegion(frame->rect());
            return 1;
        }
        // A list's ring lies inside its edge: the frame keeps that band too.
        if (const auto* frame = qobject_cast<const QFocusFrame*>(widget);
            frame && qobject_cast<const QAbstractScrollArea*>(frame->widget()) &&
            !qobject_cast<const QTextEdit*>(frame->widget()) && !qobject_cast<const QPlainTextEdit*>(frame->widget())) {
            if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData)) {
                const int band = 2 * BC::focusRingReach;
                mask->region = QRegion(frame->rect()) - QRegion(frame->rect().adjusted(band, band, -band, -band));
            }
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    default: return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QIcon BCStockStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const {
    if (option)
        return QProxyStyle::standardIcon(which, option, widget);
    return QIcon(new BCDeferredStandardIconEngine(QPointer<const QProxyStyle>(this), which,
                                                  QPointer<const QWidget>(widget)));
}
