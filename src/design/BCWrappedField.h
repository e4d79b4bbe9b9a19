#pragma once
// A one-line text that wraps at its word breaks onto as many lines as it takes at the field's
// width, so that it shows whole in a narrow column at every text size (an objective, a card's
// players). As in every one-line field, a line break, paragraph break or tab typed or pasted
// becomes a space, and Return adds none (it goes on to the form, as a line edit's does).
#include <QPlainTextEdit>
#include <functional>

class BCWrappedField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit BCWrappedField(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    // Shows `text` without counting as an edit, the cursor after it as a line edit puts it.
    void setText(const QString& text);
    // The font it takes now and again whenever the text size changes (unset: the one it has).
    void setFontFunction(std::function<QFont()> font);
    // The least height of its one line (unset: a line edit's in its font), so that it stands as
    // high as the one-line fields beside it.
    void setLineHeight(std::function<int(const QFont&)> height);
    // The width that shows its text (or, empty, its placeholder) on one line.
    int oneLineWidth() const;
    // The lines it wraps its text to at its width now.
    int lineCount() const;

signals:
    // Typed or pasted by a person; never for setText.
    void textEdited(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // As tall as its lines at its width.
    void fitHeight();
    int chrome() const;

    std::function<QFont()> m_font;
    std::function<int(const QFont&)> m_lineHeight;
    bool m_showing = false;
    QFont m_probedFont;
    int m_probedHeight = 0;
};
