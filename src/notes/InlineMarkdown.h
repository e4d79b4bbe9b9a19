#pragma once
// An inline-only Markdown reading that keeps white space: strong (**), emphasis (*),
// strike-through (~~), code (`), links ([text](address)) and backslash escapes. Every
// other character, line breaks and list markers included, is text. Unmatched delimiters
// stay as written.
#include <QList>
#include <QString>
#include <optional>

struct InlineRun {
    QString text;
    bool strong = false;
    bool emphasis = false;
    bool strike = false;
    bool code = false;
    std::optional<QString> link;
    bool operator==(const InlineRun&) const = default;
};

namespace InlineMarkdown {
QList<InlineRun> parse(const QString& markdown);
} // namespace InlineMarkdown
