#include "design/BCAlert.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSpacerItem>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace {
// An alert is never narrower than this, and leaves this much beside its title for the
// title bar's buttons.
constexpr int kAlertMinimumWidth = 360;
constexpr int kAlertTitleRoom = 160;

// An alert takes the keyboard focus once it shows (whatever moved the focus behind it on the
// way, such as the Tab that committed a field) and gives it back when it closes.
class BCAlertFocusKeeper : public QObject {
public:
    BCAlertFocusKeeper(QMessageBox* box, QWidget* before)
        : QObject(box), m_watched(box), m_box(box), m_before(before) {
        box->installEventFilter(this);
        QObject::connect(box, &QDialog::finished, this, [this] { giveBack(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Compared as the object it is: events still come while the box is being destroyed,
        // when it is no longer a QMessageBox.
        if (watched == m_watched && event->type() == QEvent::Show)
            QMetaObject::invokeMethod(this, [this] { take(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void take() {
        if (!m_box || !m_box->isVisible())
            return;
        m_box->activateWindow();
        m_box->raise();
        QWidget* first = m_box->defaultButton();
        if (!first && !m_box->buttons().isEmpty())
            first = m_box->buttons().first();
        if (first)
            first->setFocus(Qt::ActiveWindowFocusReason);
    }
    void giveBack() {
        QPointer<QWidget> before = m_before;
        // After the box is gone, so the window behind it is active again.
        QMetaObject::invokeMethod(
            qApp,
            [before] {
                if (!before || !before->isVisible() || !before->isEnabled())
                    return;
                // A sheet the alert's button opened keeps the focus.
                if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != before->window())
                    return;
                before->window()->activateWindow();
                before->setFocus(Qt::ActiveWindowFocusReason);
            },
            Qt::QueuedConnection);
    }

    const QObject* m_watched;
    QPointer<QMessageBox> m_box;
    QPointer<QWidget> m_before;
};
// A destructive answer is no Tab stop, so the ring never rests where Return would not press:
// the keys reach it by Alt and the letter it shows underlined. Its text stays the answer as
// written (callers and tests find it by its title); only the painting marks the letter.
class BCAlertDestructiveButton : public QPushButton {
public:
    explicit BCAlertDestructiveButton(const QString& title) : QPushButton(title) {
        setAutoDefault(false);
        setFocusPolicy(Qt::NoFocus);
    }
    // Takes the first letter of its title in no use by the box's other buttons; false when
    // every letter is.
    bool takeMnemonic(QSet<QChar>& taken) {
        const QString title = text();
        for (qsizetype i = 0; i < title.size(); ++i) {
            const QChar letter = title.at(i).toLower();
            if (!title.at(i).isLetter() || taken.contains(letter))
                continue;
            taken.insert(letter);
            m_mnemonic = i;
            setShortcut(QKeySequence::mnemonic(u'&' + QString(title.at(i))));
            return true;
        }
        return false;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString title = text();
        if (m_mnemonic >= 0 && m_mnemonic < title.size()) {
            QString marked = title.left(m_mnemonic);
            marked.replace(u'&', QStringLiteral("&&"));
            marked += u'&' + QString(title.mid(m_mnemonic)).replace(u'&', QStringLiteral("&&"));
            option.text = marked;
        }
        painter.drawControl(QStyle::CE_PushButton, option);
    }

private:
    qsizetype m_mnemonic = -1;
};

// The letter a button answers to by Alt: its marked one, else the first of its title (the
// letter a person would try for it).
QChar bcAlertLetterOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text.at(i) == u'&') {
            if (text.at(i + 1) != u'&')
                return text.at(i + 1).toLower();
            ++i;
        }
    for (const QChar c : text)
        if (c.isLetter())
            return c.toLower();
    return {};
}
} // namespace

QMessageBox* BCAlert::make(QWidget* parent, const QString& title, const QString& message,
                           const QList<Button>& buttons) {
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(title);
    box->setText(title);
    box->setTextFormat(Qt::PlainText);
    if (!message.isEmpty()) {
        box->setInformativeText(message);
        // Messages carry names as typed: never read as markup.
        if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            informative->setTextFormat(Qt::PlainText);
    }
    box->setIcon(QMessageBox::NoIcon);
    QPushButton* confirm = nullptr;
    QPushButton* cancel = nullptr;
    QList<BCAlertDestructiveButton*> destructive;
    for (const Button& b : buttons) {
        QPushButton* pb = nullptr;
        if (b.role == Role::destructive) {
            // Return never destroys: a destructive button is pressed by a click or its Alt key.
            auto* destroy = new BCAlertDestructiveButton(b.title);
            box->addButton(destroy, QMessageBox::DestructiveRole);
            destructive.append(destroy);
            pb = destroy;
        } else {
            pb = box->addButton(b.title, b.role == Role::cancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        }
        if (b.role == Role::cancel) {
            box->setEscapeButton(pb);
            cancel = cancel ? cancel : pb;
        } else if (b.role == Role::confirm) {
            confirm = confirm ? confirm : pb;
        }
        if (b.action)
            QObject::connect(pb, &QPushButton::clicked, box, b.action);
    }
    // A question with a destructive answer always has a Cancel: Escape and the window's close
    // choose it, never the destructive answer (Qt takes a lone button as the Escape button).
    const bool destroys = std::any_of(buttons.begin(), buttons.end(), [](const Button& b) { return b.role == Role::destructive; });
    if (destroys && !cancel) {
        cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        box->setEscapeButton(cancel);
    }
    // Each destructive answer's Alt letter is one no other button of the box claims, so Alt+C
    // never cancels a training where a person meant Cancel.
    QSet<QChar> taken;
    for (QAbstractButton* other : box->buttons())
        if (!destructive.contains(other))
            taken.insert(bcAlertLetterOf(other->text()));
    for (BCAlertDestructiveButton* destroy : std::as_const(destructive))
        if (!destroy->takeMnemonic(taken))
            destroy->setFocusPolicy(Qt::TabFocus); // no letter left: the keys still reach it by Tab
    // Wide enough for its title in the window's title bar as well as in the box (a message box
    // sizes itself to its text and ignores a minimum width, but not a spacer in its grid).
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        QFont titleFont = box->font();
        titleFont.setBold(true);
        titleFont.setPixelSize(std::max(QFontInfo(titleFont).pixelSize(), QFontInfo(QApplication::font("QMdiSubWindowTitleBar")).pixelSize()) + 2);
        int wide = std::max(kAlertMinimumWidth, QFontMetrics(titleFont).horizontalAdvance(title) + kAlertTitleRoom);
        if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
            wide = std::min(wide, screen->availableGeometry().width() - 80);
        grid->addItem(new QSpacerItem(wide, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    // The default (and first focus) is the confirming button, else Cancel; never a destructive one.
    if (QPushButton* preferred = confirm ? confirm : cancel)
        box->setDefaultButton(preferred);
    QWidget* before = QApplication::focusWidget();
    if (!before || (parent && parent->window() != before->window()))
        before = parent;
    new BCAlertFocusKeeper(box, before);
    return box;
}

QAbstractButton* BCAlert::button(QMessageBox* box, const QString& title) {
    if (!box)
        return nullptr;
    for (QAbstractButton* b : box->buttons())
        if (b->text() == title)
            return b;
    return nullptr;
}
