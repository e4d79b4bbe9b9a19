// The account's calendar feed: a secret address per account that serves the events of
// its teams as iCalendar, for a calendar application to subscribe to.
#include "Routes.h"

#include <QRandomGenerator>

namespace devbackend {

namespace {

// The feed's name: its owner's club, else the demo club's.
QString feedName(const DemoWorld& world, const QString& accountId) {
    const Club::Organization* club = world.club(world.clubOf(accountId));
    return club ? club->name : world.organization.name;
}


// The token alone leads from a public request back to the account, so it is stored beside the
// account id. The route that hands out the address keeps at most one entry per account.
struct Feed {
    QString accountId;
    QString token;
    bool operator==(const Feed&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("accountId", &Feed::accountId), coding::field("token", &Feed::token));
};

struct FeedsState {
    QList<Feed> feeds;
    bool operator==(const FeedsState&) const = default;
    static constexpr auto coding = coding::fields(coding::field("feeds", &FeedsState::feeds));
};

struct FeedReply {
    QString path;
    static constexpr auto coding = coding::fields(coding::field("path", &FeedReply::path));
};

// Escapes a text for an iCalendar value. Backslashes go first: "a;b" becomes "a\;b", and a later
// backslash pass would double the one just added. Line breaks turn into the two characters "\n",
// and carriage returns are dropped, so no text can start a property line of its own.
QString icsText(QString text) {
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u';', QStringLiteral("\\;"));
    text.replace(u',', QStringLiteral("\\,"));
    text.replace(u'\n', QStringLiteral("\\n"));
    text.remove(u'\r');
    return text;
}

// Written in UTC with a closing Z, which spares the feed a time zone definition: 15:00 at UTC+1 on
// 8 March 2025 becomes 20250308T140000Z.
QString icsDate(const QDateTime& date) {
    return date.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

class CalendarArea : public AreaWith<FeedsState> {
public:
    QString name() const override { return QStringLiteral("calendar"); }

    void addRoutes(DevBackend& backend) override {
        DevBackend* b = &backend;
        // The first request creates the account's token and later ones find it again, so an
        // address already subscribed to keeps working.
        backend.on("GET", "account/calendar-feed", [this](Call& call) {
            auto found = std::find_if(state.feeds.cbegin(), state.feeds.cend(),
                                      [&](const Feed& feed) { return feed.accountId == call.accountID; });
            QString token;
            if (found != state.feeds.cend()) {
                token = found->token;
            } else {
                // Two 64-bit numbers from the system's generator in hexadecimal. They are not
                // padded with zeros, so the length can vary, up to 32 digits.
                token = QString::number(QRandomGenerator::system()->generate64(), 16) +
                        QString::number(QRandomGenerator::system()->generate64(), 16);
                state.feeds.append(Feed{call.accountID, token});
            }
            return DevBackend::reply(FeedReply{QStringLiteral("/api/mobile/calendar/") + token + QStringLiteral(".ics")});
        });
        // Public because a calendar application subscribes without signing in; the token in the
        // path takes the place of the account.
        backend.on("GET", "calendar/{}", [this, b](Call& call) {
            QString token = call.param(0);
            if (!token.endsWith(QLatin1String(".ics")))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            token.chop(4);
            // The path ".ics" leaves an empty token, which matches no feed. An unknown token gets
            // the same 404 as a wrong ending.
            const auto feed = std::find_if(state.feeds.cbegin(), state.feeds.cend(),
                                           [&](const Feed& f) { return !token.isEmpty() && f.token == token; });
            if (feed == state.feeds.cend())
                return DevBackend::error(404, QStringLiteral("NotFound"));
            const DemoWorld& world = b->world();
            QStringList lines = {QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("VERSION:2.0"),
                                 QStringLiteral("PRODID:-//Brindlecot//Development backend//EN"),
                                 QStringLiteral("X-WR-CALNAME:") + icsText(feedName(world, feed->accountId))};
            const QString stamp = icsDate(b->now());
            for (const Event& event : world.events) {
                // What the owner may see is decided at each request, so the feed follows changes
                // in the world without a new address.
                if (!world.canSee(feed->accountId, event))
                    continue;
                // The end is worked out from the type: a game at 15:00 ends at 18:00, anything
                // else at 17:00.
                const qint64 hours = event.type == u"GAME" ? 3 : 2;
                lines << QStringLiteral("BEGIN:VEVENT") << QStringLiteral("UID:") + event.id + QStringLiteral("@brindlecot.test")
                      << QStringLiteral("DTSTAMP:") + stamp << QStringLiteral("DTSTART:") + icsDate(event.date)
                      << QStringLiteral("DTEND:") + icsDate(event.date.addSecs(hours * 3600))
                      << QStringLiteral("SUMMARY:") + icsText(event.title);
                if (event.location)
                    lines << QStringLiteral("LOCATION:") + icsText(*event.location);
                if (event.description)
                    lines << QStringLiteral("DESCRIPTION:") + icsText(*event.description);
                lines << QStringLiteral("END:VEVENT");
            }
            // The join puts CRLF only between lines; the last line gets its own below, as
            // iCalendar ends every line with one.
            lines << QStringLiteral("END:VCALENDAR");
            return ServerReply::text(200, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(),
                                     "text/calendar; charset=utf-8");
        }, DevBackend::Access::publicRoute);
    }
};

} // namespace

std::unique_ptr<Area> makeCalendarArea() {
    return std::make_unique<CalendarArea>();
}

} // namespace devbackend
