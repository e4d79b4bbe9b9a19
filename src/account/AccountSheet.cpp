/*
 * Keeps a stack of account pages under one bar with Back and Done. The profile is the bottom page;
 * its links reach open(), which makes a page and gives it to push(), while goBack() removes the
 * top one. Back is visible only while a page lies above the profile. Done and a phase other than
 * ready both lead to the dismiss callback, which may be empty.
 */
#include "account/AccountSheet.h"

#include "account/AccountWatch.h"
#include "account/DevicesView.h"
#include "design/BCButton.h"
#include "store/AppStore.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

AccountSheet::AccountSheet(AppStore& store, PageFactory pages, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), m_store(store), m_pages(std::move(pages)), m_dismiss(std::move(dismiss)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new QWidget(this);
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(12, 4, 12, 4);
    m_back = new BCButton(tr("Back"), QStringLiteral("chevron.left"), BCButton::Variant::ghost, BCButton::Size::medium);
    m_back->setAction([this] { goBack(); });
    m_back->setVisible(false);
    bar->addWidget(m_back);
    bar->addStretch(1);
    m_done = new BCButton(tr("Done"), {}, BCButton::Variant::ghost, BCButton::Size::medium);
    m_done->setObjectName(QStringLiteral("account-done"));
    m_done->setAction([this] {
        if (m_dismiss)
            m_dismiss();
    });
    bar->addWidget(m_done);
    layout->addWidget(m_bar);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);
    // The sheet starts at the profile each time it is made.
    m_profile = new ProfileView(store, [this](ProfileView::Link link, QString id) { open(link, std::move(id)); });
    m_stack->addWidget(m_profile);
    setWindowTitle(m_profile->windowTitle());
    auto* back = new QShortcut(QKeySequence::Back, this);
    // The shortcut works even while the Back button is hidden, so goBack() has to check the depth
    // itself.
    connect(back, &QShortcut::activated, this, &AccountSheet::goBack);
    // Leaving the signed-in state closes the sheet (not run for the phase it opens with).
    connect(&store, &AppStore::phaseChanged, this, [this] {
        // Queued so that the sheet is not closed in the middle of the store's signal; with this as
        // context, the call is dropped if the sheet is destroyed first.
        if (m_store.phase() != AppStore::Phase::ready && m_dismiss)
            QMetaObject::invokeMethod(this, [this] { m_dismiss(); }, Qt::QueuedConnection);
    });
}

QWidget* AccountSheet::currentPage() const {
    return m_stack->currentWidget();
}

// Counts the profile too: 1 at the start, 2 after one push.
int AccountSheet::depth() const {
    return m_stack->count();
}

// A null page, as the factory may return, changes nothing. Otherwise the stack takes ownership.
void AccountSheet::push(QWidget* page) {
    if (!page)
        return;
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    m_back->setVisible(true);
}

void AccountSheet::goBack() {
    if (m_stack->count() <= 1)
        return;
    QWidget* top = m_stack->widget(m_stack->count() - 1);
    m_stack->removeWidget(top);
    // removeWidget() does not delete the page. Deletion is deferred because the call may come from
    // one of the page's own handlers.
    top->deleteLater();
    // With three pages, index 2 goes, index 1 is shown and Back stays; the next call leaves one
    // page and hides Back.
    m_stack->setCurrentIndex(m_stack->count() - 1);
    m_back->setVisible(m_stack->count() > 1);
}

// Only the devices page is built here, without the identifier; other links need the factory and do
// nothing without it.
void AccountSheet::open(ProfileView::Link link, QString identifier) {
    if (link == ProfileView::Link::devices)
        push(new DevicesView(m_store));
    else if (m_pages)
        push(m_pages(link, std::move(identifier)));
}

// Runs at each show, so adoptSheet() is called again when a hidden sheet reappears.
void AccountSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    AccountWatch::adoptSheet(this, false);
}
