#pragma once
// What the guest views share: the keeper of their detached work (an answer, a leave, a
// copy run to their end even when the view that started them goes) and the message
// bubble whose coach's name is bold.
#include "base/async/TaskKeeper.h"

#include <QWidget>

TaskKeeper& guestTasks();

// "Name: message" on an inset rounded rectangle: the name and colon in bold, both runs
// plain text (never markup), wrapping at the width it gets.
class GuestMessageBubble : public QWidget {
    Q_OBJECT
public:
    GuestMessageBubble(QWidget* parent = nullptr);

    void setMessage(const QString& name, const QString& message);
    // The two runs as drawn: "Name:" bold, then " " and the message.
    QString boldRun() const { return m_name + u':'; }
    QString plainRun() const { return u' ' + m_message; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Lays out the text for `width`; returns its height.
    double layOut(class QTextLayout& layout, double width) const;

    QString m_name;
    QString m_message;
};
