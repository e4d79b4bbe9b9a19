#include "app/ui/AppStack.h"

#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCSeparator.h"
#include "design/BCUnsavedText.h"

#include "app/ui/DestinationScreens.h"
#include "design/ScreenContent.h"
#include "store/AppStore.h"

#include <QApplication>
#include <QDynamicPropertyChangeEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
std::optional<QString> teamID(const AppStore& store) {
    const auto team = store.activeTeam();
    return team ? std::optional(team->id) : std::nullopt;
}
} // namespace

AppStack::~AppStack() {
    disconnect(m_focusChanges);
}

AppStack::AppStack(AppStore& store, Content content, std::optional<AppTab> tab, AppNavigator* navigator,
                   QWidget* parent)
    : QWidget(parent), m_store(store), m_content(std::move(content)), m_tab(tab), m_navigator(navigator),
      m_teamID(teamID(store)) {
    setObjectName(QStringLiteral("appStack"));
    // The control the stack gave the keyboard to may go while its screen builds itself: Qt then
    // hands the keyboard to the next control of the window, often beside the stack.
    // So may the keyboard land on a part of the screen that is no stop (a pane the control was in).
    m_focusChanges = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (m_focusPending && ((old && old == m_focusWaitsOn.data()) ||
                               (now && now->focusPolicy() == Qt::NoFocus && isAncestorOf(now))))
            QTimer::singleShot(0, this, [this] { followTopScreenFocus(); });
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new QWidget(this);
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(12, 6, 12, 6);
    m_back = new BCButton(QStringLiteral("Back"), QStringLiteral("chevron.left"), BCButton::Variant::ghost,
                          BCButton::Size::small, false, false, {}, m_bar);
    m_back->setObjectName(QStringLiteral("appStack-back"));
    connect(m_back, &QAbstractButton::clicked, this, &AppStack::goBack);
    backKeys();
    m_title = new QLabel(m_bar);
    m_title->setObjectName(QStringLiteral("appStack-title"));
    m_title->setTextFormat(Qt::PlainText);
    // A long title (a video review's name at a large text size in a narrow window) wraps too:
    // one line asked more than the bar had, and was cut.
    m_title->setWordWrap(true);
    // The window subtitle of a desktop screen (the platform's windows have none) stands
    // under the title.
    m_subtitle = new QLabel(m_bar);
    m_subtitle->setObjectName(QStringLiteral("appStack-subtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    // A little smaller than the program's text, at every text size.
    BCKit::followTextSize(m_subtitle, [] {
        QFont small = BC::Typography::body();
        small.setPixelSize(qMax(1, int(small.pixelSize() * 0.85)));
        return small;
    });
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    // A long subtitle (a club name and its counts, at a large text size) wraps rather than
    // being cut.
    m_subtitle->setWordWrap(true);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    bar->addWidget(m_back);
    bar->addLayout(titles, 1);
    layout->addWidget(m_bar);
    m_stack = new QStackedWidget(this);
    m_stack->setAutoFillBackground(false);
    layout->addWidget(m_stack, 1);
    rebuildRoot();

    connect(&store, &AppStore::activeTeamChanged, this, &AppStack::teamMaybeChanged, Qt::QueuedConnection);
    if (m_navigator)
        connect(m_navigator, &AppNavigator::requestChanged, this, &AppStack::takeRequest, Qt::QueuedConnection);
}

namespace {

// Alt+Left (the platform's Back) goes back in the window's shown stack wherever the keyboard is
// in the window (the sidebar, a pane), as the desktop's browsers and file managers do. Read as
// a key press, not a shortcut: a command that takes the key where the keyboard is (the court
// editor's nudge) has it first, and the two never make an ambiguous shortcut.
class AppStackBackKeys : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* target = qobject_cast<QWidget*>(watched);
        if (!target || !key->matches(QKeySequence::Back) || QApplication::activePopupWidget() ||
            QApplication::activeModalWidget())
            return false;
        // The shown stack that has somewhere to go back to, the one holding the keyboard first.
        AppStack* chosen = nullptr;
        for (AppStack* stack : target->window()->findChildren<AppStack*>()) {
            if (!stack->isVisible() || stack->path().isEmpty())
                continue;
            if (stack == target || stack->isAncestorOf(target)) {
                chosen = stack;
                break;
            }
            if (!chosen)
                chosen = stack;
        }
        if (!chosen)
            return false;
        chosen->goBack();
        return true;
    }
};

} // namespace

void AppStack::backKeys() {
    static QPointer<AppStackBackKeys> installed;
    if (installed)
        return;
    installed = new AppStackBackKeys;
    installed->setParent(qApp);
    qApp->installEventFilter(installed);
}

void AppStack::openDestination(QWidget* from, const Destination& destination) {
    for (QWidget* w = from; w; w = w->parentWidget())
        if (auto* stack = qobject_cast<AppStack*>(w)) {
            stack->push(destination);
            return;
        }
}

void AppStack::push(const Destination& destination) {
    m_path.append(destination);
    addScreen(destinationScreen(destination, m_store));
    refreshBar();
    emit pathChanged();
}

void AppStack::openScreen(QWidget* from, QWidget* screen) {
    for (QWidget* w = from; w; w = w->parentWidget())
        if (auto* stack = qobject_cast<AppStack*>(w)) {
            stack->pushScreen(screen);
            return;
        }
    delete screen;
}

void AppStack::pushScreen(QWidget* screen) {
    m_path.append(m_path.isEmpty() ? Destination::withID(Destination::Case::event, QString()) : m_path.last());
    addScreen(screen);
    refreshBar();
    emit pathChanged();
}

void AppStack::pop() {
    if (m_path.isEmpty())
        return;
    m_focusPending = false;
    m_path.removeLast();
    removeTopScreen();
    refreshBar();
    // The keyboard goes back to the row or control the screen was opened from; one opened
    // from beyond the stack (the sidebar) or with the keyboard nowhere gives it to the screen
    // shown again, so that going back keeps the keyboard in the pane it was in.
    if (!m_returns.isEmpty()) {
        Return back = m_returns.takeLast();
        if (back.fromStack)
            back.focus.restore();
        else if (isVisible())
            focusFirstControl();
    }
    emit pathChanged();
}

void AppStack::goBack() {
    if (m_path.isEmpty())
        return;
    // The screen that goes takes what was typed in it: asked first.
    QPointer<AppStack> self(this);
    BCUnsavedText::askBeforeLeaving(this, m_stack->currentWidget(), [self] {
        if (self)
            self->pop();
    });
}

void AppStack::keyPressEvent(QKeyEvent* event) {
    QWidget* top = topScreen();
    // A screen whose Escape is its own (scouting: the theater, its tools) keeps it.
    bool keeps = false;
    for (QWidget* w = QApplication::focusWidget(); w && w != this; w = w->parentWidget())
        keeps = keeps || w->property("navigationKeepsEscape").toBool();
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !m_path.isEmpty() && top &&
        !keeps && !top->property("navigationKeepsEscape").toBool()) {
        goBack();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AppStack::focusTopScreen() {
    QWidget* page = m_stack->currentWidget();
    m_focusPending = false;
    // In a window that is not active this names the control the keyboard goes to when it is.
    if (!page || (m_stack->currentIndex() == 0 && !m_focusRootToo))
        return;
    m_focusPending = true;
    // Not every control that comes with the data asks the screen for a new layout: the screen
    // is looked at a few times a second for ten seconds from the push (the watch's own calls
    // do not prolong it; a busy machine may take seconds to bring a screen's data).
    if (!m_focusWatch) {
        m_focusWatch = new QTimer(this);
        m_focusWatch->setInterval(100);
        connect(m_focusWatch, &QTimer::timeout, this, [this] {
            if (!m_focusPending || ++m_focusWatchTicks > 100)
                m_focusWatch->stop();
            else
                followTopScreenFocus();
        });
    }
    if (!m_focusWatch->isActive()) {
        m_focusWatchTicks = 0;
        m_focusWatch->start();
    }
    // A control of the screen that takes Tab has it already (the page itself, which the stack's
    // page switch may give it, does not count: it shows no focus and is no stop).
    QWidget* focused = window()->focusWidget();
    // A screen that takes the keyboard itself (scouting: its keys) keeps it too.
    if (focused && focused != page && page->isAncestorOf(focused) && focused->focusPolicy() != Qt::NoFocus &&
        focused->isVisible()) {
        m_focusWaitsOn = focused;
        return;
    }
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            m_focusWaitsOn = w;
            return;
        }
    if (m_back->isVisible())
        m_back->setFocus(Qt::TabFocusReason);
    m_focusWaitsOn = window()->focusWidget();
}

void AppStack::focusFirstControl() {
    m_focusRootToo = m_stack->currentIndex() == 0;
    focusTopScreen();
}

// While the screen builds itself from its data, the control that had the keyboard may go (a
// placeholder replaced, a row rebuilt): the keyboard then goes to its first control again. Once
// the user has moved it, it stays where the user put it.
void AppStack::followTopScreenFocus() {
    QWidget* page = m_stack->currentWidget();
    if (!m_focusPending || !page)
        return;
    QWidget* focused = window()->focusWidget();
    QWidget* ours = m_focusWaitsOn.data();
    // Gone, hidden, greyed, or no stop any more (a pane that was one while it held no control).
    const bool oursGone = !ours || !ours->isVisible() || !ours->isEnabled() || ours->focusPolicy() == Qt::NoFocus;
    const bool stillOurs = focused && focused == ours;
    const bool onPage = focused == page || (focused && page->isAncestorOf(focused) && focused->focusPolicy() == Qt::NoFocus);
    if (stillOurs && !oursGone && ours != page && page->isAncestorOf(ours))
        return; // the first control keeps it; a later one may yet come before it
    if (!stillOurs && !oursGone && !onPage) {
        m_focusPending = false; // the user moved it
        m_focusRootToo = false;
        return;
    }
    QTimer::singleShot(0, this, [this, page = QPointer<QWidget>(page)] {
        if (m_focusPending && page && m_stack->currentWidget() == page)
            focusTopScreen();
    });
}

void AppStack::setPath(QList<Destination> path) {
    while (m_stack->count() > 1)
        removeTopScreen();
    m_path.clear();
    m_returns.clear();
    for (const Destination& destination : path) {
        m_path.append(destination);
        addScreen(destinationScreen(destination, m_store));
    }
    refreshBar();
    emit pathChanged();
}

QWidget* AppStack::topScreen() const {
    auto* page = qobject_cast<QScrollArea*>(m_stack->currentWidget());
    return page ? page->widget() : nullptr;
}

void AppStack::addScreen(QWidget* screen) {
    // Each screen scrolls on its own when it is taller than the window (a long event, say).
    // One scroll area around the whole stack measured every screen at the tallest one's
    // height, so a screen that fills the window (scouting) was pushed below its edge.
    auto* page = new QScrollArea(m_stack);
    page->setObjectName(QStringLiteral("appStack-page"));
    page->setFrameShape(QFrame::NoFrame);
    page->setWidgetResizable(true);
    // Tab goes to the screen's controls (scrolled into view), never to the page, which shows no focus.
    page->setFocusPolicy(Qt::NoFocus);
    // Also a control inside a list that scrolls on its own within the screen.
    BC::scrollFollowsFocus(page);
    page->viewport()->setAutoFillBackground(false);
    page->setWidget(screen);
    if (screen != m_root)
        screen->setProperty("navigationPushed", true);
    // A screen may retitle itself while shown (an event renamed): the bar follows.
    screen->installEventFilter(this);
    if (screen != m_root) {
        QWidget* focused = window()->focusWidget();
        m_returns.append(Return{});
        m_returns.last().fromStack = focused && isAncestorOf(focused);
        if (m_returns.last().fromStack)
            m_returns.last().focus.remember(window());
    }
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    if (screen != m_root)
        // Once its controls are laid out and shown.
        QTimer::singleShot(0, this, [this, page = QPointer<QWidget>(page)] {
            if (page && m_stack->currentWidget() == page)
                focusTopScreen();
        });
}

void AppStack::removeTopScreen() {
    QWidget* top = m_stack->widget(m_stack->count() - 1);
    m_stack->removeWidget(top);
    top->deleteLater();
}

void AppStack::rebuildRoot() {
    while (m_stack->count() > 0)
        removeTopScreen();
    m_returns.clear();
    m_root = m_content ? m_content() : new QWidget;
    addScreen(m_root);
    refreshBar();
}

void AppStack::teamMaybeChanged() {
    const auto now = teamID(m_store);
    if (now == m_teamID)
        return;
    m_teamID = now;
    // A team switch starts the stack over: fresh root, empty path.
    m_path.clear();
    rebuildRoot();
    emit pathChanged();
}

void AppStack::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    takeRequest();
}

void AppStack::takeRequest() {
    if (!m_navigator || !m_tab)
        return;
    const auto request = m_navigator->request();
    if (!request || request->tab != *m_tab)
        return;
    m_navigator->setRequest(std::nullopt);
    setPath({request->destination});
}

bool AppStack::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_column &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show))
        alignTitle();
    // The screen's controls came with its data, or the one with the keyboard went.
    if (m_focusPending && event->type() == QEvent::LayoutRequest && watched == topScreen())
        followTopScreenFocus();
    if (event->type() == QEvent::DynamicPropertyChange && watched == topScreen()) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
        if (name == "navigationTitle" || name == "navigationSubtitle" || name == "navigationBackHidden")
            refreshBar();
    }
    return QWidget::eventFilter(watched, event);
}

void AppStack::refreshBar() {
    QWidget* top = topScreen();
    m_back->setVisible(!m_path.isEmpty() && !(top && top->property("navigationBackHidden").toBool()));
    const QString title = top ? top->property("navigationTitle").toString() : QString();
    m_title->setText(title);
    const QString subtitle = top ? top->property("navigationSubtitle").toString() : QString();
    m_subtitle->setText(BCSeparator::kept(subtitle));
    m_subtitle->setVisible(!subtitle.isEmpty());
    m_bar->setVisible(!m_path.isEmpty() || !title.isEmpty());
    alignTitle();
}

void AppStack::setTitleOverColumn(bool over) {
    m_titleOverColumn = over;
    alignTitle();
}

void AppStack::alignTitle() {
    QWidget* top = topScreen();
    auto* scrolling = m_titleOverColumn && top ? top->findChild<BCScrollingColumn*>() : nullptr;
    QWidget* column = scrolling ? scrolling->column() : nullptr;
    if (column != m_column) {
        if (m_column)
            m_column->removeEventFilter(this);
        m_column = column;
        if (column)
            column->installEventFilter(this);
    }
    int leading = 12;
    int trailing = 12;
    // Over a column laid out in the pane, the title lines up with the column's text.
    if (column && column->isVisible() && column->width() > 0 && column->layout()) {
        const QMargins insets = column->layout()->contentsMargins();
        const int left = column->mapTo(this, QPoint(0, 0)).x();
        leading = std::max(leading, left + insets.left());
        trailing = std::max(trailing, width() - (left + column->width()) + insets.right());
    }
    const QMargins now = m_bar->layout()->contentsMargins();
    if (now.left() != leading || now.right() != trailing)
        m_bar->layout()->setContentsMargins(leading, now.top(), trailing, now.bottom());
}
