#pragma once
// A choice among a few options laid side by side, the chosen one on a raised thumb that
// glides to a newly clicked segment. At accessibility text sizes the row gives way to a
// menu picker. The caller owns the selection: `setSelection` in, `selectionChanged` out.
#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>

class QComboBox;
class QStackedLayout;
class QVariantAnimation;
class BCSegmentRow;
class BCOneStop;

class BCSegmentedControl : public QWidget {
    Q_OBJECT
public:
    using LabelFunction = std::function<QString(const QVariant&)>;

    BCSegmentedControl(const QString& title, const QVariantList& options, const QVariant& selection,
                       LabelFunction label, QWidget* parent = nullptr);

    // Typed form: options of any type with equality, labelled by `label`.
    template <typename T>
    static BCSegmentedControl* create(const QString& title, const QList<T>& options, const T& selection,
                                      std::function<QString(const T&)> label, QWidget* parent = nullptr) {
        QVariantList list;
        for (const T& o : options)
            list.append(QVariant::fromValue(o));
        return new BCSegmentedControl(
            title, list, QVariant::fromValue(selection),
            [label](const QVariant& v) { return label(v.value<T>()); }, parent);
    }

    QString title() const { return m_title; }
    QVariantList options() const { return m_options; }
    QVariant selection() const { return m_selection; }
    // A change made by the caller is drawn at once, without the control's own animation.
    void setSelection(const QVariant& selection);

    // -1 when the selection is not among the options.
    int selectedIndex() const;
    bool isMenuLayout() const;
    // The row's least width is that of its segments with their whole titles (its size hint),
    // not that of its inset alone: a layout then gives the row what its titles need or puts it
    // elsewhere (a form moved under what stood beside it) rather than cutting them. The menu
    // layout keeps its own least width (its title gives way first). Off by default.
    void setKeepsTitlesWhole(bool keeps);
    int segmentCount() const;
    QAbstractButton* segment(int index) const;
    // The picker shown at the accessibility text sizes: made the first time one is in effect
    // (null until then).
    QComboBox* menu() const { return m_menu; }
    // The thumb as drawn now, in this widget's coordinates; empty when there is none.
    QRectF thumbRect() const;
    bool isAnimating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Every choice of the user, also one that repeats the current selection.
    void selectionChanged(const QVariant& selection);

private:
    friend class BCSegmentRow;
    void choose(int index);
    void updateLayoutMode();
    void makeMenu();
    void syncMenu();
    void syncSegments();
    QRectF restingThumb() const;

    QString m_title;
    QVariantList m_options;
    QVariant m_selection;
    LabelFunction m_label;
    QStackedLayout* m_stack = nullptr;
    BCSegmentRow* m_row = nullptr;
    QComboBox* m_menu = nullptr;
    QList<QAbstractButton*> m_segments;
    QVariantAnimation* m_animation = nullptr;
    QRectF m_animatedThumb;
    BCOneStop* m_keys = nullptr;
    bool m_keepsTitlesWhole = false;
};
