#pragma once
// What the player-card feature stores share: the team they serve, the API client, the
// owner's error callback, and the busy flag and error text of the loads they run. Main
// thread only; each screen makes its own store for the active team.
#include "api/MobileAPI.h"
#include "base/coding/Coding.h"

#include <QBindable>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QProperty>
#include <exception>
#include <functional>
#include <optional>

class PlayerCardsStore : public QObject {
    Q_OBJECT
public:
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    // The api must outlive the store. Sends nothing.
    PlayerCardsStore(MobileAPI* api, QString teamID, ErrorHandler onError, QObject* parent = nullptr);

    const QString& teamID() const { return m_teamID; }
    MobileAPI* api() const { return m_api; }
    bool loading() const { return m_loading.value(); }
    std::optional<QString> error() const { return m_error.value(); }
    QBindable<bool> bindableLoading() { return &m_loading; }
    QBindable<std::optional<QString>> bindableError() { return &m_error; }

    // "teams/<team>/player-cards"; throws for a team identifier that cannot stand in a path.
    static QString playerCardsPath(const QString& teamID);
    QString playerCardsPath() const { return playerCardsPath(m_teamID); }

    // Runs `operation` with the busy flag set and the error text cleared; a failure other
    // than a cancellation goes to the error callback first, then becomes the error text.
    // Never throws. The flag is one flag: the first of two overlapping runs to end clears it.
    QCoro::Task<void> perform(QCoro::Task<void> operation);

signals:
    void loadingChanged();
    void errorChanged();

protected:
    // A failure the store handles itself: the callback, then the text (a cancellation is
    // neither reported nor shown).
    void fail(std::exception_ptr error);
    void report(std::exception_ptr error) const;

    // GET `path`, the answer read under the server date rule.
    template <class T> QCoro::Task<T> getJson(QString path) {
        T value = co_await m_api->get<T>(std::move(path));
        co_return value;
    }
    // `method` without a body; the answer read as T.
    template <class T> QCoro::Task<T> getJsonWith(QString path, QString method) {
        const HTTPResult result = co_await m_api->send(std::move(path), std::move(method));
        T value = coding::decode<T>(result.data, coding::wire());
        co_return value;
    }
    // `method` with `body` as JSON; the answer read as T.
    template <class T, class Body> QCoro::Task<T> sendJson(QString path, QString method, Body body) {
        std::optional<QByteArray> bytes = coding::encode(body, coding::wire());
        const HTTPResult result = co_await m_api->send(std::move(path), std::move(method), std::move(bytes));
        T value = coding::decode<T>(result.data, coding::wire());
        co_return value;
    }

private:
    MobileAPI* const m_api;
    const QString m_teamID;
    const ErrorHandler m_onError;

    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PlayerCardsStore, bool, m_loading, false, &PlayerCardsStore::loadingChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PlayerCardsStore, std::optional<QString>, m_error, &PlayerCardsStore::errorChanged)
};
