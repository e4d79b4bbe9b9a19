#pragma once
// How a part of the scouting screen says that it has a modal of its own open:
// it marks itself, and the nearest scouting screen above it combines the marks of
// all its parts (any one open withdraws the screen's controls).
class QWidget;

class ScoutingModalHost {
public:
    virtual ~ScoutingModalHost() = default;
    virtual void scoutingModalChanged() = 0;
};

namespace ScoutingModalKey {
// Marks `part` open or closed and tells the host above it.
void report(QWidget* part, bool open);
bool isOpen(const QWidget* part);
// True when any widget under `root` (root excluded) is marked open.
bool anyOpen(const QWidget* root);
// Unmarks `root` and everything under it, without telling a host (a part being
// removed takes its modals with it).
void clear(QWidget* root);
} // namespace ScoutingModalKey
