#pragma once
// The row of the arrow editor's chips, one per arrow, drawn by one widget: each chip looks as a
// small kit button with the arrow's number and emphasis (outlined while selected), takes the
// pointer and the keyboard as such a button does (a Tab stop each, the arrows going on as Tab
// does, Space, Return and Enter pressing it), and is an accessible button of its own. It lies
// in a scroll area that shows as many as fit; the keyboard's chip is scrolled into view.
#include "design/BCButton.h"
#include "design/BCDrawnRows.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;

class AttackDirectionChipStrip : public QWidget, public BCShadowSource, public BCDrawnRows {
    Q_OBJECT
public:
    struct Chip {
        QString id;
        QString title;
        QString systemImage;
        QString accessibleName;
        bool selected = false;
    };
    // A chip as it is drawn, in the strip's coordinates.
    struct Face {
        QString id;
        QRect frame;     // what takes the pointer
        QRectF body;     // the visible body
        QRectF titleRoom; // where the title wraps, beside the symbol
        QString title;
        QString systemImage;
        BCButton::Variant variant = BCButton::Variant::ghost;
        BCButton::Size size = BCButton::Size::small;
    };

    explicit AttackDirectionChipStrip(QWidget* parent = nullptr);
    ~AttackDirectionChipStrip() override;

    void setChips(QList<Chip> chips);
    const QList<Chip>& chips() const { return m_chips; }
    // A press of the chip at `index` (a click, Space, Return or an assistive technology).
    void setOnPress(std::function<void(int)> pressed) { m_onPress = std::move(pressed); }

    // Every chip's place and look; `inView`: only those the scroll area shows some of.
    QList<Face> faces(bool inView = false) const;
    std::optional<int> chipAt(const QPoint& point) const;
    // The chip the keyboard is on (kept while the strip has no focus).
    std::optional<int> keyboardChip() const { return m_current; }
    // The keyboard on a chip, as Tab would put it there.
    void focusChip(int index, Qt::FocusReason reason);
    // The part of the strip the panes round it show, in its own coordinates.
    QRect shownRect() const;

    // Each chip's title where it draws it, for the screen audit.
    Q_INVOKABLE QVariantList drawnTextCells() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // The keyboard's ring round the chip it is on, drawn over the surroundings as a button's is.
    QList<BC::ShadowLayer> shadowLayers() const override { return {}; }
    double shadowRadius() const override { return BC::Radius::control; }
    void paintOutside(QPainter& painter, const QRectF& rect) const override;
    bool ringsFocus() const override { return true; }
    void paintFocusRing(QPainter& painter, const QRectF& rect) const override;
    QMargins outsideReach() const override { return QMargins(4, 4, 4, 4); }

    // As drawn rows: a chip each, an accessible button with its arrow's name.
    int drawnRowCount() const override { return int(m_chips.size()); }
    QString drawnRowKey(int row) const override { return m_chips[row].id; }
    QRect drawnRowRect(int row) const override { return frameOf(row); }
    int currentDrawnRow() const override;
    QRect drawnRingRect() const override;
    QString drawnRowName(int row) const override { return m_chips[row].accessibleName; }
    RowState drawnRowState(int row) const override;
    QAccessible::Role drawnRowRole() const override { return QAccessible::Button; }
    void walkToDrawnRow(int row, Qt::FocusReason reason) override;
    void focusDrawnRow(int row) override { focusChip(row, Qt::OtherFocusReason); }
    bool actOnDrawnRow(int row, const QKeyEvent* key) override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    struct Measure {
        QSize hint;
        QSize minimum;
        // The last heights the chip was asked for, by width.
        std::pair<int, int> heights[3] = {{-1, 0}, {-1, 0}, {-1, 0}};
        int nextHeight = 0;
    };
    // The kit's button the chips are measured and drawn with, one chip at a time (never shown).
    BCButton& face(int index) const;
    void remeasure();
    void place();
    void press(int index);
    void moveKeyboard(int index);
    void bringIntoView();
    void updateChip(int index);
    QRect frameOf(int index) const;
    int chipHeightForWidth(int index, int width) const;

    QList<Chip> m_chips;
    mutable QList<Measure> m_measures;
    QList<QRect> m_frames;
    int m_rowHeight = 0;
    QSize m_hint;
    QSize m_minimum;
    BCButton* m_face = nullptr;
    std::unique_ptr<QHBoxLayout> m_layout;
    std::function<void(int)> m_onPress;
    std::optional<int> m_current;
    std::optional<int> m_pressed;     // the chip the pointer or Space holds down
    bool m_pressedOver = false;       // the pointer still over it
    bool m_spaceDown = false;
};
