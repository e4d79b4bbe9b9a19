/*
 * Saves edits to side-quest settings by a three-way merge. Both entry points fetch the current
 * settings, merge the values the editor opened with, the edited values and the saved ones field by
 * field, and let fieldmerge::settle put questions through the given asker. The settled result is
 * sent as a PATCH, unless it already matches what is saved. The two differ in their fields: a
 * fixed list for the settings, and a list built per call for the driving duties.
 */
#include "squad/SideQuestSettingsSave.h"

#include "api/MobileAPI.h"
#include "base/async/Cancellation.h"

namespace SideQuests {

namespace {

QString onOff(const bool& on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

const QList<fieldmerge::Field<Settings>>& settingsFields() {
    static const QList<fieldmerge::Field<Settings>> fields{
        fieldmerge::member(QStringLiteral("Scout quest"), &Settings::scout, onOff),
        fieldmerge::member(QStringLiteral("Helper quest"), &Settings::helper, onOff),
        fieldmerge::member(QStringLiteral("Driver quest"), &Settings::driver, onOff),
        fieldmerge::member(QStringLiteral("Referee quest"), &Settings::referee, onOff),
        fieldmerge::member(QStringLiteral("helper allowance"), &Settings::helperAllowance,
                                      [](const qint64& n) { return QString::number(n); }),
    };
    return fields;
}

// The optional result lets a reply without settings be told apart from a failed request, which
// throws. The path is held by reference, so callers await this at once while their own copy is
// alive.
QCoro::Task<std::optional<SettingsPayload>> savedNow(MobileAPI& api, const QString& path) {
    co_return co_await api.get<std::optional<SettingsPayload>>(path);
}

} // namespace

// Path and settings are taken by value so that they live in the coroutine frame across each
// suspension; the api is only referenced and must outlive the task.
QCoro::Task<SettingsPayload> saveSettingsEdit(MobileAPI& api, QString path, Settings opened, Settings mine,
                                              fieldmerge::Asker ask) {
    // Read past any load: the settings as saved at this moment.
    const std::optional<SettingsPayload> now = co_await savedNow(api, path);
    // With nothing saved, the opened values stand in, so the merge sees no change on the saved
    // side.
    const Settings saved = now ? now->settings : opened;
    const auto& fields = settingsFields();
    const std::optional<Settings> settled = co_await fieldmerge::settle(fieldmerge::merge(fields, opened, mine, saved), std::move(ask));
    if (!settled)
        throw CancelledError();
    // Requires an actual payload: without one, saved is only a copy of opened and there is no
    // server answer to return.
    if (now && sameRecord(*settled, saved, fields))
        co_return *now;
    const QString method = QStringLiteral("PATCH");
    const Settings body = *settled;
    SettingsPayload answer = co_await api.requestWith<SettingsPayload>(path, method, body);
    co_return answer;
}

QCoro::Task<SettingsPayload> saveDrivingEdit(MobileAPI& api, QString path, QList<QString> opened, QList<QString> mine,
                                             fieldmerge::Asker ask) {
    const std::optional<SettingsPayload> now = co_await savedNow(api, path);
    const QList<DutyType> types = now ? now->dutyTypes.value_or(QList<DutyType>()) : QList<DutyType>();
    QList<QString> saved;
    for (const DutyType& type : types)
        if (type.drivingDuty)
            saved.append(type.id);
    // No payload differs from a payload without driving types. The first falls back to opened; the
    // second leaves the list empty, meaning that none counts as driving now.
    if (!now)
        saved = opened;
    // One field for every duty type either side knows.
    QList<fieldmerge::Field<QList<QString>>> fields;
    QList<QString> ids;
    for (const DutyType& type : types)
        ids.append(type.id);
    // Ids missing from the current types still need a field, or an edit to them would escape the
    // merge. With types a and b, opened {a} and mine {a, c}, the fields cover a, b, c.
    for (const QList<QString>& side : {opened, mine})
        for (const QString& id : side)
            if (!ids.contains(id))
                ids.append(id);
    for (const QString& id : std::as_const(ids)) {
        // An id without a current duty type is shown as the raw id.
        QString title = id;
        for (const DutyType& type : types)
            if (type.id == id)
                title = type.title;
        // Equality looks at membership of this one id, so list order doesn't count as a change.
        // The lambdas capture id by value because the fields outlive the loop step.
        fields.append({title + QStringLiteral(" as a driving duty"),
                       [id](const QList<QString>& a, const QList<QString>& b) { return a.contains(id) == b.contains(id); },
                       [id](QList<QString>& into, const QList<QString>& from) {
                           // Removing first keeps the id from appearing twice when both lists
                           // contain it.
                           into.removeAll(id);
                           if (from.contains(id))
                               into.append(id);
                       },
                       [id](const QList<QString>& list) { return onOff(list.contains(id)); }});
    }
    const std::optional<QList<QString>> settled = co_await fieldmerge::settle(fieldmerge::merge(fields, opened, mine, saved), std::move(ask));
    if (!settled)
        throw CancelledError();
    if (now && sameRecord(*settled, saved, fields))
        co_return *now;
    const QString method = QStringLiteral("PATCH");
    const DrivingBody body{*settled};
    SettingsPayload answer = co_await api.requestWith<SettingsPayload>(path, method, body);
    co_return answer;
}

} // namespace SideQuests
