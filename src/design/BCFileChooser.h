#pragma once
// The one way the program asks for files: a QFileDialog opened window-modal with open()
// (never exec()), deleted once closed. What the person chose is taken whichever way the
// dialog reports it: Qt's own dialog says filesSelected only, a platform dialog says
// urlsSelected first.
#include <QFileDialog>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>

class BCFileChooser {
public:
    struct Request {
        QString objectName = {};
        QString title = {};
        QString directory = {};
        QString nameFilter = {}; // e.g. "Movies (*.mp4 *.mov)"
        bool several = false;
    };
    // Called once when the dialog closes: the chosen files in the dialog's order, or an
    // empty list when it was cancelled.
    using Chosen = std::function<void(QList<QUrl> files)>;

    // The dialog, not yet open, for callers that present it themselves.
    static QFileDialog* make(QWidget* parent, const Request& request, Chosen chosen);
    // The dialog, open.
    static QFileDialog* open(QWidget* parent, const Request& request, Chosen chosen);
};
