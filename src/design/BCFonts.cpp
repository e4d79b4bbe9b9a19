#include "design/BCFonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QResource>
#include <QStringList>
#include <fontconfig/fontconfig.h>
#include <mutex>
#include <thread>
#include <utility>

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

// The system's configuration with iconFontRule() added and its font list built; none when
// it cannot be read. Made current before anything builds Qt's font list (else the rule would
// need the list built a second time).
FcConfig* systemConfigWithoutIconFonts() {
    FcConfig* config = FcInitLoadConfig();
    if (!config)
        return nullptr;
    const QByteArray rule = iconFontRule();
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rule.constData()), FcTrue) &&
        FcConfigBuildFonts(config))
        return config;
    FcConfigDestroy(config);
    return nullptr;
}

// That configuration, read on a thread of its own from the program's start on (see
// readSystemFontsInBackground()).
struct SystemFontsRead {
    std::thread thread;
    FcConfig* config = nullptr;
    bool taken = false;

    FcConfig* take() {
        if (thread.joinable())
            thread.join();
        taken = true;
        return std::exchange(config, nullptr);
    }
    ~SystemFontsRead() {
        if (FcConfig* left = take())
            FcConfigDestroy(left);
    }
};

SystemFontsRead& systemFontsRead() {
    static SystemFontsRead state;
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

void readSystemFontsInBackground() {
    SystemFontsRead& read = systemFontsRead();
    if (read.thread.joinable() || read.taken)
        return;
    read.thread = std::thread([&read] { read.config = systemConfigWithoutIconFonts(); });
}

void ensureLoaded() {
    static std::once_flag once;
    std::call_once(once, [] {
        FcConfig* config = systemFontsRead().take();
        if (!config)
            config = systemConfigWithoutIconFonts();
        if (config) {
            FcConfigSetCurrent(config);
            FcConfigDestroy(config); // the current configuration holds its own reference
        }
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
