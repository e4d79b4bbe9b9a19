#pragma once
// Single-question screens: the step screen frame (scrolling column at most 560 wide on the
// canvas, actions pinned in a bar at the bottom), the large heading, the hero tile and the
// hero field (a large single-line input with a leading view in the field chrome).
#include "design/BCSurface.h"

#include <QLineEdit>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

class QScrollArea;
class QVBoxLayout;
class BCFieldMessage;
class BCTextLabel;

class BCStepScreen : public BCCanvas {
    Q_OBJECT
public:
    static constexpr int maxColumnWidth = 560;

    BCStepScreen(QList<QWidget*> content, QList<QWidget*> actions, QWidget* parent = nullptr);

    void addContent(QWidget* widget);
    void addAction(QWidget* widget);

    QScrollArea* scrollArea() const { return m_scroll; }
    // The padded content column (paddings included) and the bar's padded action column.
    QWidget* contentColumn() const { return m_contentColumn; }
    QWidget* actionBar() const { return m_bar; }
    QWidget* actionColumn() const { return m_actionColumn; }

private:
    QScrollArea* m_scroll = nullptr;
    QWidget* m_contentColumn = nullptr;
    QVBoxLayout* m_content = nullptr;
    QWidget* m_bar = nullptr;
    QWidget* m_actionColumn = nullptr;
    QVBoxLayout* m_actions = nullptr;
};

class BCStepHeading : public QWidget {
    Q_OBJECT
public:
    // `message` is plain text unless the caller builds it as rich text from its own strings.
    BCStepHeading(const QString& title, const QString& message, Qt::TextFormat messageFormat = Qt::PlainText,
                  QWidget* parent = nullptr);
    BCTextLabel* titleLabel() const { return m_title; }
    BCTextLabel* messageLabel() const { return m_message; }

private:
    BCTextLabel* m_title;
    BCTextLabel* m_message;
};

// A square tile with a symbol, the usual lead of a hero field. Decorative.
class BCHeroTile : public QWidget {
    Q_OBJECT
public:
    BCHeroTile(const QString& systemImage, double size, QWidget* parent = nullptr);
    QString systemImage() const { return m_systemImage; }
    double tileSize() const { return m_size; }
    double cornerRadius() const { return 0.28 * m_size; }
    double symbolPixelSize() const { return 0.4 * m_size; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_systemImage;
    double m_size;
};

// The hero field. Text and focus belong to the screen: set them in, follow the signals out.
class BCHeroField : public QWidget {
    Q_OBJECT
public:
    BCHeroField(const QString& label, const QString& text, const QString& prompt, std::optional<QString> hint,
                std::optional<QString> error, std::optional<QString> identifier = std::nullopt,
                double tracking = 0, QWidget* lead = nullptr, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    bool isFocused() const;
    void setFocused(bool focused);
    void setHint(std::optional<QString> hint);
    void setError(std::optional<QString> error);
    // Why the form cannot go on because of this field, in place of the hint (see BCRefusal).
    void setRefusal(std::optional<QString> reason);
    std::optional<QString> error() const { return m_error; }
    bool isInvalid() const { return m_error.has_value(); }

    QLineEdit* input() const { return m_input; }
    QWidget* body() const { return m_body; }
    QWidget* lead() const { return m_lead; }
    // The line under the body: the error (with its icon) before the hint; hidden when neither.
    BCFieldMessage* message() const { return m_message; }
    QString messageText() const;
    // The chrome as drawn now.
    BCColor borderColor() const;
    BCColor fillColor() const;
    bool showsFocusRing() const;
    // The body's rectangle in this widget (the margin around it holds the focus ring).
    QRect bodyRect() const;

signals:
    void textChanged(const QString& text);
    void focusChanged(bool focused);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshMessage();

    QString m_label;
    std::optional<QString> m_hint;
    std::optional<QString> m_error;
    std::optional<QString> m_reason;
    double m_tracking;
    QWidget* m_body = nullptr;
    QWidget* m_lead = nullptr;
    QLineEdit* m_input = nullptr;
    BCFieldMessage* m_message = nullptr;
};
