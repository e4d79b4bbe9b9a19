#pragma once
// A row of option buttons that is one Tab stop: Tab reaches the chosen option (the first one
// that can take the keyboard when none is chosen) and goes on past the row; the arrows move
// between the options, stopping at either end; Space chooses the focused one. The stop follows
// the keyboard, so Shift+Tab back into the row lands where the arrows left it.
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QWidget;

class BCOneStop : public QObject {
public:
    // `chosen` names the chosen option's index (-1 for none). The helper is a child of `owner`.
    BCOneStop(QObject* owner, std::function<int()> chosen);

    // The row's options in their order (a rebuilt row hands its new ones).
    void setButtons(const QList<QAbstractButton*>& buttons);
    // Puts the stop back on the chosen option unless the keyboard is in the row.
    void refresh();
    // The option Tab reaches now.
    QAbstractButton* stop() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool takes(const QAbstractButton* button) const;
    void makeStop(QAbstractButton* button);

    std::function<int()> m_chosen;
    QList<QPointer<QAbstractButton>> m_buttons;
    QPointer<QAbstractButton> m_stop;
    bool m_refreshing = false;
};
