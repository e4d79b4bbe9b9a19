#pragma once
// The one on/off control of the client: a box at the leading edge with its title beside it
// and, when given, a line of detail under the title. As a row of a card (a setting with its
// explanation) the texts take the leading edge and the box the trailing one. Title and detail wrap onto as many lines
// as the width leaves them (a word breaks only when it alone is wider than the line), and the
// whole control, texts included, takes the click. The box is the one the style draws for a
// table's check cells (`BCCheckMark::paint`), so every on/off mark of the client looks alike.
//
// It stays a QCheckBox: `toggled`, `clicked`, `isChecked` and the check box's accessibility
// are the toolkit's own; the detail is the accessible description.
#include "design/BrindleTokens.h"

#include <QCheckBox>

class QPainter;

namespace BCCheckMark {
// The side of the box at the current text size.
double side();
struct State {
    bool on = false;
    bool partial = false;
    bool hover = false;
    bool pressed = false;
    bool enabled = true;
};
// Draws the box (filled with the tint and a check when on, a dash when partial, an outline
// when off) centred in `rect`, in `scheme`'s colours.
void paint(QPainter& painter, const QRectF& rect, const State& state, BCColorScheme scheme);
} // namespace BCCheckMark

class BCCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit BCCheckBox(const QString& title = QString(), QWidget* parent = nullptr);

    // The line under the title, in the footnote style and the muted colour; empty for none.
    void setDetail(const QString& detail);
    QString detail() const { return m_detail; }

    // The texts at the leading edge and the box at the trailing edge, centred down the row.
    void setBoxAtTrailingEdge(bool trailing);
    bool boxAtTrailingEdge() const { return m_trailing; }

    // The title kept on one line, the control as wide as it: for a bar whose parts give way
    // whole (hidden when there is no room) rather than wrap. Off by default.
    void setOneLine(bool oneLine);
    bool isOneLine() const { return m_oneLine; }

    // The fonts of the title and the detail at the current text size.
    static QFont titleFont();
    static QFont detailFont();

    // Where the box is drawn, in the control's coordinates.
    QRectF boxRect() const;
    // Where the title and the detail are drawn (empty when there is none).
    QRect titleRect() const;
    QRect detailRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return !m_oneLine; }
    int heightForWidth(int width) const override;

protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Parts;
    Parts parts(int width) const;
    int widthFor(bool least) const;

    QString m_detail;
    bool m_trailing = false;
    bool m_oneLine = false;
};
