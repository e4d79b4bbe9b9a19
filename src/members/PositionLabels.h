#pragma once
// The playing positions a coach picks from, and how any position code reads.
#include <QString>
#include <QStringList>
#include <optional>

// "OUTSIDE", "OPPOSITE", "SETTER", "MIDDLE", "LIBERO", "UNIVERSAL".
const QStringList& pickedPositionCodes();
// The label of a code ("Outside hitter"); another code with "_" as spaces, each word
// capitalised; "No position" for none.
QString pickedPositionLabel(const std::optional<QString>& code);
