#pragma once
#include <QString>
#include <optional>

// The text itself, untrimmed, when it shows anything: at least one character that is
// neither white space nor a line break. Views chain candidates with it.
std::optional<QString> nonBlank(const QString& text);
std::optional<QString> nonBlank(const std::optional<QString>& text);
