#pragma once
// One page of the gallery: a canvas with titled sections, each a grid of captioned samples.
#include "design/BCSurface.h"

#include <QGridLayout>
#include <QString>
#include <QVBoxLayout>
#include <functional>

class GallerySheet : public BCCanvas {
public:
    GallerySheet(const QString& title, int width);

    // Starts a section; samples added next are laid out `columns` to a row.
    void section(const QString& title, int columns = 3);
    // Adds a sample with a caption under it. `width` fixes the sample's width (0 = natural).
    void add(QWidget* sample, const QString& caption, int width = 0);

    int pageWidth() const { return m_width; }

private:
    int m_width;
    QVBoxLayout* m_column;
    QGridLayout* m_grid = nullptr;
    int m_columns = 3;
    int m_count = 0;
};

// A sheet factory: builds a fresh page (called once per appearance and text size).
struct GalleryEntry {
    QString name;
    std::function<GallerySheet*()> build;
    bool withAccessibilitySize = false;
};

QList<GalleryEntry> gallerySheets();

// A still picture of `sample` in a window of its own on the canvas (padded by `pad`, `width`
// wide when given), taken after `prepare` ran on it: for states only one widget can have at a
// time (keyboard focus) or that need a setting the page does not use (motion).
QWidget* gallerySnapshot(QWidget* sample, const std::function<void(QWidget*)>& prepare, int width = 0,
                         int pad = 12);
