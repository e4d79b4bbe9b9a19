#pragma once
// Telling the user what happened: the banner, the toast and its presenter (Part of every
// screen that confirms outcomes), the empty state, the progress bar and the volleyball mark.
#include "base/async/Cancellation.h"
#include "base/async/TaskHandle.h"
#include "design/BCSurface.h"
#include "design/BrindleTokens.h"

#include <QBindable>
#include <QCoro/QCoroTask>
#include <QProperty>
#include <QUuid>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

class BCButton;
class BCSymbolLabel;
class BCTextLabel;
class QBoxLayout;
class QProgressBar;
class QVariantAnimation;

// ---- Banner --------------------------------------------------------------------------

class BCBanner : public QWidget {
    Q_OBJECT
public:
    enum class Tone { info, success, warning, danger };

    // `onDismiss` empty: no dismiss button. `action` (may be null) is placed under the texts. At
    // the accessibility sizes the symbol stands above the texts.
    BCBanner(const QString& title, std::optional<QString> message, Tone tone, std::function<void()> onDismiss = {},
             QWidget* action = nullptr, QWidget* parent = nullptr);

    static QString symbol(Tone tone);
    static BCColor symbolColor(Tone tone);
    static BCColor background(Tone tone);

    Tone tone() const { return m_tone; }
    BCButton* dismissButton() const { return m_dismiss; }
    BCTextLabel* titleLabel() const { return m_title; }
    BCTextLabel* messageLabel() const { return m_message; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Tone m_tone;
    BCTextLabel* m_title;
    BCTextLabel* m_message = nullptr;
    BCButton* m_dismiss = nullptr;
    QWidget* m_dismissSlot = nullptr;
};

// ---- Toast ---------------------------------------------------------------------------

struct BCToast {
    enum class Tone { success, info, danger };

    QUuid id = QUuid::createUuid();
    QString message;
    std::optional<QString> detail;
    Tone tone = Tone::success;
    std::optional<QString> actionTitle;

    static BCToast make(QString message, std::optional<QString> detail = std::nullopt, Tone tone = Tone::success,
                        std::optional<QString> actionTitle = std::nullopt) {
        BCToast t;
        t.message = std::move(message);
        t.detail = std::move(detail);
        t.tone = tone;
        t.actionTitle = std::move(actionTitle);
        return t;
    }
    // A toast is its identity: the same id is the same toast, whatever its texts.
    bool operator==(const BCToast& other) const { return id == other.id; }
};

// The card that shows one toast.
class BCToastView : public BCSurface {
    Q_OBJECT
public:
    BCToastView(const BCToast& toast, std::function<void()> onAction, std::function<void()> onDismiss,
                QWidget* parent = nullptr);
    void setToast(const BCToast& toast);
    const BCToast& toast() const { return m_toast; }

    BCTextLabel* messageLabel() const { return m_message; }
    BCTextLabel* detailLabel() const { return m_detail; }
    BCButton* actionButton() const { return m_action; }
    BCButton* dismissButton() const { return m_dismiss; }

    static QString symbol(BCToast::Tone tone);
    static BCColor symbolColor(BCToast::Tone tone);

private:
    BCToast m_toast;
    BCSymbolLabel* m_symbol;
    BCTextLabel* m_message;
    BCTextLabel* m_detail;
    BCButton* m_action;
    BCButton* m_dismiss;
};

// Presents the screen's optional toast over the bottom of `content`: a new toast is shown
// and announced, and leaves after 5 seconds unless it has an action; pressing the action or
// dismiss clears the state. A timer only ever clears its own toast.
class BCToastPresenter : public QObject {
    Q_OBJECT
public:
    using Sleeper = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)>;

    BCToastPresenter(QWidget* content, QBindable<std::optional<BCToast>> toast, std::function<void()> onAction);

    BCToastView* view() const { return m_view; }
    static constexpr std::chrono::milliseconds timeout{5000};
    // The wait behind the timeout (tests replace it with a fake clock); default: sleepFor.
    static void setSleeper(Sleeper sleeper);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void place();
    void startLife(const BCToast& toast);

    QWidget* m_content;
    QBindable<std::optional<BCToast>> m_toast;
    std::function<void()> m_onAction;
    QPropertyNotifier m_notifier;
    BCToastView* m_view = nullptr;
    QUuid m_shownId;
    TaskHandle m_life;
};

// ---- Empty state, progress, mark -----------------------------------------------------

namespace BC {
// The volleyball: a circle and six seams, designed on 1024 units, fitted to the shorter side.
QPainterPath volleyballPath(const QRectF& rect);
} // namespace BC

class BCVolleyballMark : public QWidget {
    Q_OBJECT
public:
    explicit BCVolleyballMark(BCColor color = BC::Colors::accent, double lineWidth = 3, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {52, 52}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BCColor m_color;
    double m_lineWidth;
};

class BCEmptyState : public QWidget {
    Q_OBJECT
public:
    BCEmptyState(const QString& title, std::optional<QString> message, std::optional<QString> systemImage,
                 QWidget* action = nullptr, QWidget* parent = nullptr);

    QWidget* graphic() const { return m_graphic; }
    BCTextLabel* titleLabel() const { return m_title; }
    BCTextLabel* messageLabel() const { return m_message; }

private:
    QWidget* m_graphic;
    BCTextLabel* m_title;
    BCTextLabel* m_message = nullptr;
};

class BCProgressBar : public QWidget {
    Q_OBJECT
public:
    BCProgressBar(const QString& label, std::optional<double> value, std::optional<QString> valueText = std::nullopt,
                  QWidget* parent = nullptr);

    void setValue(std::optional<double> value, std::optional<QString> valueText = std::nullopt);
    std::optional<double> value() const { return m_value; }
    // The text beside the label, and the accessibility value.
    QString valueText() const;
    QString accessibilityValue() const;
    static QString percentText(double value);
    // The filled fraction drawn now (0..1).
    double shownFraction() const { return m_shown; }
    bool isIndeterminate() const;

    BCTextLabel* labelText() const { return m_labelText; }
    BCTextLabel* valueLabel() const { return m_valueLabel; }
    QBoxLayout* labelRow() const { return m_row; }
    QProgressBar* indeterminateBar() const { return m_busy; }

private:
    void refresh(bool animate);
    void applyArrangement();

    class Track;
    std::optional<double> m_value;
    std::optional<QString> m_valueText;
    double m_shown = 0;
    BCTextLabel* m_labelText;
    BCTextLabel* m_valueLabel;
    QBoxLayout* m_row;
    QWidget* m_spacer;
    Track* m_track;
    QProgressBar* m_busy;
    QVariantAnimation* m_anim;
};
