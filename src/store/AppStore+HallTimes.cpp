// The club's hall plan: its load, and the writes to halls, hall times, series links and
// closures. The writes never patch the plan: each reloads it when it succeeded, so the
// screens always show the server's state.
#include "club/HallDrafts.h"
#include "base/OneLineText.h"
#include "store/AppStore.h"
#include "store/AppStoreRequests.h"
#include "store/StoreSupport.h"

#include <memory>

using namespace storesupport;

namespace {

struct HallSavedReply {
    HallTimes::Hall hall;
    static constexpr auto coding = coding::fields(coding::field("hall", &HallSavedReply::hall));
};
struct HallSlotSavedReply {
    HallTimes::Slot slot;
    static constexpr auto coding = coding::fields(coding::field("slot", &HallSlotSavedReply::slot));
};
struct HallClosureSavedReply {
    HallTimes::Closure closure;
    static constexpr auto coding = coding::fields(coding::field("closure", &HallClosureSavedReply::closure));
};
struct HallDeletedReply {
    QString id;
    static constexpr auto coding = coding::fields(coding::field("id", &HallDeletedReply::id));
};
struct HallSeriesLink {
    std::optional<QString> seriesId; // null unlinks
    static constexpr auto coding =
        coding::fields(coding::field("seriesId", &HallSeriesLink::seriesId).nullWhenAbsent());
};
struct HallSeriesLinked {
    QString id;
    std::optional<QString> seriesId;
    static constexpr auto coding = coding::fields(coding::field("id", &HallSeriesLinked::id),
                                                  coding::field("seriesId", &HallSeriesLinked::seriesId));
};

} // namespace

QCoro::Task<void> AppStore::loadHallTimes() {
    if (!canManageClub())
        co_return;
    co_await guarded(m_loads.run(QStringLiteral("hallTimes"), [this]() { return fetchHallTimes(); }));
}

QCoro::Task<void> AppStore::fetchHallTimes() {
    const QUuid captured = scope();
    setHallTimesLoading(true);
    setHallTimesError(std::nullopt);
    std::exception_ptr failure;
    try {
        HallTimes loaded = co_await guarded(apiGet<HallTimes>(QStringLiteral("club/hall-times")));
        if (scope() == captured)
            setHallTimes(std::move(loaded));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && scope() == captured) {
        if (const auto text = shownError(failure))
            setHallTimesError(*text);
    }
    if (scope() == captured)
        setHallTimesLoading(false);
}

namespace {

// Halls, hall times and closures are written only with a loaded plan that allows it.
void checkHallPlanEditable(const std::optional<HallTimes>& plan) {
    if (!plan || !plan->canEdit)
        throw APIError::accessDenied();
}

} // namespace

QCoro::Task<void> AppStore::saveHall(std::optional<QString> id, HallDraft draft) {
    checkHallPlanEditable(hallTimes());
    // Names and addresses are one line wherever they come from.
    draft.name = oneLineText(draft.name);
    draft.address = oneLineText(draft.address);
    for (HallDraft::Section& section : draft.sections)
        section.name = oneLineText(section.name);
    const QString path = id ? QStringLiteral("club/halls/") + pathID(*id) : QStringLiteral("club/halls");
    const QString method = id ? QStringLiteral("PUT") : QStringLiteral("POST");
    const QString key = QStringLiteral("hall-") + (id ? *id : QStringLiteral("new"));
    std::function<QCoro::Task<bool>()> operation = [this, path, method, draft]() -> QCoro::Task<bool> {
        if (!m_api)
            throw CancelledError();
        co_await guarded(m_api->requestWith<HallSavedReply>(path, method, draft));
        co_return true;
    };
    co_await guarded(writeClub<bool>(key, operation));
    co_await guarded(loadHallTimes());
}

QCoro::Task<void> AppStore::deleteHall(QString id) {
    checkHallPlanEditable(hallTimes());
    const QString path = QStringLiteral("club/halls/") + pathID(id);
    std::function<QCoro::Task<bool>()> operation = [this, path]() -> QCoro::Task<bool> {
        co_await guarded(apiSend<HallDeletedReply>(path, QStringLiteral("DELETE"), std::nullopt));
        co_return true;
    };
    co_await guarded(writeClub<bool>(QStringLiteral("hall-") + id, operation));
    co_await guarded(loadHallTimes());
}

QCoro::Task<HallTimes::Slot> AppStore::saveHallSlot(std::optional<QString> id, HallSlotDraft draft) {
    checkHallPlanEditable(hallTimes());
    for (QString* text : {&draft.bookedWith, &draft.keyHolder, &draft.note})
        *text = oneLineText(*text);
    const QString path = id ? QStringLiteral("club/hall-slots/") + pathID(*id) : QStringLiteral("club/hall-slots");
    const QString method = id ? QStringLiteral("PATCH") : QStringLiteral("POST");
    const QString key = QStringLiteral("slot-") + (id ? *id : QStringLiteral("new"));
    const auto saved = std::make_shared<HallTimes::Slot>();
    std::function<QCoro::Task<bool>()> operation = [this, path, method, draft, saved]() -> QCoro::Task<bool> {
        if (!m_api)
            throw CancelledError();
        HallSlotSavedReply reply = co_await guarded(m_api->requestWith<HallSlotSavedReply>(path, method, draft));
        *saved = std::move(reply.slot);
        co_return true;
    };
    co_await guarded(writeClub<bool>(key, operation));
    co_await guarded(loadHallTimes());
    HallTimes::Slot result = *saved;
    co_return result;
}

QCoro::Task<void> AppStore::deleteHallSlot(QString id) {
    checkHallPlanEditable(hallTimes());
    const QString path = QStringLiteral("club/hall-slots/") + pathID(id);
    std::function<QCoro::Task<bool>()> operation = [this, path]() -> QCoro::Task<bool> {
        co_await guarded(apiSend<HallDeletedReply>(path, QStringLiteral("DELETE"), std::nullopt));
        co_return true;
    };
    co_await guarded(writeClub<bool>(QStringLiteral("slot-") + id, operation));
    co_await guarded(loadHallTimes());
}

QCoro::Task<void> AppStore::linkSeries(QString slotID, std::optional<QString> seriesID) {
    const auto plan = hallTimes();
    bool allowed = false;
    if (plan) {
        for (const HallTimes::Slot& slot : plan->hallSlots) {
            if (slot.id == slotID) {
                allowed = slot.canLink;
                break;
            }
        }
    }
    if (!allowed)
        throw APIError::accessDenied();
    const QString path = QStringLiteral("club/hall-slots/") + pathID(slotID) + QStringLiteral("/series");
    const HallSeriesLink body{seriesID};
    std::function<QCoro::Task<bool>()> operation = [this, path, body]() -> QCoro::Task<bool> {
        if (!m_api)
            throw CancelledError();
        co_await guarded(m_api->requestWith<HallSeriesLinked>(path, QStringLiteral("PUT"), body));
        co_return true;
    };
    co_await guarded(writeClub<bool>(QStringLiteral("slot-") + slotID, operation));
    co_await guarded(loadHallTimes());
}

QCoro::Task<HallClosurePreview> AppStore::previewHallClosure(HallClosureDraft draft) {
    checkHallPlanEditable(hallTimes());
    if (!m_api)
        throw CancelledError();
    const HallClosurePreview preview = co_await guarded(
        m_api->requestWith<HallClosurePreview>(QStringLiteral("club/hall-closures/preview"), QStringLiteral("POST"), draft));
    HallClosurePreview copy = preview;
    co_return copy;
}

QCoro::Task<void> AppStore::saveHallClosure(std::optional<QString> id, HallClosureDraft draft) {
    checkHallPlanEditable(hallTimes());
    const QString path =
        id ? QStringLiteral("club/hall-closures/") + pathID(*id) : QStringLiteral("club/hall-closures");
    const QString method = id ? QStringLiteral("PUT") : QStringLiteral("POST");
    const QString key = QStringLiteral("closure-") + (id ? *id : QStringLiteral("new"));
    std::function<QCoro::Task<bool>()> operation = [this, path, method, draft]() -> QCoro::Task<bool> {
        if (!m_api)
            throw CancelledError();
        co_await guarded(m_api->requestWith<HallClosureSavedReply>(path, method, draft));
        co_return true;
    };
    co_await guarded(writeClub<bool>(key, operation));
    co_await guarded(loadHallTimes());
    if (activeTeam())
        co_await guarded(loadEvents());
}

QCoro::Task<void> AppStore::deleteHallClosure(QString id) {
    checkHallPlanEditable(hallTimes());
    const QString path = QStringLiteral("club/hall-closures/") + pathID(id);
    std::function<QCoro::Task<bool>()> operation = [this, path]() -> QCoro::Task<bool> {
        co_await guarded(apiSend<HallDeletedReply>(path, QStringLiteral("DELETE"), std::nullopt));
        co_return true;
    };
    co_await guarded(writeClub<bool>(QStringLiteral("closure-") + id, operation));
    co_await guarded(loadHallTimes());
    if (activeTeam())
        co_await guarded(loadEvents());
}
