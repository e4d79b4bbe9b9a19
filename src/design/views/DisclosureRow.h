#pragma once
// The standard row that leads somewhere: icon, title, optional subtitle and badge, and a
// trailing chevron. It draws only the row; a click anywhere in it reaches the enclosing
// button (DisclosureButton) or whatever the caller wraps it in. And the empty state of
// screens that need a team.
#include <QAbstractButton>
#include <QWidget>
#include <optional>

class BCBadge;
class BCSymbolLabel;
class BCTextLabel;
class BCEmptyState;

class DisclosureRow : public QWidget {
    Q_OBJECT
public:
    DisclosureRow(const QString& title, std::optional<QString> subtitle, const QString& symbol, bool destructive,
                  std::optional<QString> badge, QWidget* parent = nullptr);

    BCSymbolLabel* icon() const { return m_icon; }
    BCTextLabel* titleLabel() const { return m_title; }
    BCTextLabel* subtitleLabel() const { return m_subtitle; }
    BCBadge* badge() const { return m_badge; }
    BCSymbolLabel* chevron() const { return m_chevron; }

private:
    BCSymbolLabel* m_icon;
    BCTextLabel* m_title;
    BCTextLabel* m_subtitle = nullptr;
    BCBadge* m_badge = nullptr;
    BCSymbolLabel* m_chevron;
};

// A flat button whose label is a disclosure row; the whole row is its hit area.
class DisclosureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit DisclosureButton(DisclosureRow* row, QWidget* parent = nullptr);
    // The same plain button around a row of the caller's own (none for row()).
    explicit DisclosureButton(QWidget* content, QWidget* parent = nullptr);
    DisclosureRow* row() const { return m_row; }
    QSize sizeHint() const override;
    // As narrow as its row's least width (wrapping texts narrow with the pane), as tall as it
    // asks.
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DisclosureRow* m_row;
};

class NoTeamView : public QWidget {
    Q_OBJECT
public:
    explicit NoTeamView(QWidget* parent = nullptr);
    BCEmptyState* emptyState() const { return m_state; }

private:
    BCEmptyState* m_state;
};
