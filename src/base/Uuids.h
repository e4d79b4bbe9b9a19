#pragma once
#include <QString>
#include <QStringView>
#include <QUuid>
#include <optional>

// UUID text as the server and our files write it: 36 characters, upper case.
QString uuidText(const QUuid& uuid);

// Accepts exactly the 8-4-4-4-12 hexadecimal form (either case); no braces,
// no surrounding space, nothing shorter or longer.
std::optional<QUuid> parseUuidStrict(QStringView text);
