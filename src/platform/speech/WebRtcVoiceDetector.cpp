/*
 * Turns float samples into 10 ms frames of 16-bit audio, asks WebRTC whether each holds voice and
 * passes the answers to the segmenter, which decides on events. Each stream has its own processor,
 * frame buffer and segmenter, so streams don't affect one another. Samples must arrive without
 * gaps, as positions are counted from what was fed.
 */
#include "platform/speech/WebRtcVoiceDetector.h"

#include "platform/speech/SpeechSegmenter.h"

#include <webrtc/modules/audio_processing/include/audio_processing.h>
#include <webrtc/modules/interface/module_common_types.h>

#include <algorithm>
#include <cmath>

namespace speech {

namespace {

const QString detectorUnavailable = QStringLiteral("Voice detection can’t be started.");

std::unique_ptr<webrtc::AudioProcessing> makeWebRtcVoiceProcessing() {
    std::unique_ptr<webrtc::AudioProcessing> apm(webrtc::AudioProcessing::Create());
    if (!apm || apm->voice_detection()->Enable(true) != webrtc::AudioProcessing::kNoError ||
        apm->voice_detection()->set_likelihood(webrtc::VoiceDetection::kLowLikelihood) !=
            webrtc::AudioProcessing::kNoError)
        throw SpeechError(detectorUnavailable);
    return apm;
}

class WebRtcVoiceStream final : public VoiceActivityStream {
public:
    WebRtcVoiceStream() : m_apm(makeWebRtcVoiceProcessing()) {
        m_frame.sample_rate_hz_ = sampleRate;
        m_frame.num_channels_ = 1;
        m_frame.samples_per_channel_ = SpeechSegmenter::frameSamples;
    }

    VoiceActivityStep step(std::span<const float> samples, const SpeechSegmentation& segmentation) override {
        QList<SpeechSegmenter::Frame> frames;
        frames.reserve(samples.size() / SpeechSegmenter::frameSamples + 1);
        for (float sample : samples) {
            // Louder samples would overflow 16 bits; full scale maps to 32,767 either way.
            const float clamped = std::clamp(sample, -1.0f, 1.0f);
            m_frame.data_[m_filled++] = static_cast<int16_t>(std::lrint(clamped * 32767.0f));
            // 4,096 samples make 25 frames and leave 96 over. They wait in the buffer, and the
            // next step's first 64 complete a frame that starts at 4,000, inside the step before.
            if (m_filled < SpeechSegmenter::frameSamples)
                continue;
            m_filled = 0;
            if (m_apm->ProcessStream(&m_frame) != webrtc::AudioProcessing::kNoError)
                throw SpeechError(QStringLiteral("Voice detection failed."));
            // The answer belongs to the frame just processed, so it must be read before the next
            // ProcessStream.
            frames.append({m_frameStart, m_apm->voice_detection()->stream_has_voice()});
            m_frameStart += SpeechSegmenter::frameSamples;
        }
        // Counts the waiting samples too: after the first step this is 4,096 while the next frame
        // starts at 4,000.
        m_fed += static_cast<qint64>(samples.size());
        return m_segmenter.step(frames, m_fed, segmentation);
    }

private:
    std::unique_ptr<webrtc::AudioProcessing> m_apm;
    webrtc::AudioFrame m_frame;
    qsizetype m_filled = 0;
    qint64 m_frameStart = 0;
    qint64 m_fed = 0;
    SpeechSegmenter m_segmenter;
};

} // namespace

WebRtcVoiceDetector::WebRtcVoiceDetector() {
    makeWebRtcVoiceProcessing(); // fail here, while preparing, rather than when listening starts
}

std::unique_ptr<VoiceActivityStream> WebRtcVoiceDetector::makeStream() const {
    return std::make_unique<WebRtcVoiceStream>();
}

} // namespace speech
