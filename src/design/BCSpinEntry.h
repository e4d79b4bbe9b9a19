#pragma once
// A spin box that reads what is typed through the one number rule, and what it shows as a value.
// A plain QSpinBox drops the keys it cannot take and keeps the rest ("12.5" becomes 125, "1e3"
// 13), and shows typed text that is out of range or unfinished while it keeps its previous value:
// a sheet that reads value() would then send a number the person never typed or no longer sees.
#include <QSpinBox>
#include <QString>

#include <functional>
#include <optional>

class BCTypingWatch;
class QLineEdit;
class QObject;

// Every key stays on screen up to the longest number text; a text that is no whole number of
// the box's range stays as typed (also when the focus leaves, the window loses the activation,
// the box is hidden and shown again or Return is pressed) with no value until it is mended; the
// arrows step on from the last value it held. Its prefix and suffix stay whole around the
// number: no key edits them.
class BCSpinBox : public QSpinBox {
public:
    explicit BCSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;
    // Wide enough for the longest text a person plausibly types and the box refuses: its widest
    // bound with a sign and a decimal, and never under six digits, in the box's font now.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void stepBy(int steps) override;

protected:
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // The whole number of the box's range that `shown` (with prefix and suffix) reads as.
    std::optional<int> read(const QString& shown) const;
    // Whether `shown` still holds the whole prefix and suffix, apart.
    bool keepsAffixes(const QString& shown) const;
    bool showsValue() const;
    // Runs `base` (a handler of QAbstractSpinBox that puts the last value back over a text it
    // cannot read) and puts a refused text back as it was typed, with its cursor.
    template <typename Base>
    void keepingRefusedText(Base&& base);
    // The text as the person last typed or pasted it, whatever the box showed since.
    std::optional<QString> m_edited;
    // The value the box last showed as taken: set by the program or a step, left with, or
    // replaced whole. Never a value read from part of what is being typed ("100" on the way
    // to "1000"): an arrow on a refused text steps from this one.
    int m_accepted = 0;
    BCTypingWatch* m_typing = nullptr;
    // How much wider than Qt's own hint the longest refused text needs the box.
    int widthForRefusedText() const;
    // Keeps an editing key to the number between prefix and suffix; true when it is spent.
    bool keepsKeyOffAffixes(QKeyEvent* event);
};

namespace BC {
// The shown value (what the text reads, also while a box without keyboard tracking has not
// taken it yet); none while the text is no value in the box's range.
std::optional<int> shownSpinValue(const QSpinBox& box);
// Calls `changed` with the shown value on every keystroke, step and setValue.
void onShownSpinValue(QSpinBox* box, QObject* context, std::function<void(std::optional<int>)> changed);
// Sets `value` and shows it, also where the box showed a refused text while it held `value`
// (QSpinBox::setValue changes nothing then): a preset or a reset replaces what was typed.
void showSpinValue(QSpinBox* box, int value);
// The width `field` (a line edit a number is typed into) needs to show `widest` whole in its
// font now, with room for a mark at its end: `widest` is the longest text a person plausibly
// types there and it refuses (its widest value with a sign and a decimal); never under six digits.
int numberFieldWidth(const QLineEdit& field, const QString& widest = QString());
// "Enter a whole number from 1 to 100." for a box of that range.
QString spinRangeText(const QSpinBox& box);
} // namespace BC
