/*
 * Builds the row for one person of an attendance list, along with the helpers that work out its
 * secondary line, its picture address and whether the person is the signed-in user. The
 * constructor passes the helpers' results to a BCRosterRow and joins the same facts into the
 * accessible name. It connects to no store signals, so a changed answer is shown by building a new
 * row.
 */
#include "events/ui/AttendanceEntryRow.h"

#include "design/BCBadge.h"
#include "design/BCRows.h"
#include "store/AppStore.h"

#include <QVBoxLayout>

namespace attendancerows {

std::optional<QString> detail(const Attendee::Member& member, const std::optional<EventPositions>& positions,
                              const std::optional<QString>& reason, bool compact) {
    // Parts go in a fixed order: a guest whose reason is "Ill" reads "Guest · Ill", or just
    // "Guest" when compact. A reason of nothing but spaces is left out.
    QStringList parts;
    if (member.isGuest)
        parts << QStringLiteral("Guest");
    if (!compact && positions && positions->eventPosition)
        parts << QStringLiteral("Position for this event");
    if (!compact && reason && !reason->trimmed().isEmpty())
        parts << *reason;
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

std::optional<QUrl> imageURL(const Attendee::Member& member) {
    if (!member.image)
        return std::nullopt;
    const QUrl url(*member.image);
    if (!url.isValid())
        return std::nullopt;
    // QUrl::host() returns an IPv6 address without its brackets, so the bare form is the one to
    // compare.
    const bool loopback = url.host() == u"127.0.0.1" || url.host() == u"localhost" || url.host() == u"::1";
    if (url.scheme() == u"https" || (url.scheme() == u"http" && loopback))
        return url;
    return std::nullopt;
}

bool isCurrentUser(const AppStore* store, const Attendee::Member& member) {
    if (!store)
        return false;
    const auto boot = store->bootstrap();
    return boot && boot->user.id == member.id;
}

} // namespace attendancerows

AttendanceEntryRow::AttendanceEntryRow(AppStore& store, AttendanceEntry entry, std::optional<EventPositions> positions,
                                       QWidget* parent)
    : QWidget(parent) {
    const std::optional<QString> reason = entry.response ? entry.response->reason : std::nullopt;
    m_detail = attendancerows::detail(entry.user, positions, reason, false);
    const std::optional<ResponseStatus> status =
        entry.response ? std::optional(entry.response->status) : std::nullopt;
    // The status is captured by value, so the badge callback does not depend on the constructor's
    // locals.
    m_row = new BCRosterRow(entry.user.displayName(), attendancerows::imageURL(entry.user), {}, m_detail,
                            attendancerows::isCurrentUser(&store, entry.user), true,
                            [status] { return BCBadge::response(status, false); }, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_row);
    QString spoken = entry.user.displayName();
    if (m_detail)
        spoken += QStringLiteral(", ") + *m_detail;
    spoken += QStringLiteral(", ") + (status ? ResponseStatuses::label(*status) : QStringLiteral("No response"));
    setAccessibleName(spoken);
}

QString AttendanceEntryRow::detailText() const { return m_detail.value_or(QString()); }
