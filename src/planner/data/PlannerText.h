#pragma once
// Text pieces the planner's display helpers and drill placement share.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace plannertext {

// The text's first user-perceived character (an accented letter or an emoji sequence is
// one); empty for empty text.
QString firstCharacter(const QString& text);
// Up to `count` leading user-perceived characters.
QString leadingCharacters(const QString& text, int count);
// The pieces between runs of white space and line breaks, empty ones dropped.
QStringList words(const QString& text);
// Plain decimal, no grouping.
inline QString number(qint64 value) { return QString::number(value); }
// " · ": a space, U+00B7 and a space.
inline QString separator() { return QStringLiteral(" \u00B7 "); }

// Whether a training starting at `start` is "tonight": from 17:00 local time. Before that it is
// the next training, and a drill that fits it just "Fits".
inline bool isTonight(const QDateTime& start) { return start.toLocalTime().time() >= QTime(17, 0); }

} // namespace plannertext
