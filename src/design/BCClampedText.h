#pragma once
// Wrapped plain text of at most a few lines at the width it is given, cut with "…"; its
// height follows the width, so layouts give it the lines it shows and no more.
#include "design/BCTextLabel.h"

#include <QFont>
#include <QString>

class BCClampedText : public BCTextLabel {
    Q_OBJECT
public:
    BCClampedText(const QString& text, int maxLines, FontFunction font, BCColor color, QWidget* parent = nullptr);

    // The whole text (the label shows it cut to its lines).
    const QString& fullText() const { return m_full; }
    void setFullText(const QString& text);
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The lines `text` takes when wrapped at `width` in `font`.
    static int linesNeeded(const QString& text, const QFont& font, int width);
    // `text` cut at its head so that it fits in `maxLines` lines of `width` in `font`: the end
    // stays, the start gives way behind a leading "…".
    static QString headElided(const QString& text, const QFont& font, int width, int maxLines);
    // `text` cut at its tail to `maxLines` lines of `width`.
    static QString tailElided(const QString& text, const QFont& font, int width, int maxLines);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fit();
    int textWidth(int width) const;

    QString m_full;
    int m_maxLines;
};
