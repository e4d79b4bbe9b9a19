// Renders every component of the design system in light and dark (and, where the layout
// changes, at an accessibility text size) into PNG files, so the whole system can be seen
// at once. Usage: brindlecot_gallery <output folder>
#include "GallerySheet.h"

#include "design/BCEnvironment.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QLocale>
#include <QTextStream>
#include <cstdio>

namespace {

bool render(const GalleryEntry& entry, const QString& folder, const QString& suffix) {
    GallerySheet* sheet = entry.build();
    sheet->setAttribute(Qt::WA_DontShowOnScreen);
    // Slack goes below the last section, never between the samples.
    if (auto* column = qobject_cast<QBoxLayout*>(sheet->layout()))
        column->addStretch(1);
    sheet->show();
    for (int i = 0; i < 3; ++i) {
        sheet->adjustSize();
        QCoreApplication::processEvents();
    }
    // The page ends a margin below its content.
    const int bottom = sheet->childrenRect().bottom() + 1 + sheet->layout()->contentsMargins().bottom();
    if (bottom < sheet->height()) {
        sheet->setFixedHeight(bottom);
        QCoreApplication::processEvents();
    }
    const QImage image = sheet->grab().toImage();
    const QString path = QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(entry.name, suffix));
    const bool ok = image.save(path);
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << "\n";
    delete sheet;
    QCoreApplication::processEvents();
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 || args.at(1).startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: brindlecot_gallery <output folder>\n");
        return 2;
    }
    const QString folder = args.at(1);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
        return 1;
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto& env = BCEnvironment::instance();
    env.install(app);
    env.setReduceMotion(true); // still pictures: static pending marks, no glides

    bool ok = true;
    for (const GalleryEntry& entry : gallerySheets()) {
        for (const char* scheme : {"light", "dark"}) {
            env.setPreferredAppearance(QString::fromLatin1(scheme));
            env.setTypeSize(BC::DynamicTypeSize::large);
            ok = render(entry, folder, QString::fromLatin1(scheme)) && ok;
            if (entry.withAccessibilitySize) {
                env.setTypeSize(BC::DynamicTypeSize::accessibility1);
                ok = render(entry, folder, QString::fromLatin1(scheme) + QStringLiteral("-accessibility1")) &&
                     ok;
            }
        }
    }
    env.setTypeSize(BC::DynamicTypeSize::large);
    return ok ? 0 : 1;
}
