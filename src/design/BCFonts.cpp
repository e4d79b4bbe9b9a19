#include "design/BCFonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QResource>
#include <QStringList>
#include <fontconfig/fontconfig.h>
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

// The system's configuration with iconFontRule() added, made current before anything
// builds the font list (else the rule would need the list built a second time).
void leaveOutSystemIconFonts() {
    FcConfig* config = FcInitLoadConfig();
    if (!config)
        return;
    const QByteArray rule = iconFontRule();
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rule.constData()), FcTrue) &&
        FcConfigBuildFonts(config))
        FcConfigSetCurrent(config);
    FcConfigDestroy(config); // the current configuration holds its own reference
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
        leaveOutSystemIconFonts();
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

QByteArray iconFontRule() {
    return QByteArrayLiteral("<?xml version=\"1.0\"?>\n"
                             "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                             "<fontconfig><selectfont><rejectfont><pattern>"
                             "<patelt name=\"family\"><string>Material Icons</string></patelt>"
                             "</pattern></rejectfont></selectfont></fontconfig>\n");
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
