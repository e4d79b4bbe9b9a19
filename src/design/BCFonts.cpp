#include "design/BCFonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QResource>
#include <QStringList>
#include <mutex>

// Resource initialisers of a static library must be called from the global namespace.
static void initDesignResources() { Q_INIT_RESOURCE(bc_design_resources); }

namespace BCFonts {
namespace {
struct Loaded {
    QString ui = QStringLiteral("DejaVu Sans");
    QString icons = QStringLiteral("Material Icons");
};

Loaded& loaded() {
    static Loaded state;
    return state;
}

QString addFont(const QString& path) {
    // Straight from the program's own resource data when it is stored uncompressed: no
    // copy of the file (3 MB for the five fonts) at every start.
    const QResource resource(path);
    const int id = resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression
                       ? QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                             reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size())))
                       : QFontDatabase::addApplicationFont(path);
    if (id < 0)
        return {};
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}
} // namespace

void ensureLoaded() {
    static std::once_flag once;
    std::call_once(once, [] {
        initDesignResources();
        QString lato;
        for (const char* file : {"Lato-Regular", "Lato-Medium", "Lato-Semibold", "Lato-Bold"}) {
            const QString family = addFont(QStringLiteral(":/bc/fonts/%1.ttf").arg(QLatin1String(file)));
            if (lato.isEmpty())
                lato = family;
        }
        if (!lato.isEmpty())
            loaded().ui = lato;
        const QString icons = addFont(QStringLiteral(":/bc/fonts/MaterialIcons-Regular.ttf"));
        if (!icons.isEmpty())
            loaded().icons = icons;
    });
}

QString uiFamily() {
    ensureLoaded();
    return loaded().ui;
}

QString iconFamily() {
    ensureLoaded();
    return loaded().icons;
}

QByteArray iconFontData() {
    ensureLoaded();
    QFile file(QStringLiteral(":/bc/fonts/MaterialIcons-Regular.ttf"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace BCFonts
