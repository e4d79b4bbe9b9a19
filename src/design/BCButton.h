#pragma once
// The one button of the client: seven variants, three sizes, press feedback, pending state.
// A click while pending does nothing: neither `clicked`, `activated` nor the action fire.
#include "design/BCPaint.h"
#include "design/BrindleTokens.h"

#include <QAbstractButton>
#include <QPainterPath>
#include <functional>
#include <optional>
#include <utility>

class QVariantAnimation;

namespace BCButtonStyle {
enum class Variant { primary, secondary, outline, ghost, danger, dangerSolid, link };
enum class Size { small, medium, large };

double controlHeight(Size size);
double horizontalPadding(Size size);
double symbolSpacing(Size size);
QFont labelFont(Size size);
// The label colour of a variant while enabled (also the pending indicator's tint).
BCColor labelColor(Variant variant);
} // namespace BCButtonStyle

namespace BC {
// The primary action surface: action colour, pressed veil, top light and bottom shade bands.
void paintActionFill(QPainter& painter, const QPainterPath& shape, bool pressed, BCColorScheme scheme);
} // namespace BC

// The busy mark: a turning arc, or the static "hourglass" symbol under reduce motion.
class BCPendingIndicator : public QWidget {
    Q_OBJECT
public:
    explicit BCPendingIndicator(BCColor tint, QWidget* parent = nullptr);
    void setTint(BCColor tint);
    BCColor tint() const { return m_tint; }
    bool isSpinning() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshMotion();

    BCColor m_tint;
    QVariantAnimation* m_spin;
};

// The primary surface as a widget of its own.
class BCActionFill : public QWidget {
    Q_OBJECT
public:
    explicit BCActionFill(double radius = BC::Radius::control, QWidget* parent = nullptr);
    void setPressed(bool pressed);
    bool isPressed() const { return m_pressed; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
    bool m_pressed = false;
};

class BCButton : public QAbstractButton, public BCShadowSource {
    Q_OBJECT
public:
    using Variant = BCButtonStyle::Variant;
    using Size = BCButtonStyle::Size;

    BCButton(const QString& title, const QString& systemImage, Variant variant, Size size, bool fullWidth = false,
             bool isPending = false, std::function<void()> action = {}, QWidget* parent = nullptr);
    // An icon-only button: a single symbol, no horizontal padding, at least as wide as high.
    static BCButton* iconOnly(const QString& systemImage, const QString& accessibleLabel, Variant variant, Size size,
                              QWidget* parent = nullptr);

    // The title, also while the button shows its symbol only (setIconOnly).
    QString title() const { return m_titleHidden ? m_hiddenTitle : text(); }
    void setTitle(const QString& title);
    // Shows the symbol only (a bar too narrow for the title) or the title again; the title
    // stays the button's accessible name.
    void setIconOnly(bool on);
    // The width the button asks with its title shown, also while it shows its symbol only: a bar
    // that folds its buttons to their symbols measures them with their words.
    int widthWithTitle() const;
    QString systemImage() const { return m_systemImage; }
    void setSystemImage(const QString& name);
    Variant variant() const { return m_variant; }
    void setVariant(Variant variant);
    Size buttonSize() const { return m_size; }
    void setButtonSize(Size size);
    bool isFullWidth() const { return m_fullWidth; }
    void setFullWidth(bool on);
    bool isIconOnly() const { return m_iconOnly; }
    bool isPending() const { return m_pending; }
    void setPending(bool pending);
    void setAction(std::function<void()> action) { m_action = std::move(action); }

    // Pressed as drawn: the toolkit's pressed flag and enabled.
    bool isPressedVisual() const { return isDown() && isEnabled(); }
    double pressScale() const;
    // The visible body (36/44/52 high, or the label for a link) inside the target frame.
    QRectF bodyRect() const;
    // Made the first time the button is pending (most buttons never are): nullptr until then.
    BCPendingIndicator* pendingIndicator() const { return m_indicator; }
    // The room the title wraps in, beside its lead, inside the body (the title is drawn centred in it).
    QRectF titleRoom() const;

    // Buttons share the title boxes they measure (per title, font and room); this drops them,
    // as a change of the installed fonts does.
    static void forgetMeasures();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // The keyboard focus ring lies outside the body, drawn by the ancestor that draws shadows,
    // so the body keeps its whole fill while focused.
    QList<BC::ShadowLayer> shadowLayers() const override { return {}; }
    double shadowRadius() const override { return BC::Radius::control; }
    void paintOutside(QPainter& painter, const QRectF& rect) const override;
    bool ringsFocus() const override { return true; }
    void paintFocusRing(QPainter& painter, const QRectF& rect) const override;
    QMargins outsideReach() const override { return QMargins(4, 4, 4, 4); }

signals:
    void activated();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const QFont& labelFont() const;
    QSizeF contentSize(double maxTextWidth) const;
    QSizeF textSize(const QFont& font, double width) const;
    double bodyHeightFor(double width) const;
    void refreshAccessibility();
    void placeIndicator();
    void showIndicator(bool shown);
    void animatePress(bool down);
    void refreshGeometry();
    void refreshHeightPolicy();

    QString m_systemImage;
    Variant m_variant;
    Size m_size;
    bool m_fullWidth;
    bool m_iconOnly = false;
    bool m_titleHidden = false; // set to its symbol only (setIconOnly), keeping its title here
    QString m_hiddenTitle;
    bool m_pending;
    std::function<void()> m_action;
    BCPendingIndicator* m_indicator = nullptr;
    QVariantAnimation* m_press;
    double m_pressProgress = 0;
    bool m_releasing = false;
    // The last title boxes measured (a layout asks for the same widths again and again, and each
    // answer shapes the whole title), for the font and title they were measured with.
    struct MeasuredText {
        double width = -1;
        QSizeF size;
    };
    // The label font of m_size at the text size it was made for.
    mutable QFont m_labelFont;
    mutable std::optional<std::pair<Size, BC::DynamicTypeSize>> m_labelFontFor;
    mutable QFont m_measuredFont;
    mutable QString m_measuredTitle;
    mutable int m_measuredGeneration = 0;
    mutable MeasuredText m_measured[4];
    mutable int m_nextMeasured = 0;
};
