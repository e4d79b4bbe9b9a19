#pragma once
// A note as attributed text: plain characters (UTF-16, as the text widgets count them)
// with the four note attributes per character. Paragraphs and list items are separated
// by "\n"; a line break inside a paragraph is U+2028; list items start with their marker.
#include <QList>
#include <QString>
#include <optional>

struct NoteAttributes {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::optional<QString> link;
    bool isEmpty() const { return !bold && !italic && !underline && !link; }
    bool operator==(const NoteAttributes&) const = default;
};

struct NoteRun {
    QString text;
    NoteAttributes attributes;
    bool operator==(const NoteRun&) const = default;
};

class NoteText {
public:
    NoteText() = default;
    explicit NoteText(const QString& plain, const NoteAttributes& attributes = {});

    const QString& plain() const { return m_text; }
    qsizetype length() const { return m_text.size(); }
    bool isEmpty() const { return m_text.isEmpty(); }
    // Maximal runs of equal attributes, in order.
    QList<NoteRun> runs() const;
    // The attributes of the character at `index` and the range of its run.
    NoteAttributes attributesAt(qsizetype index) const;
    std::pair<qsizetype, qsizetype> runRange(qsizetype index) const;
    // True when some character carries an attribute.
    bool hasAttributes() const;

    void append(const QString& text, const NoteAttributes& attributes = {});
    void append(const NoteText& other);
    // Replaces [start, start + length) (clamped to the text) by `text` carrying `attributes`.
    void replace(qsizetype start, qsizetype length, const QString& text, const NoteAttributes& attributes = {});
    // Changes the attributes of each character of [start, start + length).
    template <typename Change> void editAttributes(qsizetype start, qsizetype length, Change change) {
        const qsizetype end = std::min(m_text.size(), start + length);
        for (qsizetype i = std::max<qsizetype>(0, start); i < end; ++i)
            change(m_attributes[i]);
    }
    NoteText mid(qsizetype start, qsizetype length = -1) const;

    bool operator==(const NoteText&) const = default;

private:
    QString m_text;
    QList<NoteAttributes> m_attributes;
};
