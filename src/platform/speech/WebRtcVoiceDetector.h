#pragma once
#include "platform/speech/SpeechLibrary.h"

namespace speech {

// Voice activity from WebRTC's voice detection on 10 ms frames, segmented by
// SpeechSegmenter.
class WebRtcVoiceDetector final : public VoiceActivityDetector {
public:
    // Throws SpeechError when the detector cannot be made.
    WebRtcVoiceDetector();
    std::unique_ptr<VoiceActivityStream> makeStream() const override;
};

} // namespace speech
