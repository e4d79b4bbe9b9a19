#pragma once
// Runs a test in another system time zone (TZ) and puts the old one back after it.
#include <QByteArray>
#include <QtGlobal>

namespace testsupport {

class ScopedSystemZone {
public:
    explicit ScopedSystemZone(const char* zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_before(qgetenv("TZ")) {
        qputenv("TZ", zone);
    }
    ~ScopedSystemZone() {
        if (m_had)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
    }
    ScopedSystemZone(const ScopedSystemZone&) = delete;
    ScopedSystemZone& operator=(const ScopedSystemZone&) = delete;

private:
    bool m_had;
    QByteArray m_before;
};

} // namespace testsupport
