#pragma once
// The one screen shown where a screen is not built yet. It names nothing.
#include <QWidget>

class PlaceholderScreen : public QWidget {
    Q_OBJECT
public:
    static QString text() { return QStringLiteral("This screen is not available yet."); }
    // `navigationTitle` is the title the enclosing stack shows (empty: none).
    explicit PlaceholderScreen(QString navigationTitle = {}, QWidget* parent = nullptr);
};
