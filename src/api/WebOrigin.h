#pragma once
#include <QString>
#include <QUrl>
#include <optional>

// The companion web origin of the production API origin (a built-in table of one
// entry); none for any other origin. Compared by exact text: no case folding, no
// trailing-slash or default-port handling. Prefer the text form where the origin
// was configured as text (QUrl lower-cases hosts).
std::optional<QUrl> webOrigin(const QString& apiOriginText);
std::optional<QUrl> webOrigin(const QUrl& apiOrigin);
