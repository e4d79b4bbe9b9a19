#pragma once
// The frame of an account screen: a bar with the navigation title (and the screen's own
// "Close" or "Later" in the cancellation place) over a screen content column. Pushed onto a
// navigation stack, the page hands its title to the stack's bar instead of showing it twice.
#include <QPointer>
#include <QWidget>

class BCButton;
class BCTextLabel;
class ScreenContent;
class QHBoxLayout;
class QVBoxLayout;

class AccountPage : public QWidget {
    Q_OBJECT
public:
    explicit AccountPage(const QString& title, QWidget* parent = nullptr);

    ScreenContent* content() const { return m_content; }
    BCTextLabel* titleLabel() const { return m_title; }
    void setTitle(const QString& title);
    // The bar's leading button; the page keeps it.
    void setCancellationButton(BCButton* button);
    // The bar's trailing button (a confirming action such as "Done").
    void setConfirmationButton(BCButton* button);

protected:
    bool event(QEvent* event) override;

private:
    QHBoxLayout* m_bar;
    BCTextLabel* m_title;
    ScreenContent* m_content;
};

// A place in a column whose one widget is replaced as the state changes.
class AccountSlot : public QWidget {
    Q_OBJECT
public:
    explicit AccountSlot(QWidget* parent = nullptr);
    // Replaces the shown widget (none: the slot takes no space).
    void set(QWidget* widget);
    QWidget* widget() const { return m_widget; }

private:
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_widget;
};
