#pragma once
// The design's menu picker: every menu of choices in the program is one. The style draws it as
// the kit's picker (the inset capsule of a row of segments, the up-down chevron), the same
// body the segmented control takes as a menu at the largest text.
//
// A menu picker whose size hints are kept for the whole program by what they are measured
// from: the style, the font and screen density, the choices (texts and icons), the icon size,
// the size policy, the least contents length, the placeholder, the frame, whether it is
// editable and the layout direction. The stock combo box measures every choice's text the
// first time a layout asks for its size; a screen made again (the same menu with the same
// choices) takes the sizes its first one measured. A change of any of them measures afresh;
// a menu sized to its current choice is measured at every ask, as the stock one. The least
// size, as the stock box has it, stays what it first was until the style changes.
#include <QComboBox>

#include <optional>

class QHBoxLayout;
class QLabel;

class BCComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    QSize hint(bool least) const;
    // What the stock combo box measures for its size hint (or its minimum one).
    QSize measure(bool least) const;

    mutable std::optional<QSize> m_least;
};

// A form's labelled menu: the kit's label at the row's start (the picker its buddy), the picker
// at the row's end, as every setting chosen from a menu is laid out.
QHBoxLayout* labelledPickerRow(const QString& label, QComboBox* picker);
