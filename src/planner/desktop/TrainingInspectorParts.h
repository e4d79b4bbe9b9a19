#pragma once
// Small pieces the training inspectors share: the inline failure notice with its retry,
// the three-way response control of a coach's attendance row, and the texts and tests the
// pages agree on (status labels, spoken position names, when a training is busy).
#include "records/ResponseStatus.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class QToolButton;

namespace traininginspector {
// True while the store saves a response of the event or writes the event.
bool eventBusy(const AppStore& app, const QString& eventID);
// An inspector page's frame: a frameless scroll area filling `host`, holding a page with
// the inspectors' margins and spacing. Returns the page's layout.
QVBoxLayout* inspectorScrollPage(QWidget* host);
// "Outside hitter" for "OUTSIDE"; an unknown code reads its words capitalised ("Wing spiker"
// is "WING_SPIKER" → "Wing Spiker").
QString spokenPositionName(const QString& code);
// The six position codes in the order every list shows them.
const QStringList& positionCodes();
} // namespace traininginspector

// A warning headline, the error sentence and "Try again", which re-runs the failed action.
// The notice keeps no busy state: the caller clears its error and disables its form.
class TrainingAttendanceNotice : public QWidget {
    Q_OBJECT
public:
    using Retry = std::function<QCoro::Task<void>()>;
    TrainingAttendanceNotice(const QString& title, const QString& message, Retry retry, QWidget* parent = nullptr);
    // A retry that runs `action` at once (the caller's own guards decide what it does).
    static Retry plainRetry(std::function<void()> action);

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    class BCButton* retryButton() const { return m_retry; }

private:
    QString m_title;
    QString m_message;
    class BCButton* m_retry = nullptr;
};

// One person's answer as three icon segments; a click reports its status, also when it is
// the one shown.
class ResponseSegments : public QWidget {
    Q_OBJECT
public:
    ResponseSegments(const QString& memberID, std::optional<ResponseStatus> status,
                     std::function<void(ResponseStatus)> select, QWidget* parent = nullptr);

    QToolButton* segment(ResponseStatus status) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
