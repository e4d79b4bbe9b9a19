#pragma once
// Reading stored notes (plain text or the small note markup shared with the web planner)
// into attributed text, the link check used on both sides, and the list helpers of the
// note editor. Pure functions; the reader never throws and never returns partial text.
#include "notes/NoteText.h"

#include <QString>
#include <optional>

struct ListMarker {
    QString kind; // "ul" or "ol"
    qsizetype length = 0;
    bool operator==(const ListMarker&) const = default;
};

struct NoteSelection {
    qsizetype location = 0;
    qsizetype length = 0;
    bool operator==(const NoteSelection&) const = default;
};

namespace RichNoteParser {
// The note as attributed text; none when its markup lies outside the subset (elements
// p, br, strong, b, em, i, u, a, ul, ol, li; attributes only href, target, rel on links;
// one list level) or is not well-formed. A text without anything tag-like is plain.
std::optional<NoteText> attributedString(const QString& stored);
// Whether `text` holds something that looks like a tag ("</?[a-zA-Z][^>]*>").
bool containsTag(const QString& text);
} // namespace RichNoteParser

// An https/http link with a host or a mailto link with an address, in absolute form; else none.
std::optional<QString> sanitizedLink(const QString& text);
// The list marker at the start of one line: "• " or "- " (ul, 2) or ASCII digits, "." and a space (ol).
std::optional<ListMarker> listMarker(const QString& line);

struct RenumberedNote {
    NoteText text;
    NoteSelection selection;
};
// Numbers every run of consecutive numbered lines 1, 2, 3 … and moves the selection along.
RenumberedNote renumberLists(const NoteText& text, NoteSelection selection);
