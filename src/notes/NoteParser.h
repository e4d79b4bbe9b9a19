#pragma once
// Notes whose markup the rich reader refuses: a read-only Markdown-like reading (only
// strong, emphasis, strike-through, code and links are markup in it), and in-place
// editing of the note's text runs with every tag kept byte for byte.
#include <QList>
#include <QString>
#include <optional>

namespace NoteParser {
// The note's text for an inline-only Markdown renderer; none when the HTML is not well-formed.
std::optional<QString> markdown(const QString& html);
} // namespace NoteParser

struct PlannerNoteEdits {
    struct Fragment {
        int id = 0;
        qsizetype location = 0; // in `original`, UTF-16 units
        qsizetype length = 0;
        QString text;
        bool operator==(const Fragment&) const = default;
    };

    QString original;
    QList<Fragment> fragments;
    bool operator==(const PlannerNoteEdits&) const = default;

    // The text runs of a note as fragments; none when the HTML is not well-formed.
    static std::optional<PlannerNoteEdits> fromHTML(const QString& html);
    // The note rebuilt: each fragment's range replaced by its text, escaped.
    QString html() const;
};
