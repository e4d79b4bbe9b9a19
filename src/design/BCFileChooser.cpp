#include "design/BCFileChooser.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace {
// The folder the dialog opens in: the one asked for, or the nearest folder above it that
// exists. Given a folder that does not exist, Qt's dialog types its name into File name.
QString bcFileChooserFolder(const QString& wanted) {
    if (wanted.isEmpty())
        return wanted;
    QFileInfo at(wanted);
    while (!at.isDir()) {
        const QString up = at.absolutePath();
        if (up == at.absoluteFilePath())
            return QDir::homePath();
        at = QFileInfo(up);
    }
    return at.absoluteFilePath();
}
} // namespace

QFileDialog* BCFileChooser::make(QWidget* parent, const Request& request, Chosen chosen) {
    auto* dialog = new QFileDialog(parent, request.title, bcFileChooserFolder(request.directory), request.nameFilter);
    dialog->setObjectName(request.objectName);
    dialog->setFileMode(request.several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto picked = std::make_shared<QList<QUrl>>();
    QObject::connect(dialog, &QFileDialog::urlsSelected, dialog,
                     [picked](const QList<QUrl>& urls) { *picked = urls; });
    // A platform dialog repeats its local files here after urlsSelected; Qt's own says only this.
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [picked](const QStringList& files) {
        if (!picked->isEmpty())
            return;
        for (const QString& file : files)
            picked->append(QUrl::fromLocalFile(file));
    });
    QObject::connect(dialog, &QDialog::finished, dialog, [picked, chosen = std::move(chosen)](int result) {
        QList<QUrl> files;
        if (result == QDialog::Accepted)
            files.swap(*picked);
        picked->clear();
        if (chosen)
            chosen(files);
    });
    return dialog;
}

QFileDialog* BCFileChooser::open(QWidget* parent, const Request& request, Chosen chosen) {
    QFileDialog* dialog = make(parent, request, std::move(chosen));
    dialog->open();
    return dialog;
}
