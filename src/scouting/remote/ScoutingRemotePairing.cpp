/*
 * Turns a pairing into a link that a phone can open, and draws new pairings from the system's
 * random source.
 */
#include "scouting/remote/ScoutingRemotePairing.h"

#include <QRandomGenerator>
#include <QUrlQuery>
#include <QUuid>
#include <array>

QUrl ScoutingRemotePairing::pairingURL() const {
    QUrl url;
    url.setScheme(QStringLiteral("brindlefield"));
    url.setHost(QStringLiteral("scouting-remote"));
    QUrlQuery query;
    // The space in a name such as "Brindlecot Scouting 1A2B3C4D" becomes %20 here, and the
    // FullyEncoded query below keeps it in that form.
    query.addQueryItem(QStringLiteral("service"), QString::fromLatin1(QUrl::toPercentEncoding(serviceName)));
    query.addQueryItem(QStringLiteral("secret"), QString::fromLatin1(QUrl::toPercentEncoding(secret)));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

ScoutingRemotePairing makeScoutingRemotePairing() {
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    // Eight words of 4 bytes give 32 bytes, which toHex() turns into 64 characters.
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), qsizetype(sizeof words));
    ScoutingRemotePairing pairing;
    pairing.secret = QString::fromLatin1(bytes.toHex());
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    pairing.serviceName = QStringLiteral("Brindlecot Scouting ") + uuid.left(8);
    return pairing;
}
