#pragma once
// Texts the shell derives from server values.
#include "api/contracts/Account.h"

#include <QString>
#include <optional>

namespace ShellText {
// "OUTSIDE" → "Outside hitter" …; any other code as a formatted code.
QString positionLabel(const QString& code);
// "_" → " ", then each word capitalised ("HEAD_COACH" → "Head Coach").
QString formattedCode(const QString& code);
// The name when it has non-blank characters, else the e-mail by the same test, else
// "Team member".
QString accountDisplayName(const Account& account);
} // namespace ShellText
