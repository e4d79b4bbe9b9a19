#pragma once
// Tab follows the reading order of the window: before each Tab or Shift+Tab the window's
// chain of Tab stops is put in the order a person reads what shows, whatever order the
// widgets were made in (rows rebuilt later, a sidebar's account row made before its
// sections). Each container's children are read line by line from the top, and along a line
// from the left; children side by side beside a taller one (columns) are read column by
// column. A stop comes before what lies inside it. A stop Tab reaches is scrolled into view
// in every scroll area it lies in.
#include <QList>
#include <QObject>

class QWidget;

class BCReadingOrder : public QObject {
    Q_OBJECT
public:
    // Watches the application's Tab and Shift+Tab presses (once, from BCEnvironment::install).
    static void install();

    // The shown Tab stops of `window` in reading order.
    static QList<QWidget*> stops(QWidget* window);
    // Puts the window's Tab chain in reading order.
    static void apply(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
