// The club's hall plan: its load, and the writes to halls, hall times, series links and
// closures. The writes never patch the plan: each reloads it when it succeeded, so the
// screens always show the server's state.
#include "club/HallDrafts.h"
#include "base/DateFieldFormat.h"
#include "base/OneLineText.h"
#include "store/AppStore.h"
#include "store/AppStoreRequests.h"
#include "store/StoreSupport.h"

#include <QLocale>
#include <memory>

using namespace storesupport;

namespace {

// The reply structs of this namespace name the one key the server wraps its answer in. For halls
// and closures the writes decode the reply but drop it, because the plan is loaded again
// afterwards; only the slot reply is handed on, by saveHallSlot.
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
// The body of linkSeries. An empty seriesId has to travel as an explicit null, hence
// nullWhenAbsent: a body without the key would not say that the link is to go.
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

// Without the right to manage the club this returns at once and leaves plan, loading flag and
// error as they are. The work is done by fetchHallTimes, run under the name "hallTimes".
QCoro::Task<void> AppStore::loadHallTimes() {
    if (!canManageClub())
        co_return;
    co_await guarded(m_loads.run(QStringLiteral("hallTimes"), [this]() { return fetchHallTimes(); }));
}

// Failures end up in the store's error text and are not thrown on, so a write that awaits this
// reload still counts as done when only the reload failed.
QCoro::Task<void> AppStore::fetchHallTimes() {
    // The scope is remembered before the wait and compared before each write to the store after
    // it. A reply that arrives once the scope has changed must not put its plan, error or loading
    // flag into the new one.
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
        // shownError may give no text for a failure; the error then stays cleared from the start
        // of the load.
        if (const auto text = shownError(failure))
            setHallTimesError(*text);
    }
    if (scope() == captured)
        setHallTimesLoading(false);
}

namespace {

// Halls, hall times and closures are written only with a loaded plan that allows it.
void checkHallPlanEditable(const std::optional<HallTimes>& plan) {
    // A plan that was never loaded counts as not editable, so the writes that call this fail with
    // accessDenied before they send anything.
    if (!plan || !plan->canEdit)
        throw APIError::accessDenied();
}

QString shownDay(const QString& day) {
    // The day is set to noon because midnight does not exist on some days in zones that change
    // their clocks then. Text that is no ISO date, such as "2025-02-30" or an empty string, is
    // shown quoted as it stands.
    const QDate date = QDate::fromString(day, Qt::ISODate);
    return date.isValid() ? abbreviatedDateText(QDateTime(date, QTime(12, 0))) : fieldmerge::quoted(day);
}

// The fields a hall time is merged by, each with its label, its member and the way its value is
// shown to the user. The plan serves only to turn ids into names; what is compared and sent are
// the ids.
QList<fieldmerge::Field<HallSlotDraft>> hallSlotFields(const HallTimes& plan) {
    using D = HallSlotDraft;
    // The plan is captured by value, as the returned fields keep these lambdas and may outlive the
    // caller's reference.
    const auto section = [plan](const QString& id) {
        for (const HallTimes::Hall& hall : plan.halls)
            for (const HallTimes::Section& s : hall.sections)
                if (s.id == id)
                    return fieldmerge::quoted(hall.sections.size() > 1 ? hall.name + QStringLiteral(" · ") + s.name : hall.name);
        // An id the plan does not know is shown itself, so the user still sees that the values
        // differ.
        return fieldmerge::quoted(id);
    };
    const auto team = [plan](const QString& id) {
        for (const auto& t : plan.teams)
            if (t.id == id)
                return fieldmerge::quoted(t.name);
        return fieldmerge::quoted(id);
    };
    // Weekdays count from 0 for Sunday, while QLocale wants 1 for Monday to 7 for Sunday. So 0
    // becomes 7, and 1 to 6 pass unchanged.
    const auto weekday = [](qint64 day) { return QLocale().dayName(day == 0 ? 7 : int(day)); };
    return {fieldmerge::member(QStringLiteral("hall"), &D::hallSectionId, section),
            fieldmerge::member(QStringLiteral("team"), &D::teamId, team),
            fieldmerge::member(QStringLiteral("weekday"), &D::weekday, weekday),
            fieldmerge::member(QStringLiteral("start"), &D::startTime, [](const QString& t) { return t; }),
            fieldmerge::member(QStringLiteral("end"), &D::endTime, [](const QString& t) { return t; }),
            fieldmerge::member(QStringLiteral("season start"), &D::seasonStartsOn, shownDay),
            fieldmerge::member(QStringLiteral("season end"), &D::seasonEndsOn, shownDay),
            fieldmerge::member(QStringLiteral("booked with"), &D::bookedWith, fieldmerge::quoted),
            fieldmerge::member(QStringLiteral("key holder"), &D::keyHolder, fieldmerge::quoted),
            fieldmerge::member(QStringLiteral("note"), &D::note, fieldmerge::quoted)};
}

QList<fieldmerge::Field<HallDraft>> hallFields() {
    // Sections compare by what is sent: their identifiers and names, never the editor's row keys.
    const auto sent = [](const HallDraft& draft) {
        // The lists are compared in order, so moving a section counts as a change just like
        // renaming, adding or removing one. A section without an id differs from a saved one of
        // the same name.
        QList<std::pair<std::optional<QString>, QString>> list;
        for (const HallDraft::Section& section : draft.sections)
            list.append({section.id, section.name});
        return list;
    };
    // All sections form one field: the merge takes the whole list from one side and never mixes
    // single sections of two drafts.
    fieldmerge::Field<HallDraft> sections{
        QStringLiteral("sections"), [sent](const HallDraft& a, const HallDraft& b) { return sent(a) == sent(b); },
        [](HallDraft& to, const HallDraft& from) { to.sections = from.sections; },
        [](const HallDraft& draft) {
            QStringList names;
            for (const HallDraft::Section& section : draft.sections)
                names.append(section.name);
            return fieldmerge::quoted(names.join(QStringLiteral(", ")));
        }};
    return {fieldmerge::member(QStringLiteral("name"), &HallDraft::name, fieldmerge::quoted),
            fieldmerge::member(QStringLiteral("address"), &HallDraft::address, fieldmerge::quoted), sections};
}

QList<fieldmerge::Field<HallClosureDraft>> hallClosureFields(const HallTimes& plan) {
    using D = HallClosureDraft;
    // The place is the hall with its section, one field: a section belongs to its hall.
    const auto place = [plan](const D& draft) {
        // A closure without a section, or with one its hall does not list, shows the hall alone;
        // an unknown hall shows its id.
        for (const HallTimes::Hall& hall : plan.halls) {
            if (hall.id != draft.hallId)
                continue;
            for (const HallTimes::Section& s : hall.sections)
                if (draft.hallSectionId && s.id == *draft.hallSectionId)
                    return fieldmerge::quoted(hall.name + QStringLiteral(" · ") + s.name);
            return fieldmerge::quoted(hall.name);
        }
        return fieldmerge::quoted(draft.hallId);
    };
    // Hall and section are compared and copied together. Were they two fields, a merge could pair
    // the hall of one draft with a section of the other.
    fieldmerge::Field<D> where{
        QStringLiteral("place"),
        [](const D& a, const D& b) { return a.hallId == b.hallId && a.hallSectionId == b.hallSectionId; },
        [](D& to, const D& from) {
            to.hallId = from.hallId;
            to.hallSectionId = from.hallSectionId;
        },
        place};
    return {where, fieldmerge::member(QStringLiteral("first day"), &D::startsOn, shownDay),
            fieldmerge::member(QStringLiteral("last day"), &D::endsOn, shownDay),
            fieldmerge::member(QStringLiteral("reason"), &D::reason, fieldmerge::quoted)};
}

// The saved record of `id` in `records` as a draft, when there is one.
template <typename Draft, typename Record>
std::optional<Draft> savedDraft(const QList<Record>& records, const QString& id) {
    // Nothing is returned when the record is no longer there, for example because someone deleted
    // it. The saves then skip the merge and send the draft as it is.
    for (const Record& record : records)
        if (record.id == id)
            return Draft::from(record);
    return std::nullopt;
}

} // namespace

QCoro::Task<HallTimes> AppStore::hallTimesNow() {
    // Read past the plan held here: the club's halls as they are saved at this moment.
    const QUuid captured = scope();
    // The answer goes only to the caller and is not stored, so the screens do not change while a
    // merge is under way.
    HallTimes now = co_await guarded(apiGet<HallTimes>(QStringLiteral("club/hall-times")));
    // A plan read for an earlier scope must not feed a merge, so the save ends here with
    // ScopeChanged.
    if (scope() != captured)
        throw ScopeChanged();
    co_return now;
}

// Saves without a merge: with no opened state there is nothing to compare the draft against, and
// the empty asker is never called.
QCoro::Task<void> AppStore::saveHall(std::optional<QString> id, HallDraft draft) {
    co_await guarded(saveHall(std::move(id), std::move(draft), std::nullopt, {}));
}

// Compares three states of a hall: as it was when the editor opened, as edited, and as saved now.
// The settled result replaces the draft before the request is built.
QCoro::Task<void> AppStore::saveHall(std::optional<QString> id, HallDraft draft, std::optional<HallDraft> opened,
                                     fieldmerge::Asker ask) {
    checkHallPlanEditable(hallTimes());
    // A new hall has no id and hence no saved state, so it goes straight to the request.
    if (id && opened) {
        const HallTimes now = co_await guarded(hallTimesNow());
        if (const auto saved = savedDraft<HallDraft>(now.halls, *id))
            draft = co_await guarded(fieldmerge::settle(fieldmerge::merge(hallFields(), *opened, draft, *saved), ask));
    }
    // Names and addresses are one line wherever they come from.
    draft.name = oneLineText(draft.name);
    // This cleaning follows the merge, so it also covers values taken over from the saved hall.
    draft.address = oneLineText(draft.address);
    for (HallDraft::Section& section : draft.sections)
        section.name = oneLineText(section.name);
    const QString path = id ? QStringLiteral("club/halls/") + pathID(*id) : QStringLiteral("club/halls");
    const QString method = id ? QStringLiteral("PUT") : QStringLiteral("POST");
    // Hall "h7" is written under "hall-h7", a new one under "hall-new". deleteHall builds the same
    // key, so saving and deleting one hall share it.
    const QString key = QStringLiteral("hall-") + (id ? *id : QStringLiteral("new"));
    // The draft is captured by value, and only now that it is merged and cleaned. A coroutine
    // lambda reads its captures from the closure object, so that object is held in a local across
    // the wait.
    std::function<QCoro::Task<bool>()> operation = [this, path, method, draft]() -> QCoro::Task<bool> {
        if (!m_api)
            throw CancelledError();
        co_await guarded(m_api->requestWith<HallSavedReply>(path, method, draft));
        co_return true;
    };
    co_await guarded(writeClub<bool>(key, operation));
    // Reached only when the write succeeded; a failed one throws past this line and leaves the
    // shown plan alone.
    co_await guarded(loadHallTimes());
}

QCoro::Task<void> AppStore::deleteHall(QString id) {
    checkHallPlanEditable(hallTimes());
    // The id is encoded for the path, while the write key below uses it raw, as saveHall does.
    const QString path = QStringLiteral("club/halls/") + pathID(id);
    std::function<QCoro::Task<bool>()> operation = [this, path]() -> QCoro::Task<bool> {
        co_await guarded(apiSend<HallDeletedReply>(path, QStringLiteral("DELETE"), std::nullopt));
        co_return true;
    };
    co_await guarded(writeClub<bool>(QStringLiteral("hall-") + id, operation));
    co_await guarded(loadHallTimes());
}

QCoro::Task<HallTimes::Slot> AppStore::saveHallSlot(std::optional<QString> id, HallSlotDraft draft) {
    HallTimes::Slot saved = co_await guarded(saveHallSlot(std::move(id), std::move(draft), std::nullopt, {}));
    co_return saved;
}

// Works like saveHall with a merge, but also returns the slot as the server answered it.
QCoro::Task<HallTimes::Slot> AppStore::saveHallSlot(std::optional<QString> id, HallSlotDraft draft,
                                                    std::optional<HallSlotDraft> opened, fieldmerge::Asker ask) {
    checkHallPlanEditable(hallTimes());
    // The free texts are cleaned in the draft before the merge, so that a stray line break alone
    // is not taken for a change by the user.
    for (QString* text : {&draft.bookedWith, &draft.keyHolder, &draft.note})
        *text = oneLineText(*text);
    if (id && opened) {
        // The fresh plan serves twice: it holds the saved slot and supplies the hall and team
        // names for the questions.
        const HallTimes now = co_await guarded(hallTimesNow());
        if (const auto saved = savedDraft<HallSlotDraft>(now.hallSlots, *id))
            draft = co_await guarded(
                fieldmerge::settle(fieldmerge::merge(hallSlotFields(now), *opened, draft, *saved), ask));
    }
    const QString path = id ? QStringLiteral("club/hall-slots/") + pathID(*id) : QStringLiteral("club/hall-slots");
    // A hall time is changed with PATCH, unlike halls and closures, which use PUT.
    const QString method = id ? QStringLiteral("PATCH") : QStringLiteral("POST");
    const QString key = QStringLiteral("slot-") + (id ? *id : QStringLiteral("new"));
    // writeClub hands back only a bool, so the slot leaves the operation through this shared
    // object, which each copy of the lambda points to.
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
    // Taken from the reply to the write and not looked up in the reloaded plan, so it is there
    // even if the reload failed.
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

// Leaves the slot itself alone and sets or clears only its series.
QCoro::Task<void> AppStore::linkSeries(QString slotID, std::optional<QString> seriesID) {
    const auto plan = hallTimes();
    // The right to link belongs to the single slot: canLink decides here and not the plan's
    // canEdit. With no plan loaded, or a slot it does not hold, the answer stays no.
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
    // The same key as for saving and deleting this slot, since all three change one record.
    co_await guarded(writeClub<bool>(QStringLiteral("slot-") + slotID, operation));
    co_await guarded(loadHallTimes());
}

// Asks the server about a draft closure and gives its answer to the caller. It does not go through
// writeClub and reloads nothing, yet needs the same right as saving.
QCoro::Task<HallClosurePreview> AppStore::previewHallClosure(HallClosureDraft draft) {
    checkHallPlanEditable(hallTimes());
    if (!m_api)
        throw CancelledError();
    const HallClosurePreview preview = co_await guarded(
        m_api->requestWith<HallClosurePreview>(QStringLiteral("club/hall-closures/preview"), QStringLiteral("POST"), draft));
    HallClosurePreview copy = preview;
    co_return copy;
}

// The merge treats the place as one field and names it from the plan just read, so a hall renamed
// meanwhile appears under its new name.
QCoro::Task<void> AppStore::saveHallClosure(std::optional<QString> id, HallClosureDraft draft,
                                            std::optional<HallClosureDraft> opened, fieldmerge::Asker ask) {
    checkHallPlanEditable(hallTimes());
    if (id && opened) {
        const HallTimes now = co_await guarded(hallTimesNow());
        if (const auto saved = savedDraft<HallClosureDraft>(now.closures, *id))
            draft = co_await guarded(
                fieldmerge::settle(fieldmerge::merge(hallClosureFields(now), *opened, draft, *saved), ask));
    }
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
    // After a closure is saved the active team's events are loaded again too, following the plan.
    // Without an active team that step is left out.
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
    // Runs under the key that saving this closure uses, then refreshes plan and events in the same
    // order as saveHallClosure.
    co_await guarded(writeClub<bool>(QStringLiteral("closure-") + id, operation));
    co_await guarded(loadHallTimes());
    if (activeTeam())
        co_await guarded(loadEvents());
}
