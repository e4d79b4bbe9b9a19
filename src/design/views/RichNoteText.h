#pragma once
// A stored note for reading, with its bold, italic, underline and links, as selectable
// text. Notes with markup beyond the rich subset show their Markdown reading; notes that
// cannot be read show a notice, never raw markup. The text is laid out by our own code
// from the parsed runs (Qt's HTML and Markdown readers are never used).
#include <QTextBrowser>

class RichNoteText : public QTextBrowser {
    Q_OBJECT
public:
    enum class Reading { rich, markdown, notice };

    explicit RichNoteText(const QString& text = QString(), QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    Reading reading() const { return m_reading; }
    QString shownText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();
    void openLink(const QUrl& url);

    QString m_text;
    Reading m_reading = Reading::rich;
};
