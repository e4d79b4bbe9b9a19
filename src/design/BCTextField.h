#pragma once
// The labelled form field: a label line (with " (optional)"), a body with an optional symbol
// and the input (one line, or four lines), and a message line that shows the error before
// the hint. An error that is present, even empty, marks the field invalid.
#include "design/BCPaint.h"
#include "design/BrindleTokens.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class BCSymbolLabel;
class BCTextLabel;

namespace BC {
struct FieldChromeColors {
    BCColor fill;
    BCColor border;
    std::optional<BCColor> ring;
    bool operator==(const FieldChromeColors&) const = default;
};
// Invalid decides the border before focus, focus before the enabled state.
FieldChromeColors fieldChrome(bool focused, bool invalid, bool enabled);
// Fill, 1-point inner border and, while focused (and `withRing`), the 3-point ring 1.5-4.5
// points outside.
void paintFieldChrome(QPainter& painter, const QRectF& body, bool focused, bool invalid, bool enabled, double radius,
                      BCColorScheme scheme, bool withRing = true);
// The focus ring alone (nothing when not focused).
void paintFieldRing(QPainter& painter, const QRectF& body, bool focused, bool invalid, bool enabled, double radius,
                    BCColorScheme scheme);
} // namespace BC

// The body of a field: fill and border inside, and the focus ring outside it, drawn under the
// body by an ancestor (see BCShadowSource), so that no parent clips it and the field's column
// keeps no margin for it: the body lines up with the headings and buttons around it.
class BCFieldBody : public QWidget, public BCShadowSource {
    Q_OBJECT
public:
    struct State {
        bool focused = false;
        bool invalid = false;
    };
    BCFieldBody(double radius, std::function<State()> state, QWidget* parent = nullptr);

    // Repaints the body and its ring (after a change of focus or validity).
    void refresh();
    double radius() const { return m_radius; }

    QList<BC::ShadowLayer> shadowLayers() const override { return {}; }
    double shadowRadius() const override { return m_radius; }
    void paintOutside(QPainter& painter, const QRectF& rect) const override;
    QMargins outsideReach() const override { return {5, 5, 5, 5}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    double m_radius;
    std::function<State()> m_state;
};

// The label line: text in ink, then " (optional)" in regular weight and muted. Hidden from
// accessibility (the input carries the label).
class BCFieldLabel : public QWidget {
    Q_OBJECT
public:
    BCFieldLabel(const QString& text, bool isOptional, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    bool isOptional() const { return m_optional; }
    // The whole line as drawn.
    QString displayText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString html(BCColorScheme scheme) const;
    QString m_text;
    bool m_optional;
};

// The message line: the error (with its symbol, in danger), else the reason a form refuses
// to go on (muted, in place of the hint, see BCRefusal), else the hint (muted), or nothing.
class BCFieldMessage : public QWidget {
    Q_OBJECT
public:
    BCFieldMessage(std::optional<QString> hint, std::optional<QString> error, QWidget* parent = nullptr);
    void setMessages(std::optional<QString> hint, std::optional<QString> error,
                     std::optional<QString> reason = std::nullopt);
    // Only the reason (a line of its own beside a stock field).
    void setReason(std::optional<QString> reason) { setMessages(m_hint, m_error, std::move(reason)); }
    bool showsError() const { return m_error.has_value(); }
    // Keeps one line of room from now on, shown or not: a form sized when it opens then has the
    // room for a reason that comes later, instead of scrolling it out of view.
    void keepRoom();
    // The text shown now ("" when the line is hidden).
    QString shownText() const;
    BCTextLabel* textLabel() const { return m_text; }
    // The error's symbol: none until an error first shows.
    BCSymbolLabel* icon() const { return m_icon; }

private:
    std::optional<QString> m_hint;
    std::optional<QString> m_error;
    std::optional<QString> m_reason;
    bool m_shown = false;
    BCSymbolLabel* m_icon = nullptr;
    BCTextLabel* m_text;
};

class BCTextField : public QWidget {
    Q_OBJECT
public:
    BCTextField(const QString& label, const QString& text = {}, std::optional<QString> prompt = std::nullopt,
                std::optional<QString> hint = std::nullopt, std::optional<QString> error = std::nullopt,
                std::optional<QString> systemImage = std::nullopt, bool isOptional = false, bool multiline = false,
                QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setError(std::optional<QString> error);
    void setHint(std::optional<QString> hint);
    // Why the form cannot go on because of this field, shown in place of the hint (the error
    // still comes first); see BCRefusal.
    void setRefusal(std::optional<QString> reason);
    std::optional<QString> error() const { return m_error; }
    bool isInvalid() const { return m_error.has_value(); }
    bool isFocused() const { return m_focused; }
    bool isMultiline() const { return m_multiline; }
    // The most characters (user-perceived) the text may have, 0 for none: typing or pasting
    // stops there, and a counter ("12/500") at the end of the label line shows how many are used.
    void setCharacterLimit(qsizetype limit);
    qsizetype characterLimit() const { return m_limit; }
    BCTextLabel* counter() const { return m_counter; }

    // The input widget (a QLineEdit, or a QPlainTextEdit when multiline).
    QWidget* input() const;
    QWidget* body() const;
    BCFieldLabel* labelLine() const { return m_label; }
    BCFieldMessage* message() const { return m_message; }

signals:
    void textChanged(const QString& text);
    void focusChanged(bool focused);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Body;
    void refresh();
    void keepToLimit();

    bool m_multiline;
    std::optional<QString> m_hint;
    std::optional<QString> m_error;
    std::optional<QString> m_reason;
    qsizetype m_limit = 0;
    BCTextLabel* m_counter = nullptr;
    bool m_focused = false;
    BCFieldLabel* m_label;
    Body* m_body;
    BCSymbolLabel* m_symbol = nullptr;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_plain = nullptr;
    BCFieldMessage* m_message;
};
