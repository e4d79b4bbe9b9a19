/*
 * Shows one fixed, centred sentence and passes its title on as a property.
 */
#include "app/ui/PlaceholderScreen.h"

#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"

#include <QVBoxLayout>

PlaceholderScreen::PlaceholderScreen(QString navigationTitle, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("placeholderScreen"));
    // A dynamic property lets an enclosing stack read the title by name, without knowing this
    // class.
    setProperty("navigationTitle", navigationTitle);
    auto* layout = new QVBoxLayout(this);
    auto* label = new BCTextLabel(text(), [] { return BC::Typography::body(); }, BC::Colors::muted, this);
    label->setObjectName(QStringLiteral("placeholderScreen-text"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    // Equal stretches above and below centre the label vertically.
    layout->addStretch();
    layout->addWidget(label);
    layout->addStretch();
}
