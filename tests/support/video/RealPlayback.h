#pragma once
// For tests that play the demo videos with the real media player: no sound server to
// reach, and what a picture of the videos' test pattern of coloured bars shows.
#include <QColor>
#include <QImage>
#include <QLatin1String>
#include <QMediaDevices>
#include <QAudioDevice>
#include <QRect>
#include <QSet>
#include <QtGlobal>

namespace testsupport::video {

// Where the ctest entries point the sound system: no server answers there.
inline constexpr auto kNoSoundServer = "unix:/nonexistent/brindlecot-no-sound-server";

// The ctest entry sets this before the process starts, so that the sound system's first use
// already finds no server; a run by hand is set here. True when no sound output answers.
inline bool reachNoSoundServer() {
    if (qEnvironmentVariable("PULSE_SERVER") != QLatin1String(kNoSoundServer)) {
        qputenv("PULSE_SERVER", kNoSoundServer);
        qputenv("PIPEWIRE_REMOTE", "brindlecot-no-sound-server");
    }
    return QMediaDevices::defaultAudioOutput().isNull();
}

// The hues among the bright, saturated pixels of `area`: a picture of the bars shows several.
inline int barHues(const QImage& image, const QRect& area) {
    QSet<int> hues;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); y += 4)
        for (int x = inside.left(); x <= inside.right(); x += 4) {
            const QColor c = image.pixelColor(x, y);
            if (c.hsvSaturationF() > 0.6 && c.valueF() > 0.5)
                hues.insert(c.hsvHue() / 60);
        }
    return int(hues.size());
}

// The white pixels of `area`: a symbol or a text drawn in white over the picture.
inline int whitePixels(const QImage& image, const QRect& area) {
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
                ++count;
        }
    return count;
}

} // namespace testsupport::video
