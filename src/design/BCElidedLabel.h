#pragma once
// A free text that keeps to one line: cut with an ellipsis to the label's width, the whole
// text (line breaks as spaces) in its tool tip while it is cut. For rows that show what people
// typed (an answer's reason, a note), so that a long one never makes its row tall.
#include "design/BCTextLabel.h"

class BCElidedLabel : public BCTextLabel {
    Q_OBJECT
public:
    BCElidedLabel(const QString& text, FontFunction font, BCColor color, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_full; }
    bool isElided() const { return text() != m_full; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();
    QString m_full;
};
