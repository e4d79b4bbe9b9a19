// Decodes arbitrary bytes into a representative wire type under both date
// forms. Whatever decodes must encode and decode again; nothing may crash.
#include "base/coding/Coding.h"

#include <QDateTime>
#include <QUrl>
#include <QUuid>
#include <cstdlib>
#include <map>
#include <variant>

namespace {

enum class Kind { training, game, other };

struct Place {
    QString name;
    std::optional<QUrl> link;
    bool operator==(const Place&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("name", &Place::name), coding::field("link", &Place::link));
};

struct Point {
    static constexpr auto name = "point";
    QString _0;
    std::optional<bool> held;
    bool operator==(const Point&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("_0", &Point::_0), coding::field("held", &Point::held));
};
struct Undo {
    static constexpr auto name = "undo";
    bool operator==(const Undo&) const = default;
};

struct Item {
    QUuid id;
    QString title;
    Kind kind = Kind::other;
    QDateTime startsAt;
    std::optional<QDateTime> endsAt;
    qint64 count = 0;
    int small = 0;
    double ratio = 0;
    bool open = false;
    std::optional<QByteArray> blob;
    QList<Place> places;
    std::optional<QList<QString>> tags;
    std::map<QString, qint64> counts;
    std::map<qint64, QString> parts;
    QList<std::variant<Point, Undo>> actions;
    coding::Patch<double> floor;
    std::optional<Place> extra;
    bool operator==(const Item&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("id", &Item::id), coding::field("title", &Item::title).orDefault(),
        coding::field("kind", &Item::kind), coding::field("startsAt", &Item::startsAt),
        coding::field("endsAt", &Item::endsAt).nullWhenAbsent(), coding::field("count", &Item::count),
        coding::field("small", &Item::small).orDefault(), coding::field("ratio", &Item::ratio).orDefault(),
        coding::field("open", &Item::open).orDefault(), coding::field("blob", &Item::blob),
        coding::field("places", &Item::places), coding::field("tags", &Item::tags),
        coding::field("counts", &Item::counts).orDefault(), coding::field("parts", &Item::parts).orDefault(),
        coding::field("actions", &Item::actions).orDefault(), coding::field("floor", &Item::floor),
        coding::field("extra", &Item::extra).tolerant());
};

void check(const QByteArray& bytes, coding::Context context) {
    std::optional<QList<Item>> items;
    try {
        items = coding::decode<QList<Item>>(bytes, context);
    } catch (const coding::DecodeError&) {
        return;
    }
    QByteArray written;
    try {
        written = coding::encode(*items, context);
    } catch (const coding::EncodeError&) {
        return;
    }
    try {
        (void)coding::decode<QList<Item>>(written, context);
    } catch (const coding::DecodeError& error) {
        // What we write, we must be able to read.
        qFatal("written text does not read back: %s\n%s", error.what(), written.constData());
    }
}

} // namespace

template <> struct coding::Enum<Kind> {
    static constexpr std::array cases{std::pair{Kind::training, "TRAINING"}, std::pair{Kind::game, "GAME"},
                                      std::pair{Kind::other, "OTHER"}};
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    check(bytes, coding::wire());
    check(bytes, coding::file());
    try {
        (void)coding::decode<std::optional<Item>>(bytes, coding::wire());
    } catch (const coding::DecodeError&) {
    }
    return 0;
}
