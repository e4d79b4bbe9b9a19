#pragma once
// Which of GStreamer's device providers Qt Multimedia may start. The first Qt Multimedia
// object of a process starts a device monitor over every provider GStreamer has, and
// GStreamer never unloads a plug-in: Vulkan's provider alone loads every Vulkan driver of
// the machine, the software one with LLVM (over 50 MB of code), and they stay for the rest
// of the program. The program plays video and sound and records sound, and asks for no
// camera, capture card or graphics device: those providers get the rank none, which keeps
// the monitor from loading them (their plug-ins' other elements keep their ranks).
//
// GStreamer is opened by name and five of its functions are looked up: the program builds
// without its headers, and where it is missing (or a function is) nothing changes. Call it
// before the first Qt Multimedia object is made; later calls do nothing.
#include <QLibrary>

#include <array>

namespace MediaDeviceProviders {

// Vulkan devices, Blackmagic capture cards, cameras (two providers).
inline constexpr std::array<const char*, 4> unused = {"vulkandeviceprovider", "decklinkdeviceprovider",
                                                      "v4l2deviceprovider", "uvch264deviceprovider"};

// Sound elements never tried: JACK's, and OpenAL's, whose library opens JACK first. A JACK
// client opens the machine-wide metadata database under /dev/shm and holds its lock while it
// connects; a client killed there (the media host dies with the program that started it)
// leaves the lock held, and every later JACK client on the machine, this program's next
// player among them, waits for it forever. Sound goes through PulseAudio (PipeWire's
// included), ALSA or OSS.
inline constexpr std::array<const char*, 4> unusedSound = {"jackaudiosink", "jackaudiosrc", "openalsink",
                                                           "openalsrc"};

namespace detail {

struct Registry {
    using InitCheck = int (*)(int*, char***, void**);
    using Get = void* (*)();
    using Lookup = void* (*)(void*, const char*);
    using SetRank = void (*)(void*, unsigned);
    using GetRank = unsigned (*)(void*);
    using Unref = void (*)(void*);

    Lookup lookup = nullptr;
    SetRank setRank = nullptr;
    GetRank getRank = nullptr;
    Unref unref = nullptr;
    void* registry = nullptr;

    // GStreamer initialised (what Qt Multimedia does first; a second initialisation does
    // nothing) and its registry; empty when any of it is missing.
    static const Registry& shared() {
        static const Registry opened = [] {
            Registry r;
            QLibrary gst(QStringLiteral("gstreamer-1.0"), 0);
            if (!gst.load())
                return r;
            const auto init = reinterpret_cast<InitCheck>(gst.resolve("gst_init_check"));
            const auto get = reinterpret_cast<Get>(gst.resolve("gst_registry_get"));
            r.lookup = reinterpret_cast<Lookup>(gst.resolve("gst_registry_lookup_feature"));
            r.setRank = reinterpret_cast<SetRank>(gst.resolve("gst_plugin_feature_set_rank"));
            r.getRank = reinterpret_cast<GetRank>(gst.resolve("gst_plugin_feature_get_rank"));
            r.unref = reinterpret_cast<Unref>(gst.resolve("gst_object_unref"));
            if (init && get && r.lookup && r.setRank && r.getRank && r.unref && init(nullptr, nullptr, nullptr))
                r.registry = get();
            return r;
        }();
        return opened;
    }
};

} // namespace detail

// The rank GStreamer's registry gives a feature; -1 when GStreamer or the feature is missing.
inline int rankOf(const char* feature) {
    const detail::Registry& r = detail::Registry::shared();
    if (!r.registry)
        return -1;
    void* found = r.lookup(r.registry, feature);
    if (!found)
        return -1;
    const int rank = int(r.getRank(found));
    r.unref(found);
    return rank;
}

// Opens GStreamer (reading its registry, or writing it anew where it is missing or older
// than the plug-ins); false when it is missing or fails to start.
inline bool openGStreamer() { return detail::Registry::shared().registry != nullptr; }

inline void leaveOutUnused() {
    static const bool done = [] {
        const detail::Registry& r = detail::Registry::shared();
        if (!r.registry)
            return false;
        const auto leaveOut = [&r](const char* name) {
            if (void* found = r.lookup(r.registry, name)) {
                r.setRank(found, 0);
                r.unref(found);
            }
        };
        for (const char* name : unused)
            leaveOut(name);
        for (const char* name : unusedSound)
            leaveOut(name);
        return true;
    }();
    (void)done;
}

} // namespace MediaDeviceProviders
