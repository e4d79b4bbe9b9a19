#pragma once
// The volleyball position vocabulary: codes, display names, abbreviations, typed text.
#include <QString>
#include <QStringList>
#include <optional>

// The known position codes, in order.
const QStringList& positionCodes();
// Abbreviation of a known code; any other text comes back unchanged.
QString positionAbbreviation(const QString& code);
// Display name of a known code; other text with "_" as spaces, capitalised word by word.
QString positionName(const QString& code);
// Typed text to a code: a code or an abbreviation in any letter case; nothing otherwise.
std::optional<QString> positionCode(const QString& text);
