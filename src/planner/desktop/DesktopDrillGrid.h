#pragma once
// The Drills section's grid of drill cards, drawn by one widget straight from the drills: each
// card (outline and backdrop, diagram, name, length and players, fit badge, source) is painted
// where it stands as a card widget of its own would show it, only for the rows in view. A hidden
// card laid out at each column width tells where the parts go, and hidden badges measure and
// colour the fits. The grid answers for its cards the pointer (a click chooses a drill, the
// texts' tool tips, the pointing hand over a card), the keyboard (the grid is one Tab stop, the
// chosen drill's card, else the first: the arrows, Home and End choose another and take the
// ring to it, Return and Space open it) and assistive technologies (a child for each card with
// its name, selection and focus).
#include "design/BCDrawnRows.h"
#include "design/BCPaint.h"
#include "planner/data/PlannerContracts.h"

#include <QHash>
#include <QScrollArea>
#include <optional>

class BCBadge;
class DesktopDrillCard;
class QAccessibleInterface;

class DesktopDrillGrid : public QWidget, public BCShadowSource, public BCDrawnRows {
    Q_OBJECT
public:
    static constexpr int margin = 16;
    static constexpr int spacing = 14;
    static constexpr int minimumColumnWidth = 220;

    // Lives inside `area`, which it fills across.
    explicit DesktopDrillGrid(QScrollArea* area);
    ~DesktopDrillGrid() override;

    // `shortFit`: a fitting drill's badge says "Fits" rather than "Fits tonight".
    void setDrills(QList<PlannerContracts::LibraryDrill> drills, std::optional<QString> selected, bool showsFit,
                   bool shortFit = false);
    const QList<PlannerContracts::LibraryDrill>& drills() const { return m_drills; }
    const std::optional<QString>& selectedDrill() const { return m_selected; }
    int columnCount() const;
    int cardHeight() const { return m_cardHeight; }
    // Where the drill's card stands in the grid (empty for a drill it does not show).
    QRect cardRect(const QString& id) const;
    // The drill whose card lies under the point.
    std::optional<QString> drillAt(const QPoint& point) const;
    // The drill whose card is the grid's Tab stop: the chosen one, else the first.
    QString stopDrill() const;
    // The drill whose card the keyboard is on while the grid has the focus.
    std::optional<QString> keyboardDrill() const;
    // What a card shows: where its texts and badge stand (in the card) and the texts as drawn.
    struct CardLook {
        QRect diagram;
        QRect name;
        QRect length;
        QRect source;
        QRect badge;
        QFont nameFont;
        QFont lengthFont;
        QFont sourceFont;
        QString nameText; // cut to its line
        QString lengthText;
        QString sourceText;
        QColor ink;       // the name's
        QColor secondary; // the length's and the source's
        // The three fonts' keys, spelt once with the look: the kept lines' heights and cuts are
        // found by them at every card painted.
        QString nameFontKey;
        QString lengthFontKey;
        QString sourceFontKey;
    };
    std::optional<CardLook> cardLook(const QString& id) const;
    // The card's accessible child.
    QAccessibleInterface* cardAccessible(const QString& id) const;
    // Scrolls the drill's row into view.
    void showDrill(const QString& id);
    // The cards' texts where they draw them, for the screen audit.
    Q_INVOKABLE QVariantList drawnTextCells() const;
    // What each card's court draws, where the card stands, as DrillPictureMarks.
    Q_INVOKABLE QVariantList drillPicturesMarks() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // The keyboard's ring round its card, drawn by the style's focus frame.
    QList<BC::ShadowLayer> shadowLayers() const override { return {}; }
    double shadowRadius() const override { return 12; }
    void paintOutside(QPainter& painter, const QRectF& rect) const override;
    bool ringsFocus() const override { return true; }
    void paintFocusRing(QPainter& painter, const QRectF& rect) const override;
    QMargins outsideReach() const override { return QMargins(4, 4, 4, 4); }

    // As drawn rows: a card each, Up and Down a row of cards on.
    int drawnRowCount() const override { return int(m_drills.size()); }
    QString drawnRowKey(int row) const override { return m_drills.at(row).id; }
    int drawnRowIndex(const QString& key) const override { return indexOf(key); }
    QRect drawnRowRect(int row) const override;
    int currentDrawnRow() const override;
    QString drawnRowName(int row) const override;
    RowState drawnRowState(int row) const override;
    void walkToDrawnRow(int row, Qt::FocusReason reason) override;
    void focusDrawnRow(int row) override;
    int drawnRowsAcross() const override { return columnCount(); }
    bool actOnDrawnRow(int row, const QKeyEvent* key) override;

signals:
    void drillClicked(const QString& id);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    static int columns(int width);
    QRect cardRect(int index, int width) const;
    int indexOf(const QString& id) const { return indices().value(id, -1); }
    const QHash<QString, int>& indices() const;
    // The height every card takes, from a hidden card at the narrowest column.
    void measureCard();
    // The measures taken again, at the text size in effect.
    void remeasure();
    // Where the parts of the drill's card stand at the width, from the hidden card of its kind
    // laid out for it (or a card laid out alike before).
    CardLook look(const PlannerContracts::LibraryDrill& drill, int width) const;
    DesktopDrillCard* kitFor(const PlannerContracts::LibraryDrill& drill, bool showsFit) const;
    QString settingKey() const;
    // The hidden badge of a fit, to measure and draw it.
    BCBadge* badgeFor(const PlannerContracts::LibraryDrill& drill) const;
    static QString elided(const QString& text, const QFont& font, const QString& fontKey, int width);
    static int lineHeight(const QString& text, const QFont& font, const QString& fontKey);
    static void keyFonts(CardLook& look);
    void paintCard(QPainter& painter, int index, const QRect& rect);
    void drawLine(QPainter& painter, const QRect& rect, const QFont& font, QPalette::ColorRole role,
                  const QString& shown) const;
    // Chooses the drill and takes the keyboard to its card.
    void walkTo(int index);
    void moveKeyboard(const QString& id);
    void updateCard(const QString& id);
    void updateRing();
    void announceState(const QString& id, bool selected);

    QScrollArea* const m_area;
    // The catalogue's own filtered list, shared: read only through const access, so that
    // its 2,000 drills are not copied when the grid takes it.
    QList<PlannerContracts::LibraryDrill> m_drills;
    std::optional<QString> m_selected;
    bool m_showsFit = false;
    bool m_shortFit = false;
    int m_cardHeight = 190;
    // Where each drill stands in the list.
    mutable QHash<QString, int> m_indices;
    mutable bool m_indexed = false;
    // Hidden cards (one with a badge, one without) and badges (one per fit), never shown.
    mutable QHash<QString, DesktopDrillCard*> m_kits;
    mutable QHash<QString, BCBadge*> m_badges;
    mutable QString m_setting;
    bool m_measured = false;
    // The lines' fonts, at the text size in effect.
    CardLook m_fonts;
    // Each drawing's key, by drill.
    mutable QHash<QString, QByteArray> m_drawingKeys;
    std::optional<QString> m_keyboard;
    std::optional<QString> m_pressed;
    bool m_pointerOnCard = false;
};
