#include "design/BCSheet.h"
#include "design/BCKeyboardBack.h"

#include "design/BCAccessible.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCFrameWatch.h"
#include "design/BCWindowEdge.h"
#include "design/BCRefusal.h"
#include "design/BCTextLabel.h"
#include "design/BCUnsavedText.h"
#include "design/BCWindowHeight.h"
#include "design/BCWindowKeys.h"

#include <QApplication>
#include <algorithm>
#include <QBoxLayout>
#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTextEdit>
#include <QScrollBar>
#include <QShowEvent>

namespace {
// The sheet's content, scrolling once the sheet would be taller than its screen. It asks the
// height its content needs at its width (so the sheet is as tall as its content where the
// screen has room), but sets no least height: the sheet's height follows the content up to the
// screen's height, past which the content scrolls. It asks the content's least width, and the
// scroll bar's beside it while it scrolls, never more than the screen has.
class BCSheetScroll final : public QScrollArea {
public:
    explicit BCSheetScroll(QWidget* parent) : QScrollArea(parent) {
        setObjectName(QStringLiteral("bcSheet-scroll"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        // Tab goes to the content's controls (scrolled into view), never to the area.
        setFocusPolicy(Qt::NoFocus);
        viewport()->setAutoFillBackground(false);
        // A control that takes the focus shows whole, also one reached from the bar above.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now && widget() && widget()->isAncestorOf(now))
                ensureWidgetVisible(now);
        });
    }

    // The content's sizes change as it fills in (a list that loads, a text that wraps): the
    // sheet measures it again.
    void hold(QWidget* content) {
        setWidget(content);
        content->installEventFilter(this);
        updateGeometry();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return contentHeight(width - barBeside()); }
    QSize sizeHint() const override {
        const QWidget* content = widget();
        if (!content)
            return QSize(0, 0);
        const QSize hint = wanted(content).expandedTo(least());
        return QSize(std::min(hint.width() + barBeside(), roomAcross()), contentHeight(hint.width()));
    }
    QSize minimumSizeHint() const override {
        return QSize(std::min(least().width() + barBeside(), roomAcross()), 0);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        // Whether the content scrolls decides whether the bar takes room beside it.
        const bool scrolls = widget() && contentHeight(width()) > height();
        if (scrolls != m_scrolls) {
            m_scrolls = scrolls;
            updateGeometry();
        }
    }

private:
    // What the content asks. Content that scrolls inside itself (a form in its own area) asks
    // what its form does, with the bar beside it: an area's own hint is the size it has now,
    // which would keep the sheet at its width as the text grows.
    static QSize wanted(const QWidget* content) {
        const auto* area = qobject_cast<const QScrollArea*>(content);
        if (!area || !area->widget() || !area->widgetResizable())
            return content->sizeHint();
        const QSize inner = area->widget()->sizeHint().expandedTo(area->widget()->minimumSizeHint());
        const int frame = 2 * area->frameWidth();
        const int bar = area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : area->verticalScrollBar()->sizeHint().width();
        return QSize(inner.width() + frame + bar, inner.height() + frame);
    }
    QSize least() const {
        const QWidget* content = widget();
        if (!content)
            return QSize(0, 0);
        QSize size = content->minimumSizeHint().expandedTo(QSize(0, 0));
        if (content->minimumWidth() > 0)
            size.setWidth(content->minimumWidth());
        if (content->minimumHeight() > 0)
            size.setHeight(content->minimumHeight());
        return size;
    }
    int contentHeight(int width) const {
        const QWidget* content = widget();
        if (!content)
            return 0;
        const int wrapped = content->hasHeightForWidth() ? content->heightForWidth(std::max(width, least().width())) : 0;
        return std::max(least().height(), wrapped);
    }
    int barBeside() const { return m_scrolls ? verticalScrollBar()->sizeHint().width() : 0; }
    // The widest the area may ask: the screen's width without the sheet's margins.
    int roomAcross() const {
        const QWidget* sheet = window();
        QScreen* screen = sheet ? sheet->screen() : nullptr;
        if (!screen || !sheet->layout())
            return QWIDGETSIZE_MAX;
        const QMargins margins = sheet->layout()->contentsMargins();
        return std::max(1, screen->availableGeometry().width() - margins.left() - margins.right());
    }

    bool m_scrolls = false;
};
} // namespace

BCSheet::BCSheet(const QString& title, QWidget* parent)
    : QDialog(parent), m_title(new BCTextLabel(title, [] { return BC::Typography::headline(); },
                                               BC::Desktop::Colors::text)),
      m_cancel(new BCButton(QStringLiteral("Cancel"), QString(), BCButtonStyle::Variant::ghost,
                            BCButtonStyle::Size::small)) {
    setWindowTitle(title);
    setModal(true);
    connect(this, &QDialog::finished, this, [this] { m_focusReturn.restore(); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(int(BC::Space::s4), int(BC::Space::s3), int(BC::Space::s4), int(BC::Space::s4));
    outer->setSpacing(int(BC::Space::s3));
    auto* bar = new QHBoxLayout;
    bar->setSpacing(int(BC::Space::s3));
    bar->addWidget(m_cancel);
    m_title->setAlignment(Qt::AlignCenter);
    BCAccessible::setHeading(m_title);
    bar->addWidget(m_title, 1);
    outer->addLayout(bar);
    m_body = new QVBoxLayout;
    m_scroll = new BCSheetScroll(this);
    m_body->addWidget(m_scroll);
    outer->addLayout(m_body, 1);
    connect(m_cancel, &BCButton::activated, this, &BCSheet::reject);
    // Typing needs the keyboard: a field the sheet had not seen yet (content that appeared after
    // it showed) is watched once it takes the keyboard.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_content && m_content->isAncestorOf(now))
            noteTextField(now);
    });
    // A form greyed while it sends gets the keyboard back once it is enabled again.
    m_keyboardBack = BCKeyboardBack::follow(this);
    // Texts that wrap (a message after a send, a larger text size) make the sheet taller
    // rather than push its fields under one another.
    BCWindowHeight::follow(this);
    // A manager frames the sheet after it shows: its width then leaves the frame room.
    BCFrameWatch::follow(this, [this] { growAcross(); });
    // Without a manager's border it would melt into the page under it.
    BCWindowEdge::follow(this);
}

// The content goes after this body: the focus moving off it reaches nothing of the sheet's.
BCSheet::~BCSheet() { disconnect(m_focusWatch); }

void BCSheet::setTitle(const QString& title) {
    setWindowTitle(title);
    m_title->setText(title);
}

void BCSheet::setContent(QWidget* content, Scrolling scrolling) {
    if (m_content) {
        if (m_scroll->widget() == m_content)
            m_scroll->takeWidget();
        else
            m_body->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    m_scroll->setVisible(scrolling == Scrolling::inSheet);
    if (content && scrolling == Scrolling::inContent) {
        m_body->addWidget(content, 1);
    } else if (content) {
        // The area would paint the content's background; it keeps its own.
        const bool fills = content->autoFillBackground();
        static_cast<BCSheetScroll*>(m_scroll)->hold(content);
        content->setAutoFillBackground(fills);
    }
}

BCButton* BCSheet::setConfirm(const QString& title, std::function<void()> onConfirm) {
    if (!m_confirm) {
        m_confirm = new BCButton(title, QString(), BCButtonStyle::Variant::primary, BCButtonStyle::Size::small);
        static_cast<QHBoxLayout*>(layout()->itemAt(0)->layout())->addWidget(m_confirm);
        if (!m_defaultChosen)
            m_default = m_confirm;
    } else {
        m_confirm->setTitle(title);
    }
    m_confirm->setAction(std::move(onConfirm));
    return m_confirm;
}

void BCSheet::setDefaultButton(BCButton* button) {
    m_default = button;
    m_defaultChosen = true;
}

BCButton* BCSheet::defaultButton() const { return m_default; }

void BCSheet::setConfirmEnabled(bool enabled) {
    if (m_confirm)
        m_confirm->setEnabled(enabled);
}

void BCSheet::setConfirmRefusal(const std::optional<QString>& reason, bool busy) {
    BCRefusal::apply(m_confirm, reason, busy);
}

void BCSheet::setConfirmPending(bool pending) {
    if (m_confirm)
        m_confirm->setPending(pending);
}

bool BCSheet::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::Show:
    case QEvent::FontChange:
        growAcross();
        break;
    default:
        break;
    }
    return handled;
}

void BCSheet::growAcross() {
    QScreen* screen = this->screen();
    if (!screen || !layout() || m_growing)
        return;
    // The frame a window manager puts round it takes room on the screen too.
    const int frame = isVisible() ? std::max(0, frameGeometry().width() - width()) : 0;
    int room = std::max(1, screen->availableGeometry().width() - frame);
    // Over a window of its own (the Settings window, or a sheet it opened) it stays within that
    // window: it sits on it and is read with it, so it grows no wider than it is.
    if (const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr; owner && owner->isVisible())
        room = std::min(room, std::max(1, owner->width() - frame));
    const int wanted = std::min(layout()->sizeHint().width(), room);
    // Grown before the manager framed it, it gives the frame its room.
    const int across = width() > room ? room : wanted;
    if (across != width() && !(across < width() && width() <= room)) {
        m_growing = true;
        if (minimumWidth() > across)
            setMinimumWidth(across);
        resize(across, height());
        m_growing = false;
    }
    // While it shows it stays on its screen, frame and all: the frame the manager draws is
    // as wide as the sheet now plus its borders, which the frame geometry may not show yet.
    if (isVisible()) {
        const QRect area = screen->availableGeometry();
        const QRect outer = frameGeometry();
        const int outerWidth = width() + frame;
        const int left = std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - outerWidth));
        if (left != outer.left())
            move(left, outer.top());
    }
}

void BCSheet::showEvent(QShowEvent* event) {
    // The control that opened the sheet gets the keyboard back when it goes.
    // One opened through a presentation is given back by it, with the screen's stand-in.
    if (!event->spontaneous() && parentWidget() && parentWidget()->window() != this &&
        !property("bcPresentationReturnsFocus").toBool())
        m_focusReturn.remember(parentWidget()->window());
    QDialog::showEvent(event);
    if (!event->spontaneous() && m_content) {
        for (QWidget* w : m_content->findChildren<QWidget*>())
            noteTextField(w);
    }
    if (!event->spontaneous())
        focusFirstField();
}

namespace {
// A field a person types text into: a line or text edit, not the line of a choice or a number.
std::optional<QString> bcSheetTypedText(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    if (parent && (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent)))
        return std::nullopt;
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        return line->isReadOnly() ? std::nullopt : std::optional<QString>(line->text());
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return plain->isReadOnly() ? std::nullopt : std::optional<QString>(plain->toPlainText());
    if (const auto* rich = qobject_cast<const QTextEdit*>(w))
        return rich->isReadOnly() ? std::nullopt : std::optional<QString>(rich->toPlainText());
    return std::nullopt;
}
} // namespace

void BCSheet::noteTextField(QWidget* field) {
    // What the sheet itself puts in a field (a draft shown, a render a turn after showing) is
    // nobody's typing: the text counts from the person's first key.
    if (bcSheetTypedText(field) && !field->property("bc.sheetWatched").toBool()) {
        field->setProperty("bc.sheetWatched", true);
        field->installEventFilter(this);
    }
}

void BCSheet::returnKeyboardTo(QWidget* field) {
    m_keyboardBack->returnTo(field);
}

bool BCSheet::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::InputMethod) {
        auto* field = qobject_cast<QWidget*>(watched);
        const bool seen = std::any_of(m_typedFrom.begin(), m_typedFrom.end(),
                                      [field](const TypedFrom& typed) { return typed.field == field; });
        if (field && !seen)
            if (const auto text = bcSheetTypedText(field))
                m_typedFrom.append({field, *text});
    }
    return QDialog::eventFilter(watched, event);
}

bool BCSheet::hasUnsavedInput() const {
    for (const TypedFrom& seen : m_typedFrom) {
        if (!seen.field)
            continue;
        const auto text = bcSheetTypedText(seen.field);
        if (text && *text != seen.text)
            return true;
    }
    return false;
}

void BCSheet::closeWithoutAsking() {
    if (m_discard)
        m_discard->close();
    // Past any question of the sheet's own (a subclass's reject()).
    m_discarding = true;
    m_refuseDismiss = false;
    QDialog::reject();
    m_discarding = false;
}

QList<BCSheet*> BCSheet::sheetsWithChanges() {
    QList<BCSheet*> out;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* sheet = qobject_cast<BCSheet*>(top);
        if (sheet && sheet->isVisible() && sheet->hasUnsavedInput())
            out.append(sheet);
    }
    return out;
}

void BCSheet::askBeforeLosingChanges(QWidget* parent, std::function<void()> proceed) {
    // What goes with every window: the typed text of the pages too.
    BCUnsavedText::askBeforeLeaving(parent, nullptr, std::move(proceed));
}

void BCSheet::focusFirstField() {
    // The bar's Cancel comes first in the focus chain; a sheet opens on its first field instead.
    if (m_content) {
        const auto focusable = [this](QWidget* w) {
            return m_content->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
                   w->isVisibleTo(this) && !w->focusProxy() && !qobject_cast<QScrollArea*>(w);
        };
        // A text or choice field first; a sheet of buttons only starts on its first control.
        for (const bool fieldsOnly : {true, false}) {
            for (QWidget* w = m_content->nextInFocusChain(); w && w != m_content; w = w->nextInFocusChain()) {
                if (focusable(w) && (!fieldsOnly || BCWindowKeys::isField(w))) {
                    w->setFocus(Qt::OtherFocusReason);
                    return;
                }
            }
        }
    }
    if (m_confirm && m_confirm->isEnabled())
        m_confirm->setFocus(Qt::OtherFocusReason);
}

void BCSheet::reject() {
    if (m_refuseDismiss)
        return;
    if (!m_discarding && hasUnsavedInput()) {
        if (m_discard)
            return;
        QPointer<BCSheet> self(this);
        QMessageBox* box = BCAlert::make(
            this, m_discardTitle.isEmpty() ? QStringLiteral("Discard your changes?") : m_discardTitle, QString(),
            {{QStringLiteral("Keep editing"), BCAlert::Role::cancel, {}},
             {QStringLiteral("Discard"), BCAlert::Role::destructive, [self] {
                  if (self)
                      self->closeWithoutAsking();
              }}});
        box->setObjectName(QStringLiteral("bcSheet-discard"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        m_discard = box;
        box->open();
        return;
    }
    QDialog::reject();
}

void BCSheet::keyPressEvent(QKeyEvent* event) {
    // A field lets Return pass (a multi-line one keeps it for its new line, and lets Ctrl+Return
    // pass), a focused button takes it itself: what arrives here presses the default button, as
    // in any dialog; Ctrl+Return does from anywhere in the sheet.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ControlModifier);
    BCButton* button = m_default;
    if (enter && button && modifiers == Qt::NoModifier) {
        event->accept();
        if (!event->isAutoRepeat() && button->isEnabled() && button->isVisibleTo(this) &&
            !button->isPending())
            button->click(); // may close and delete this sheet
        return;
    }
    QDialog::keyPressEvent(event);
}

void BCSheet::closeEvent(QCloseEvent* event) {
    if (m_refuseDismiss) {
        event->ignore();
        return;
    }
    // Goes through reject(), which asks when there are changes and leaves the sheet open.
    QDialog::closeEvent(event);
}
