#pragma once
// The rows of the Drills section's sources and categories. In their column beside the grid
// they stand one under another across its width; above the grid, in a pane too narrow for
// the column, they stand side by side at their own widths and break onto further lines as
// words do. Either way the least width is the widest row's least, so a narrow pane never
// has to scroll sideways for them.
#include "design/BCArrangedLayout.h"

#include <QToolButton>

class DrillSourceRows : public BCBarLayout {
public:
    explicit DrillSourceRows(int gap) : BCBarLayout(gap) {}
    bool flows() const { return m_flows; }
    void setFlows(bool flows);
    // The width the rows ask one under another: the widest row's whole title.
    int columnWidth() const;
    QSize minimumSize() const override;
    QSize sizeHint() const override;

protected:
    int arrange(const QRect& rect, bool apply) const override;

private:
    bool m_flows = false;
};

// A row of the source list: a symbol and a title (a source and its count, a category) that
// ends in an ellipsis when the row is narrower than it, whole in its tool tip. Its size hint
// asks for the whole title; its least width keeps the symbol and a few letters.
class DrillSourceRow : public QToolButton {
public:
    DrillSourceRow(const QString& title, const QString& symbol, QWidget* parent);
    const QString& title() const { return m_title; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What the button draws round its title: the symbol, the gap and the style's margins.
    int chrome() const;
    int textWidth(const QString& shown) const;
    // The button's own size hint for the title it shows.
    QSize buttonHint() const;
    // A text's width as the button measures its title.
    int measuredWidth(const QString& text) const;
    // The font's and style's key, kept until either changes.
    const QString& settingKey() const;
    void elide();

    QString m_title;
    mutable QString m_setting;
};
