#pragma once
// Rows and tiles that list people and numbers: ranked leaderboard rows with their
// movement indicator, roster rows with position badges, the "more" menu button of a row,
// and statistic tiles in an adaptive grid. All are stateless: callers set values and the
// widgets redraw.
#include "design/BCSurface.h"
#include "design/BrindleTokens.h"

#include <QList>
#include <QMenu>
#include <QString>
#include <QToolButton>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class QBoxLayout;
class BCAdaptiveGridLayout;
class BCSymbolLabel;
class BCTextLabel;

// Places moved since the last standing: an arrow and the magnitude, or "–".
class BCMovement : public QWidget {
    Q_OBJECT
public:
    explicit BCMovement(int places, QWidget* parent = nullptr);

    // "Up one place", "Down 12 places", "No change" (plain decimal numbers).
    static QString accessibilityText(int places);

    int places() const { return m_places; }
    void setPlaces(int places);
    // The drawn number (locale grouping, no sign) or the en dash for 0.
    QString displayText() const;
    // "arrow.up", "arrow.down", or empty for no change.
    QString symbol() const;
    BCColor colorToken() const;

private:
    void refresh();

    int m_places = 0;
    BCSymbolLabel* m_arrow = nullptr;
    BCTextLabel* m_number = nullptr;
};

class BCRankRow : public QWidget {
    Q_OBJECT
public:
    // A small symbol after the name; `spoken` stands for it in the row's label.
    struct Mark {
        QString symbol;
        BCColor tint;
        QString spoken;
        bool operator==(const Mark&) const = default;
    };

    BCRankRow(std::optional<int> rank, const QString& name, std::optional<QUrl> imageURL = std::nullopt,
              std::optional<QString> detail = std::nullopt, qint64 value = 0, const QString& valueLabel = {},
              std::optional<int> movement = std::nullopt, bool isCurrentUser = false, bool isGuest = false,
              QList<Mark> marks = {}, QWidget* parent = nullptr);

    std::optional<int> rank() const { return m_rank; }
    QString name() const { return m_name; }
    qint64 value() const { return m_value; }
    std::optional<QUrl> imageURL() const { return m_imageURL; }
    std::optional<QString> detail() const { return m_detail; }
    QString valueLabel() const { return m_valueLabel; }
    std::optional<int> movement() const { return m_movement; }
    bool isCurrentUser() const { return m_isCurrentUser; }
    bool isGuest() const { return m_isGuest; }
    QList<Mark> marks() const { return m_marks; }

    // Each setter changes the drawn parts in place: the row keeps its widgets.
    void setRank(std::optional<int> rank);
    void setName(const QString& name);
    void setImageURL(std::optional<QUrl> url);
    void setDetail(std::optional<QString> detail);
    void setValue(qint64 value);
    void setValueLabel(const QString& label);
    void setMovement(std::optional<int> movement);
    void setIsCurrentUser(bool on);
    void setIsGuest(bool on);
    void setMarks(QList<Mark> marks);
    // All values at once (a list that gives a row to another person): one layout pass.
    void setValues(std::optional<int> rank, const QString& name, std::optional<QUrl> imageURL,
                   std::optional<QString> detail, qint64 value, const QString& valueLabel,
                   std::optional<int> movement, bool isCurrentUser, bool isGuest, QList<Mark> marks);

    // The row's composed accessibility label.
    QString accessibilityText() const;
    // The text of the rank column: the plain number or "–".
    static QString rankText(std::optional<int> rank);
    // The value as the score group draws it (current locale, grouped).
    static QString formattedValue(qint64 value);
    // True while the score group sits under the name (accessibility text sizes).
    bool scoreInNameColumn() const { return m_scoreInNameColumn; }
    QWidget* scoreGroup() const { return m_scoreGroup; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    // The parts that show each value, made or hidden as the values ask.
    void showRank();
    void showName();
    void showImage();
    void showDetail();
    void showValue();
    void showMovement();
    void showCurrentUser();
    void showTrailing();
    // After values changed in place: the label, the layouts at once (no frame shows the old
    // arrangement) and a repaint.
    void settle();

    std::optional<int> m_rank;
    QString m_name;
    std::optional<QUrl> m_imageURL;
    std::optional<QString> m_detail;
    qint64 m_value = 0;
    QString m_valueLabel;
    std::optional<int> m_movement;
    bool m_isCurrentUser = false;
    bool m_isGuest = false;
    QList<Mark> m_marks;

    QWidget* m_content = nullptr;
    QWidget* m_scoreGroup = nullptr;
    bool m_scoreInNameColumn = false;
    QWidget* m_rankColumn = nullptr;
    QWidget* m_avatar = nullptr;
    QWidget* m_nameColumn = nullptr;
    QWidget* m_nameLine = nullptr;
    BCTextLabel* m_nameText = nullptr;
    QWidget* m_youBadge = nullptr;
    QWidget* m_guestBadge = nullptr;
    QList<BCSymbolLabel*> m_markLabels;
    BCTextLabel* m_detailText = nullptr;
    BCMovement* m_movementView = nullptr;
    BCTextLabel* m_valueText = nullptr;
};

class BCRosterRow : public QWidget {
    Q_OBJECT
public:
    using TrailingBuilder = std::function<QWidget*()>;

    BCRosterRow(const QString& name, std::optional<QUrl> imageURL = std::nullopt, QStringList positions = {},
                std::optional<QString> detail = std::nullopt, bool isCurrentUser = false,
                bool hidePosition = false, TrailingBuilder trailing = {}, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    void setImageURL(std::optional<QUrl> url);
    void setPositions(QStringList positions);
    void setDetail(std::optional<QString> detail);
    void setIsCurrentUser(bool on);
    void setHidePosition(bool on);
    void setTrailing(TrailingBuilder trailing);

    // Parts exposed for layout checks.
    QWidget* identityBlock() const { return m_identity; }
    QWidget* textBlock() const { return m_text; }
    QWidget* trailingView() const { return m_trailingView; }
    QWidget* positionsArea() const { return m_positionsArea; }
    bool isStacked() const { return m_stacked; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    QString m_name;
    std::optional<QUrl> m_imageURL;
    QStringList m_positions;
    std::optional<QString> m_detail;
    bool m_isCurrentUser = false;
    bool m_hidePosition = false;
    TrailingBuilder m_trailing;

    QWidget* m_content = nullptr;
    QWidget* m_identity = nullptr;
    QWidget* m_text = nullptr;
    QWidget* m_trailingView = nullptr;
    QWidget* m_positionsArea = nullptr;
    bool m_stacked = false;
};

// The "more" button of a row: an ellipsis in a 44 × 44 target opening a menu.
class BCRowMenu : public QToolButton {
    Q_OBJECT
public:
    using ContentBuilder = std::function<void(QMenu&)>;

    BCRowMenu(const QString& accessibilityLabel, ContentBuilder content, QWidget* parent = nullptr);

    // The menu as it would open now (built afresh from the content).
    QMenu* menu() const { return m_menu; }
    void rebuildMenu();

    QSize sizeHint() const override { return {44, 44}; }
    QSize minimumSizeHint() const override { return {44, 44}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ContentBuilder m_content;
    QMenu* m_menu = nullptr;
};

class BCStatTile : public BCSurface {
    Q_OBJECT
public:
    enum class Direction { up, down };
    struct Delta {
        QString value;
        Direction direction = Direction::up;
        bool operator==(const Delta&) const = default;
    };

    BCStatTile(const QString& label, const QString& value, std::optional<QString> unit = std::nullopt,
               std::optional<QString> context = std::nullopt, std::optional<Delta> delta = std::nullopt,
               QWidget* parent = nullptr);

    // The combined label read by assistive technologies.
    QString accessibilityText() const;
    QWidget* contextLine() const { return m_contextLine; }

private:
    QString m_label;
    QString m_value;
    std::optional<QString> m_unit;
    std::optional<QString> m_context;
    std::optional<Delta> m_delta;
    QWidget* m_contextLine = nullptr;
};

// Tiles in as many columns of at least 150 points (280 at accessibility sizes) as fit.
class BCStatGrid : public QWidget {
    Q_OBJECT
public:
    explicit BCStatGrid(QList<QWidget*> tiles = {}, QWidget* parent = nullptr);
    void addTile(QWidget* tile);
    int columnCount() const;
    BCAdaptiveGridLayout* gridLayout() const { return m_grid; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    void applyTypeSize();
    BCAdaptiveGridLayout* m_grid = nullptr;
};
