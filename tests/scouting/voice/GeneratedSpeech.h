#pragma once
// Speech made on the spot with espeak-ng (or flite) and sox: phrases between stretches
// of silence, as raw 16-bit samples at any rate and channel count. Nothing recorded
// is kept in the repository.
#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace generatedspeech {

struct Part {
    double silenceBefore = 0; // seconds
    QString text;             // empty: silence only
};

struct Clip {
    QByteArray pcm; // signed 16-bit little-endian, interleaved
    int rate = 16000;
    int channels = 1;
    // Where each phrase lies, in seconds from the start.
    std::vector<std::pair<double, double>> phrases;
    double seconds() const { return double(pcm.size()) / 2.0 / channels / rate; }
};

inline void runTool(const QString& program, QStringList arguments) {
    // sox dithers with a random seed unless told not to: the same clip twice must
    // be the same samples.
    if (program == QLatin1String("sox"))
        arguments = QStringList{"-R", "-D"} + arguments;
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(
            (program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError()))
                .toStdString());
}

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read generated audio");
    return f.readAll();
}

// Who says the phrases: espeak-ng's default voice, or one of flite's ("awb", "rms",
// "slt", "kal16"), whose recorded voices sound nearer a person.
struct Speaker {
    QString fliteVoice;
};

// Throws std::runtime_error when espeak-ng, flite or sox is missing or fails.
inline Clip make(const std::vector<Part>& parts, int rate, int channels, double silenceAfter = 2.0,
                 const Speaker& speaker = {}) {
    QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    QStringList pieces;
    Clip clip{{}, rate, channels, {}};
    double at = 0;
    int n = 0;
    auto silence = [&](double seconds) {
        const QString path = dir.filePath(QStringLiteral("s%1.wav").arg(n++));
        runTool(QStringLiteral("sox"), {"-n", "-r", "16000", "-c", "1", "-b", "16", path, "trim", "0",
                                        QString::number(seconds, 'f', 4)});
        pieces << path;
        at += seconds;
    };
    for (const Part& part : parts) {
        if (part.silenceBefore > 0)
            silence(part.silenceBefore);
        if (part.text.isEmpty())
            continue;
        const QString spoken = dir.filePath(QStringLiteral("p%1.wav").arg(n));
        const QString resampled = dir.filePath(QStringLiteral("r%1.wav").arg(n));
        const QString raw = dir.filePath(QStringLiteral("r%1.raw").arg(n++));
        if (speaker.fliteVoice.isEmpty())
            runTool(QStringLiteral("espeak-ng"), {"-w", spoken, part.text});
        else
            runTool(QStringLiteral("flite"), {"-voice", speaker.fliteVoice, "-t", part.text, "-o", spoken});
        runTool(QStringLiteral("sox"), {spoken, "-r", "16000", "-c", "1", "-b", "16", resampled});
        runTool(QStringLiteral("sox"), {resampled, "-t", "raw", "-e", "signed-integer", "-b", "16", raw});
        // The phrase is where it is audible; espeak-ng adds quiet at both ends.
        const QByteArray pcm = readAll(raw);
        const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
        const qsizetype count = pcm.size() / 2;
        qsizetype first = 0, last = count;
        while (first < count && std::abs(samples[first]) < 300)
            ++first;
        while (last > first && std::abs(samples[last - 1]) < 300)
            --last;
        const double length = double(count) / 16000.0;
        clip.phrases.emplace_back(at + first / 16000.0, at + last / 16000.0);
        pieces << resampled;
        at += length;
    }
    silence(silenceAfter);
    const QString out = dir.filePath(QStringLiteral("clip.raw"));
    runTool(QStringLiteral("sox"),
            pieces + QStringList{"-t", "raw", "-e", "signed-integer", "-b", "16", "-r", QString::number(rate),
                                 "-c", QString::number(channels), out});
    clip.pcm = readAll(out);
    return clip;
}

} // namespace generatedspeech
