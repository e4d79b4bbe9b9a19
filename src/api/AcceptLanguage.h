#pragma once
#include <QString>
#include <QStringList>

// The "Accept-Language" value for the user's preferred languages, most preferred first:
// at most six, the first bare, then ";q=0.9" down to ";q=0.5"; "en" for none.
QString acceptLanguageValue(const QStringList& languages);

// The system's preferred languages as BCP 47 tags. The C/POSIX locale counts as none.
QStringList systemPreferredLanguages();
