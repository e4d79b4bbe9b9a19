#include "account/AccountWatch.h"

#include "account/AccountTasks.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "design/BCButton.h"
#include "design/BCSheet.h"
#include "store/AppStore.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {
// One per view: coalesces refresh requests into one queued call.
class AccountWatchScheduler : public QObject {
public:
    explicit AccountWatchScheduler(QWidget* view) : QObject(view) {}
    void request(std::function<void()> refresh) {
        m_refresh = std::move(refresh);
        if (m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(this, [this] {
            m_pending = false;
            if (m_refresh)
                m_refresh();
        }, Qt::QueuedConnection);
    }

private:
    bool m_pending = false;
    std::function<void()> m_refresh;
};

AccountWatchScheduler* accountWatchSchedulerOf(QWidget* view) {
    // No meta-object of its own: found by a dynamic cast (qobject_cast would take any child).
    for (QObject* child : view->children())
        if (auto* scheduler = dynamic_cast<AccountWatchScheduler*>(child))
            return scheduler;
    return new AccountWatchScheduler(view);
}
} // namespace

void AccountWatch::schedule(QWidget* view, std::function<void()> refresh) {
    accountWatchSchedulerOf(view)->request(std::move(refresh));
}

void AccountWatch::follow(QWidget* view, AppStore& store, std::initializer_list<StoreSignal> changes,
                          std::function<void()> refresh) {
    for (StoreSignal change : changes)
        QObject::connect(&store, change, view, [view, refresh] { schedule(view, refresh); });
}

BCSheet* AccountWatch::enclosingSheet(QWidget* view) {
    for (QWidget* w = view ? view->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* sheet = qobject_cast<BCSheet*>(w))
            return sheet;
    return nullptr;
}

void AccountWatch::adoptSheet(QWidget* view, bool busy) {
    BCSheet* sheet = enclosingSheet(view);
    if (!sheet)
        return;
    sheet->setDismissRefused(busy);
    if (sheet->cancelButton())
        sheet->cancelButton()->hide();
}

std::optional<QString> AccountWatch::failureText(const std::exception_ptr& failure) {
    if (isCancellation(failure))
        return std::nullopt;
    return APIError::userMessage(failure);
}

QUrl AccountWatch::appendingPath(QUrl base, const QString& path) {
    QString joined = base.path();
    if (!joined.endsWith(QLatin1Char('/')))
        joined += QLatin1Char('/');
    base.setPath(joined + path);
    return base;
}

namespace {
QCoro::Task<void> accountWatchRunCheck(QPointer<QWidget> view, std::function<QCoro::Task<bool>()> condition,
                                       std::function<void(bool)> done, int stamp) {
    bool answer = false;
    try {
        answer = co_await condition();
    } catch (...) {
        co_return;
    }
    if (!view || view->property("bc.account.checkStamp").toInt() != stamp)
        co_return;
    done(answer);
}
} // namespace

void AccountWatch::check(QWidget* view, std::function<QCoro::Task<bool>()> condition, std::function<void(bool)> done) {
    const int stamp = view->property("bc.account.checkStamp").toInt() + 1;
    view->setProperty("bc.account.checkStamp", stamp);
    AccountTasks::start(accountWatchRunCheck(QPointer<QWidget>(view), std::move(condition), std::move(done), stamp));
}
