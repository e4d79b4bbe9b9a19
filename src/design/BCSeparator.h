#pragma once
// The " · " that joins the parts of one line ("Next training · 18:00"). Where such a line wraps
// it breaks after the separator, never before it: no line starts with a dangling "·".
#include <QString>
#include <QStringList>

namespace BCSeparator {

// `text` with the space before each " · " one that does not break (it draws as a space, and
// simplified() reads it as one).
QString kept(QString text);
// `parts` joined by " · ", kept as above.
QString joined(const QStringList& parts);

} // namespace BCSeparator
