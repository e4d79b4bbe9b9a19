/*
 * Shows a stored note as read-only text by writing parsed runs into the browser's document. The
 * rich parser is tried first, then the Markdown reading, and a notice stands in when both refuse.
 * The document is rebuilt from m_text on a new text, type size, color scheme or palette, so m_text
 * is the state to change. With the scroll bars off, the layout has to give the widget its full
 * height, which the size methods measure.
 */
#include "design/views/RichNoteText.h"
#include "design/BCLink.h"

#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"
#include "notes/InlineMarkdown.h"
#include "notes/NoteParser.h"
#include "notes/RichNoteParser.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

RichNoteText::RichNoteText(const QString& text, QWidget* parent) : QTextBrowser(parent) {
    setReadOnly(true);
    // With both settings off, a click just emits anchorClicked, and openLink() decides what
    // happens.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse
                            | Qt::LinksAccessibleByKeyboard);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    connect(this, &QTextBrowser::anchorClicked, this, &RichNoteText::openLink);
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, &RichNoteText::render);
    connect(&BCEnvironment::instance(), &BCEnvironment::colorSchemeChanged, this, &RichNoteText::render);
    // This is the class's own setText(), which hides the one in QTextEdit. The base version
    // guesses the format and may read the text as HTML, and a call through a QTextEdit pointer
    // would still reach it.
    setText(text);
}

void RichNoteText::setText(const QString& text) {
    m_text = text;
    render();
}

QString RichNoteText::shownText() const {
    return document()->toPlainText();
}

void RichNoteText::render() {
    QTextDocument* doc = document();
    // Clearing also drops the reader's selection, which is not restored.
    doc->clear();
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    QTextCharFormat base;
    base.setFont(BC::Typography::body());
    base.setForeground(BC::Colors::ink.resolve(scheme));
    QTextCursor cursor(doc);
    cursor.setCharFormat(base);
    const auto insert = [&cursor](const QString& text, const QTextCharFormat& format) {
        // Keep line feeds as paragraph breaks and U+2028 as a line break, as typed.
        cursor.insertText(text, format);
    };
    // An address that sanitizedLink refuses leaves the run as ordinary text: the words stay
    // readable but cannot be clicked.
    const auto linked = [](QTextCharFormat& format, const QString& address, BCColorScheme scheme) {
        if (const std::optional<QString> link = sanitizedLink(address)) {
            format.setAnchor(true);
            format.setAnchorHref(*link);
            format.setForeground(BC::Desktop::Colors::tintText.resolve(scheme));
        }
    };

    // The order decides the reading: a note both parsers accept is shown as rich.
    if (const std::optional<NoteText> rich = RichNoteParser::attributedString(m_text)) {
        m_reading = Reading::rich;
        for (const NoteRun& run : rich->runs()) {
            // Each run starts again from base, so bold or a link color cannot carry over into the
            // next run.
            QTextCharFormat format = base;
            QFont font = base.font();
            font.setBold(run.attributes.bold);
            font.setItalic(run.attributes.italic);
            format.setFont(font);
            format.setFontUnderline(run.attributes.underline);
            if (run.attributes.link)
                linked(format, *run.attributes.link, scheme);
            insert(run.text, format);
        }
    } else if (const std::optional<QString> markdown = NoteParser::markdown(m_text)) {
        m_reading = Reading::markdown;
        for (const InlineRun& run : InlineMarkdown::parse(*markdown)) {
            QTextCharFormat format = base;
            QFont font = base.font();
            font.setBold(run.strong);
            font.setItalic(run.emphasis);
            font.setStrikeOut(run.strike);
            if (run.code)
                font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
            format.setFont(font);
            if (run.link)
                linked(format, *run.link, scheme);
            insert(run.text, format);
        }
    } else {
        m_reading = Reading::notice;
        QTextCharFormat format = base;
        format.setForeground(BC::Colors::muted.resolve(scheme));
        insert(tr("This note’s formatting is preserved. Open it in the web planner to read it."), format);
    }
    updateGeometry();
}

// The address is checked here again, although render() has already checked it; one that fails is
// dropped silently.
void RichNoteText::openLink(const QUrl& url) {
    // Only the checked web and mail links; never a file.
    if (const std::optional<QString> link = sanitizedLink(url.toString(QUrl::FullyEncoded)))
        BCLink::open(this, QUrl(*link));
}

int RichNoteText::heightForWidth(int width) const {
    // Measure a clone so the shown document keeps its own width.
    std::unique_ptr<QTextDocument> clone(document()->clone());
    clone->setTextWidth(width);
    // Rounding up keeps the last line whole: a height of 40.2 gives 41.
    return int(std::ceil(clone->size().height()));
}

QSize RichNoteText::sizeHint() const {
    // Before layout the width may be tiny and would give a very tall hint. A width of 120 is
    // measured, and reported, as 200.
    const int width = std::max(200, this->width());
    return QSize(width, heightForWidth(width));
}

QSize RichNoteText::minimumSizeHint() const {
    // A minimum width of 0 lets the layout narrow the note, while the height stays what the
    // current width needs.
    return QSize(0, heightForWidth(std::max(1, width())));
}

void RichNoteText::resizeEvent(QResizeEvent* event) {
    QTextBrowser::resizeEvent(event);
    // The hints depend on the width, so the layout must ask for them again after a resize.
    updateGeometry();
}

void RichNoteText::changeEvent(QEvent* event) {
    QTextBrowser::changeEvent(event);
    // Colors are fixed in the character formats when the text is inserted, so a palette change
    // needs a new render.
    if (event->type() == QEvent::PaletteChange)
        render();
}
