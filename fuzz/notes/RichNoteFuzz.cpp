// Hostile stored notes into the note readers. Never a crash; whatever the rich reader
// accepts is written back (as markup, or as plain text where allowed) in a form that it
// reads again.
#include "notes/NoteParser.h"
#include "notes/RichNoteParser.h"
#include "notes/RichNoteWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString stored = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<NoteText> read = RichNoteParser::attributedString(stored)) {
        const QString written = RichNoteWriter::noteMarkup(*read, true);
        if (!written.isEmpty() && !RichNoteParser::attributedString(written))
            std::abort();
        const QString plainOrMarkup = RichNoteWriter::noteMarkup(*read, false);
        if (!plainOrMarkup.isEmpty() && !RichNoteParser::attributedString(plainOrMarkup))
            std::abort();
        (void)renumberLists(*read, NoteSelection{read->length() / 2, read->length()});
    }
    (void)NoteParser::markdown(stored);
    if (std::optional<PlannerNoteEdits> edits = PlannerNoteEdits::fromHTML(stored)) {
        for (PlannerNoteEdits::Fragment& fragment : edits->fragments)
            fragment.text += QStringLiteral("<&>");
        (void)edits->html();
    }
    return 0;
}
