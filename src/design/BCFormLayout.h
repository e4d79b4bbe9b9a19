#pragma once
// A form layout whose rows always take the heights their items ask at the width they are given.
// QFormLayout keeps one set of row heights, those of the last width it measured, and answers a
// width it measured before from its stored height: asked for its height at its preferred width
// between measuring its width and placing its rows (a scroll area or a parent sizing itself may
// ask), it placed the rows with the preferred width's heights, and a text that wraps into more
// lines at its real width was cut to the lines it takes at the preferred one.
#include <QFormLayout>

class BCFormLayout : public QFormLayout {
public:
    explicit BCFormLayout(QWidget* parent = nullptr) : QFormLayout(parent) {}

    void setGeometry(const QRect& rect) override;

private:
    // Names each row's field by its label (a field the screen named keeps its name), so that a
    // form names its fields for assistive technologies without each being taught.
    void nameFields();
    // True when an item that has a height for its width was given less than it asks at its width.
    bool rowsShort() const;
};
