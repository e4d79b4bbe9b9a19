// The coach's changes to a whole match plan (number, sharing, deletion) and the save of
// one section's text against the revision the edit started from.
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include "api/contracts/NonBlank.h"
#include "matches/MatchPlanRequests.h"
#include "store/AppStoreRequests.h"

using namespace storesupport;

namespace {

constexpr qsizetype kSectionLimit = 20000;

QString sectionTooLong() { return QStringLiteral("Sections can be up to 20,000 characters."); }

} // namespace

QCoro::Task<std::optional<MatchPlan>> AppStore::matchPlanNow(QString eventID) {
    const QUuid captured = scope();
    const MatchPlanContracts::Read current =
        co_await guarded(apiGet<MatchPlanContracts::Read>(MatchPlan::apiPath(eventID)));
    if (scope() != captured)
        throw ScopeChanged();
    std::optional<MatchPlan> plan = current.plan;
    co_return plan;
}

QCoro::Task<void> AppStore::saveMatchNumber(QString eventID, QString number, std::optional<QString> opened,
                                            fieldmerge::Asker ask) {
    if (!m_api)
        throw CancelledError();
    if (opened) {
        // A number another coach saved meanwhile stays unless this coach changed it too.
        const QUuid captured = scope();
        const std::optional<MatchPlan> current = co_await guarded(matchPlanNow(eventID));
        if (current) {
            // Compared as the number is sent: one that shows nothing clears it.
            const auto sent = [](const QString& text) { return nonBlank(text).value_or(QString()); };
            const QList<fieldmerge::Field<QString>> fields{
                {QStringLiteral("match number"),
                 [sent](const QString& a, const QString& b) { return sent(a) == sent(b); },
                 [](QString& to, const QString& from) { to = from; },
                 [sent](const QString& text) { return fieldmerge::quoted(sent(text)); }}};
            number = co_await guarded(fieldmerge::settle(
                fieldmerge::merge(fields, *opened, number, current->matchNumber.value_or(QString())), ask));
            if (scope() != captured)
                throw ScopeChanged();
        }
    }
    std::shared_ptr<MobileAPI> api = m_api;
    const MatchPlanWrite operation = [api, eventID, number]() -> QCoro::Task<std::optional<MatchPlan>> {
        // The number goes as typed unless it shows nothing, which clears it.
        // outside the store: the lambda holds its own pointers and touches nothing of it
        MatchPlan plan = co_await MatchPlanRequests::updateMatchPlanNumber(api.get(), eventID, nonBlank(number));
        co_return std::optional<MatchPlan>(std::move(plan));
    };
    co_await guarded(writeMatchPlan(eventID, operation));
}

QCoro::Task<void> AppStore::shareMatchPlan(QString eventID) {
    if (!m_api)
        throw CancelledError();
    std::shared_ptr<MobileAPI> api = m_api;
    const MatchPlanWrite operation = [api, eventID]() -> QCoro::Task<std::optional<MatchPlan>> {
        // outside the store: the lambda holds its own pointers and touches nothing of it
        MatchPlan plan = co_await MatchPlanRequests::shareMatchPlan(api.get(), eventID);
        co_return std::optional<MatchPlan>(std::move(plan));
    };
    co_await guarded(writeMatchPlan(eventID, operation));
}

QCoro::Task<void> AppStore::unshareMatchPlan(QString eventID) {
    if (!m_api)
        throw CancelledError();
    std::shared_ptr<MobileAPI> api = m_api;
    const MatchPlanWrite operation = [api, eventID]() -> QCoro::Task<std::optional<MatchPlan>> {
        // outside the store: the lambda holds its own pointers and touches nothing of it
        MatchPlan plan = co_await MatchPlanRequests::unshareMatchPlan(api.get(), eventID);
        co_return std::optional<MatchPlan>(std::move(plan));
    };
    co_await guarded(writeMatchPlan(eventID, operation));
}

QCoro::Task<void> AppStore::deleteMatchPlan(QString eventID) {
    if (!m_api)
        throw CancelledError();
    std::shared_ptr<MobileAPI> api = m_api;
    const MatchPlanWrite operation = [api, eventID]() -> QCoro::Task<std::optional<MatchPlan>> {
        const QString path = MatchPlan::apiPath(eventID);
        // outside the store: the lambda holds its own pointers and touches nothing of it
        co_await api->request<MatchPlanContracts::Deleted>(path, QStringLiteral("DELETE"));
        co_return std::optional<MatchPlan>();
    };
    co_await guarded(writeMatchPlan(eventID, operation));
}

QCoro::Task<std::optional<MatchPlan::Person>> AppStore::saveMatchPlanSection(QString eventID,
                                                                             MatchPlan::SectionKey key, QString text,
                                                                             std::optional<qint64> baseRevision,
                                                                             std::optional<QString> opened,
                                                                             fieldmerge::Asker ask) {
    checkMatchPlanManage(eventID);
    const auto held = matchPlans().value(eventID);
    if (!held.plan)
        throw APIError::accessDenied();
    // The server's limit counts UTF-16 units, as QString does.
    if (text.size() > kSectionLimit)
        throw APIError::server(400, sectionTooLong());
    if (matchPlanWrites().contains(eventID))
        throw APIError::server(409, matchPlanBusy());
    if (!m_api)
        throw CancelledError();
    const QString path = MatchPlan::apiPath(eventID) + QStringLiteral("/sections/") + MatchPlan::rawValue(key);
    const auto loaded = held.plan->section(key);
    qint64 base = baseRevision.value_or(loaded ? loaded->revision : 0);
    const QUuid captured = scope();
    if (opened) {
        // Whatever another coach saved since the editor opened stays, unless this coach changed
        // the same lines.
        const std::optional<MatchPlan> current = co_await guarded(matchPlanNow(eventID));
        std::optional<MatchPlan::Section> now;
        if (current)
            now = current->section(key);
        if (now && now->revision != base) {
            text = co_await guarded(
                fieldmerge::settle(fieldmerge::TextMerge(*opened, text, now->text, QStringLiteral("text")), ask));
            if (scope() != captured)
                throw ScopeChanged();
            if (text.size() > kSectionLimit)
                throw APIError::server(400, sectionTooLong());
            base = now->revision;
        }
        if (matchPlanWrites().contains(eventID))
            throw APIError::server(409, matchPlanBusy());
    }
    const MatchPlanContracts::SectionSave body{text, base};

    editMatchPlanWrites([&](IdSet& set) { set.insert(eventID); });
    std::exception_ptr failure;
    std::optional<MatchPlan::Person> changedBy;
    try {
        MatchPlanContracts::SectionSaved saved =
            co_await guarded(m_api->requestWith<MatchPlanContracts::SectionSaved>(path, QStringLiteral("PUT"), body));
        if (scope() != captured)
            throw ScopeChanged();
        changedBy = saved.changedInMeantimeBy;
        auto entry = matchPlans().value(eventID);
        if (entry.plan) {
            MatchPlan& plan = *entry.plan;
            for (MatchPlan::Section& section : plan.sections) {
                if (section.key != key)
                    continue;
                section = saved.section;
                plan.updatedAt = std::max(plan.updatedAt, saved.section.updatedAt);
                const std::optional<MatchPlan> kept = plan;
                editMatchPlans([&](auto& map) { map.insert(eventID, entry); });
                storeOfflineMatchPlan(kept, eventID);
                break;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    endMatchPlanFlag(MatchPlanFlag::writes, eventID, captured);
    if (!failure)
        co_return changedBy;
    if (isServerError(failure, 400, QStringLiteral("InvalidMatchPlan")))
        throw APIError::server(400, sectionTooLong());
    if (scope() != captured)
        std::rethrow_exception(failure);
    handleSessionExpiry(failure);
    std::rethrow_exception(failure);
}
