/*
 * Lays out a title bar over a content column, and separately a slot that holds one replaceable
 * widget. The page talks to its navigation stack through two dynamic properties: navigationPushed,
 * read here, and navigationTitle, written only while the first is true. Setting navigationPushed
 * raises a change event, and event() answers it by hiding the label and passing the title on.
 */
#include "account/AccountPage.h"

#include "design/BCButton.h"
#include "design/BCTextLabel.h"
#include "design/ScreenContent.h"

#include <QDynamicPropertyChangeEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

AccountPage::AccountPage(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setMinimumHeight(44);
    m_bar = new QHBoxLayout(bar);
    m_bar->setContentsMargins(12, 4, 12, 4);
    m_title = new BCTextLabel(title, [] { return BC::Typography::headline(); }, BC::Colors::ink);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    // A stretch on each side centres the title in the space that the buttons leave; buttons go
    // outside the stretches.
    m_bar->addStretch(1);
    m_bar->addWidget(m_title, 0, Qt::AlignCenter);
    m_bar->addStretch(1);
    layout->addWidget(bar);
    m_content = new ScreenContent(24, 600, false, {}, this);
    layout->addWidget(m_content, 1);
    setWindowTitle(title);
}

void AccountPage::setTitle(const QString& title) {
    m_title->setText(title);
    setWindowTitle(title);
    if (property("navigationPushed").toBool())
        setProperty("navigationTitle", title);
}

// Writing navigationTitle in here raises the same event type again, nested; the test on the
// property name stops that from recursing.
bool AccountPage::event(QEvent* event) {
    if (event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "navigationPushed" &&
        property("navigationPushed").toBool()) {
        m_title->hide();
        setProperty("navigationTitle", m_title->text());
        // A bar left with no button would be an empty strip under the stack's bar.
        bool buttons = false;
        // Stretches have no widget and are skipped: a row of stretch, title, stretch leaves
        // buttons false and hides the bar.
        for (int i = 0; i < m_bar->count(); ++i)
            if (QWidget* item = m_bar->itemAt(i)->widget(); item && item != m_title)
                buttons = true;
        m_bar->parentWidget()->setVisible(buttons);
    }
    return QWidget::event(event);
}

// Shows the bar again, since a push may already have hidden it while it had no button.
void AccountPage::setCancellationButton(BCButton* button) {
    m_bar->insertWidget(0, button, 0, Qt::AlignLeading | Qt::AlignVCenter);
    m_bar->parentWidget()->show();
}

void AccountPage::setConfirmationButton(BCButton* button) {
    m_bar->addWidget(button, 0, Qt::AlignTrailing | Qt::AlignVCenter);
    m_bar->parentWidget()->show();
}

AccountSlot::AccountSlot(QWidget* parent) : QWidget(parent) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    setVisible(false);
}

// Takes ownership of the new widget and deletes the old one at once, so never pass the widget
// already held. Null empties the slot.
void AccountSlot::set(QWidget* widget) {
    // Slots change in queued refreshes, never inside the old widget's own handlers.
    delete m_widget;
    m_widget = widget;
    if (m_widget)
        m_layout->addWidget(m_widget);
    setVisible(m_widget != nullptr);
}
