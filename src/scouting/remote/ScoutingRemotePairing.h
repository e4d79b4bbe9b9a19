#pragma once
#include <QString>
#include <QUrl>

// What a phone must know to drive one remote session: the advertised service
// name and the secret of its hello. Kept in memory only; never written or logged.
struct ScoutingRemotePairing {
    QString serviceName; // "Brindlecot Scouting " + 8 upper-case hexadecimal characters
    QString secret;      // 64 lower-case hexadecimal characters (32 random bytes)

    bool operator==(const ScoutingRemotePairing&) const = default;

    // brindlefield://scouting-remote?service=…&secret=…
    QUrl pairingURL() const;
};

// A fresh pairing from the system's secure random source; every call draws anew.
ScoutingRemotePairing makeScoutingRemotePairing();
