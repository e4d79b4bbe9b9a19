#include "ScreenAuditServerTexts.h"

#include "DevBackend.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace screenaudit {

namespace {

// Keys whose texts are the backend's own: identifiers, codes the wire agrees on, addresses,
// secrets and times. Renaming one would break what the program reads rather than what it shows.
bool serverTextsIsKey(const QString& key) {
    static const QSet<QString> keys{QStringLiteral("id"),       QStringLiteral("type"),     QStringLiteral("status"),
                                    QStringLiteral("role"),     QStringLiteral("kind"),     QStringLiteral("email"),
                                    QStringLiteral("code"),     QStringLiteral("url"),      QStringLiteral("platform"),
                                    QStringLiteral("zone"),     QStringLiteral("timeZone"), QStringLiteral("locale"),
                                    QStringLiteral("language"), QStringLiteral("color"),    QStringLiteral("icon"),
                                    QStringLiteral("key"),      QStringLiteral("slug"),     QStringLiteral("rarity"),
                                    QStringLiteral("state"),    QStringLiteral("method"),   QStringLiteral("path"),
                                    QStringLiteral("generatedFor")};
    static const QStringList endings{QStringLiteral("Id"),    QStringLiteral("ID"),   QStringLiteral("Ids"),
                                     QStringLiteral("IDs"),   QStringLiteral("At"),   QStringLiteral("Url"),
                                     QStringLiteral("Token"), QStringLiteral("Date"), QStringLiteral("Type"),
                                     QStringLiteral("Status"), QStringLiteral("Code"), QStringLiteral("Key")};
    if (keys.contains(key))
        return true;
    for (const QString& ending : endings)
        if (key.endsWith(ending))
            return true;
    return false;
}

// A text a person reads: a word or more that starts with a capital and is not all capitals
// (the wire's codes are), four letters or longer, and no address.
bool serverTextsIsReadable(const QString& text) {
    if (text.size() < 4 || !text.front().isUpper() || text.contains(u'@') || text.contains(u'/'))
        return false;
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLower(); });
}

// Visits every readable text of `value` under keys that are not the backend's own.
template <class Visit>
QJsonValue serverTextsWalk(const QJsonValue& value, const QString& key, const Visit& visit) {
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (it.key() != u"areas" && it.key() != u"sessions")
                it.value() = serverTextsWalk(it.value(), it.key(), visit);
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (auto it = array.begin(); it != array.end(); ++it)
            *it = serverTextsWalk(*it, key, visit);
        return array;
    }
    if (value.isString() && !serverTextsIsKey(key) && serverTextsIsReadable(value.toString()))
        return visit(value.toString());
    return value;
}

} // namespace

namespace {

// The loads among `requests` (the API's GET paths, without their queries, each once): a reload
// may ask for another page or day of the same thing. The session's own (its sign-in, the
// realtime channel's credentials) are no screen's.
QStringList serverTextsLoads(const QList<devserver::ServerRequest>& requests) {
    QStringList loads;
    for (const devserver::ServerRequest& request : requests)
        if (request.method == u"GET" && request.path.startsWith(QLatin1String("/api/mobile/")) &&
            !request.path.startsWith(QLatin1String("/api/mobile/auth/")) && !loads.contains(request.path))
            loads.append(request.path);
    return loads;
}

} // namespace

ServerTexts serverTexts(devbackend::DevBackend& backend, qsizetype fromRequest, qsizetype openedUntil,
                        bool sessionAnswers) {
    ServerTexts texts;
    if (openedUntil >= fromRequest) {
        texts.opened = [&backend, fromRequest, openedUntil] {
            return serverTextsLoads(backend.requests.mid(fromRequest, openedUntil - fromRequest));
        };
        texts.taken = [&backend] { return backend.requests.size(); };
        texts.loadsFrom = [&backend](qsizetype from) { return serverTextsLoads(backend.requests.mid(from)); };
    }
    texts.answers = [&backend, fromRequest = sessionAnswers ? qsizetype(0) : fromRequest] {
        QStringList answers;
        QSet<QString> asked;
        const auto isLoad = [](const devserver::ServerRequest& request) {
            return request.method == u"GET" && request.path.startsWith(QLatin1String("/api/mobile/"));
        };
        QList<devserver::ServerRequest> requests = backend.requests.mid(fromRequest);
        // A screen shown from what the program loaded before it opened: the session's loads.
        if (std::none_of(requests.begin(), requests.end(), isLoad))
            requests = backend.requests;
        for (const devserver::ServerRequest& request : requests) {
            const QString load = request.path + u'?' + request.query;
            if (!isLoad(request) || asked.contains(load))
                continue;
            asked.insert(load);
            answers.append(QString::fromUtf8(backend.answer(request).body));
        }
        return answers;
    };
    texts.held = [&backend] {
        QSet<QString> held;
        const auto collect = [&held](const QString& text) {
            held.insert(text);
            return QJsonValue(text);
        };
        serverTextsWalk(coding::encodeJson(backend.world(), coding::wire()), QString(), collect);
        for (const devbackend::Area* area : backend.areasAs<devbackend::Area>())
            serverTextsWalk(area->save(), QString(), collect);
        return QStringList(held.begin(), held.end());
    };
    texts.rename = [&backend](const QString& from, const QString& to) {
        bool changed = false;
        // As a whole text and as whole words of a longer one: a name also stands in the texts
        // made of it ("Emma Lindqvist" in "Emma Lindqvist's serve").
        const QRegularExpression words(QStringLiteral("(?<![\\p{L}\\p{N}])%1(?![\\p{L}\\p{N}])")
                                           .arg(QRegularExpression::escape(from)),
                                       QRegularExpression::UseUnicodePropertiesOption);
        const auto rename = [&](const QString& text) {
            if (!text.contains(from))
                return QJsonValue(text);
            QString renamed = text;
            renamed.replace(words, to);
            changed = changed || renamed != text;
            return QJsonValue(renamed);
        };
        const QJsonValue world = serverTextsWalk(coding::encodeJson(backend.world(), coding::wire()), QString(), rename);
        if (changed)
            backend.world() = coding::decodeJson<devbackend::DemoWorld>(world, coding::wire());
        for (devbackend::Area* area : backend.areasAs<devbackend::Area>()) {
            changed = false;
            const QJsonValue state = serverTextsWalk(area->save(), QString(), rename);
            if (changed)
                area->load(state);
        }
    };
    return texts;
}

} // namespace screenaudit
