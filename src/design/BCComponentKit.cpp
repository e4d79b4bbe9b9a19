/*
 * Keeps accessibility traits as dynamic properties on widgets, and fonts and palettes in step with
 * the environment. Helpers that follow a setting apply it once, then connect the same lambda to a
 * BCEnvironment signal with the widget as context, so the connection ends with the widget. Others
 * hold back a layout pass or centre a column, and an event filter steers the keys of lists that
 * have header rows.
 */
#include "design/BCComponentKit.h"

#include <QAbstractItemView>
#include <algorithm>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>

namespace BCKit {

namespace {
void setFlag(QWidget* widget, const char* name, bool on) {
    if (widget)
        widget->setProperty(name, on);
}
bool flag(const QWidget* widget, const char* name) {
    // An unset property reads as an invalid QVariant, which converts to false, so an unmarked
    // widget and a null one both lack the trait.
    return widget && widget->property(name).toBool();
}
} // namespace

void setSelected(QWidget* widget, bool selected) {
    setFlag(widget, "bc.a11y.selected", selected);
}
void setHidden(QWidget* widget, bool hidden) {
    setFlag(widget, "bc.a11y.hidden", hidden);
}
void setHeading(QWidget* widget, bool heading) {
    setFlag(widget, "bc.a11y.heading", heading);
}
void setCombined(QWidget* widget, bool combined) {
    setFlag(widget, "bc.a11y.combine", combined);
}
void setButtonTrait(QWidget* widget, bool button) {
    setFlag(widget, "bc.a11y.button", button);
}

void setValue(QWidget* widget, const QString& value) {
    if (widget)
        widget->setProperty("bc.a11y.value", value);
}

bool isSelected(const QWidget* widget) {
    return flag(widget, "bc.a11y.selected");
}
bool isHidden(const QWidget* widget) {
    return flag(widget, "bc.a11y.hidden");
}
bool isHeading(const QWidget* widget) {
    return flag(widget, "bc.a11y.heading");
}
bool isCombined(const QWidget* widget) {
    return flag(widget, "bc.a11y.combine");
}
bool hasButtonTrait(const QWidget* widget) {
    return flag(widget, "bc.a11y.button");
}
QString value(const QWidget* widget) {
    return widget ? widget->property("bc.a11y.value").toString() : QString();
}

void disconnectDescendants(QObject* receiver) {
    // findChildren is recursive, so grandchildren are covered too. Connections running the other
    // way, from the receiver to a descendant, stay.
    for (QObject* descendant : receiver->findChildren<QObject*>())
        descendant->disconnect(receiver);
}

// fn stops being called once context is destroyed; whatever else it captures must live as long as
// context.
void onTypeSizeChanged(QObject* context, std::function<void()> fn) {
    QObject::connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, context, std::move(fn));
}

void followTextSize(QWidget* widget, std::function<QFont()> font) {
    // font is called anew on each run, so it must compute the font for the size then in force.
    const auto apply = [widget, font = std::move(font)] { widget->setFont(font()); };
    apply();
    onTypeSizeChanged(widget, apply);
}

void onReduceMotionChanged(QObject* context, std::function<void()> fn) {
    QObject::connect(&BCEnvironment::instance(), &BCEnvironment::reduceMotionChanged, context, std::move(fn));
}

void withoutEarlyLayout(QWidget* widget, const std::function<void()>& change) {
    QLayout* layout = widget->layout();
    const QWidget* parent = widget->parentWidget();
    // On the screen (or a window of its own) the widget is laid out as it shows.
    if (!layout || !layout->isEnabled() || !parent || parent->isVisible() || widget->isWindow()) {
        // A nested call on the same widget also ends here: its layout is already off, and
        // switching it on after the inner change would end the outer call's hold too soon.
        change();
        return;
    }
    // A layout held off is passed over as the widget shows; its window's show (or grab)
    // lays out every layout under it, this one too.
    layout->setEnabled(false);
    change();
    // Back on before returning, or the layout would take no part in the window's later pass.
    layout->setEnabled(true);
}

void setVisibleWithoutEarlyLayout(QWidget* widget, bool visible) {
    if (!visible) {
        widget->setVisible(false);
        return;
    }
    withoutEarlyLayout(widget, [widget] { widget->setVisible(true); });
}

void addCentredColumn(QBoxLayout* outer, QWidget* column) {
    // Stretches on both sides centre the column; a row measures its height at the width each
    // item really gets. A column with a maximum width takes the room up to it (a page's
    // reading column), one without keeps its preferred width.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    // Against side stretches of 1, a factor of 1000 gives the column nearly all the width until
    // its maximum stops it, and the rest splits evenly. With 0 the side stretches take the spare
    // width instead.
    row->addWidget(column, column->maximumWidth() < QWIDGETSIZE_MAX ? 1000 : 0);
    row->addStretch(1);
    outer->addLayout(row);
}

void setPaletteColor(QWidget* widget, QPalette::ColorRole role, const BCColor& token) {
    // The token is captured by value, since the caller's may be gone at the next scheme change.
    // The palette is read afresh on each run, so roles set in the meantime are kept.
    const auto apply = [widget, role, token] {
        QPalette palette = widget->palette();
        palette.setColor(role, color(widget, token));
        widget->setPalette(palette);
    };
    apply();
    QObject::connect(&BCEnvironment::instance(), &BCEnvironment::colorSchemeChanged, widget, apply);
}

void useSoftSelection(QWidget* itemView) {
    const auto apply = [itemView] {
        QPalette palette = itemView->palette();
        // Inactive is set as well, so the selection keeps its look when the window is not the
        // active one.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Highlight, color(itemView, BC::Colors::selected));
            palette.setColor(group, QPalette::HighlightedText, color(itemView, BC::Colors::ink));
        }
        itemView->setPalette(palette);
    };
    apply();
    QObject::connect(&BCEnvironment::instance(), &BCEnvironment::colorSchemeChanged, itemView, apply);
}

namespace {

// Sees the list's key presses before the list does: returning true consumes the key, false leaves
// it to the view.
class HeaderSkippingJumps : public QObject {
public:
    explicit HeaderSkippingJumps(QAbstractItemView* list) : QObject(list), m_list(list) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad arrows carry KeypadModifier and count as plain keys; combinations with Shift,
        // Ctrl and the like go on to the view.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        QAbstractItemModel* model = m_list->model();
        const QModelIndex root = m_list->rootIndex();
        const int rows = model ? model->rowCount(root) : 0;
        if (rows == 0)
            return false;
        // With no current row this is -1, so Down starts at row 0 and Up finds nothing.
        const int current = m_list->currentIndex().isValid() ? m_list->currentIndex().row() : -1;
        int from = 0;
        int step = 1;
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // The next row that can be chosen that way; none: the current row stays.
            step = key->key() == Qt::Key_Down ? 1 : -1;
            for (int row = current + step; row >= 0 && row < rows; row += step) {
                const QModelIndex index = model->index(row, 0, root);
                if (index.flags() & Qt::ItemIsEnabled && index.flags() & Qt::ItemIsSelectable) {
                    m_list->setCurrentIndex(index);
                    m_list->scrollTo(index);
                    break;
                }
            }
            // Consumed even when no row was found, or the view would make its own move, perhaps
            // onto a header.
            return true;
        }
        case Qt::Key_Home: from = 0; step = 1; break;
        case Qt::Key_End: from = rows - 1; step = -1; break;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // A page: as many rows as show, counted from the current one.
            const QModelIndex top = m_list->indexAt(QPoint(1, 1));
            const QModelIndex bottom = m_list->indexAt(QPoint(1, m_list->viewport()->height() - 2));
            // With rows 4 to 13 at the edges of the viewport, the page is 9. A list too short to
            // fill the view has no row at the bottom point, so its last row stands in; the minimum
            // of 1 keeps a very tall row from stopping the move.
            const int page = std::max(1, (bottom.isValid() ? bottom.row() : rows - 1) - (top.isValid() ? top.row() : 0));
            step = key->key() == Qt::Key_PageDown ? 1 : -1;
            // In a list of 40 rows with that page of 9, Page Down from row 6 starts the search at
            // 15, and from row 35 at 39, not 44.
            from = std::clamp(std::max(current, 0) + step * page, 0, rows - 1);
            break;
        }
        default:
            return false;
        }
        // The row there, or the next one that can be chosen, else the nearest the other way.
        for (const int direction : {step, -step})
            for (int row = from; row >= 0 && row < rows; row += direction) {
                const QModelIndex index = model->index(row, 0, root);
                if (index.flags() & Qt::ItemIsEnabled && index.flags() & Qt::ItemIsSelectable) {
                    m_list->setCurrentIndex(index);
                    m_list->scrollTo(index);
                    return true;
                }
            }
        return true;
    }

private:
    QAbstractItemView* m_list;
};

} // namespace

void skipHeadersOnJumps(QAbstractItemView* list) {
    // The list is the filter's parent, so the filter is deleted with it and its plain m_list
    // pointer needs no guard.
    list->installEventFilter(new HeaderSkippingJumps(list));
}

} // namespace BCKit
