#include "design/BCComponentKit.h"

#include <QHBoxLayout>
#include <QLayout>

namespace BCKit {

namespace {
void setFlag(QWidget* widget, const char* name, bool on) {
    if (widget)
        widget->setProperty(name, on);
}
bool flag(const QWidget* widget, const char* name) {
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

void onTypeSizeChanged(QObject* context, std::function<void()> fn) {
    QObject::connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, context, std::move(fn));
}

void followTextSize(QWidget* widget, std::function<QFont()> font) {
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
        change();
        return;
    }
    // A layout held off is passed over as the widget shows; its window's show (or grab)
    // lays out every layout under it, this one too.
    layout->setEnabled(false);
    change();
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
    row->addWidget(column, column->maximumWidth() < QWIDGETSIZE_MAX ? 1000 : 0);
    row->addStretch(1);
    outer->addLayout(row);
}

void setPaletteColor(QWidget* widget, QPalette::ColorRole role, const BCColor& token) {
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
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Highlight, color(itemView, BC::Colors::selected));
            palette.setColor(group, QPalette::HighlightedText, color(itemView, BC::Colors::ink));
        }
        itemView->setPalette(palette);
    };
    apply();
    QObject::connect(&BCEnvironment::instance(), &BCEnvironment::colorSchemeChanged, itemView, apply);
}

} // namespace BCKit
