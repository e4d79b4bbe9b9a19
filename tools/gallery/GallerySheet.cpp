#include "GallerySheet.h"

#include "design/BCTextLabel.h"

#include <QApplication>
#include <QPainter>

GallerySheet::GallerySheet(const QString& title, int width) : m_width(width) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(12);
    auto* heading = new BCTextLabel(title, &BC::Typography::title1, BC::Colors::ink, this);
    m_column->addWidget(heading);
    setFixedWidth(width);
}

void GallerySheet::section(const QString& title, int columns) {
    auto* label = new BCTextLabel(title, &BC::Typography::headline, BC::Colors::muted, this);
    m_column->addSpacing(8);
    m_column->addWidget(label);
    // Columns share the page's width like the columns of a screen: each cell gets its column's
    // width and the height it asks for at that width.
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(20);
    m_grid->setVerticalSpacing(16);
    for (int c = 0; c < columns; ++c)
        m_grid->setColumnStretch(c, 1);
    m_column->addLayout(m_grid);
    m_columns = columns;
    m_count = 0;
}

void GallerySheet::add(QWidget* sample, const QString& caption, int width) {
    if (!m_grid)
        section(QString());
    auto* cell = new QWidget(this);
    auto* layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    sample->setParent(cell);
    if (width > 0) {
        // A column of that width, as a screen would give it.
        auto* holder = new QWidget(cell);
        holder->setFixedWidth(width);
        auto* inner = new QVBoxLayout(holder);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->addWidget(sample);
        layout->addWidget(holder, 0, Qt::AlignLeft);
    } else if (sample->hasHeightForWidth() ||
               (sample->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag)) {
        layout->addWidget(sample); // takes the column's width
    } else {
        layout->addWidget(sample, 0, Qt::AlignLeft); // a control at its own size
    }
    auto* text = new BCTextLabel(caption, &BC::Typography::footnote, BC::Colors::subtle, cell);
    layout->addWidget(text);
    layout->addStretch(1);
    m_grid->addWidget(cell, m_count / m_columns, m_count % m_columns);
    ++m_count;
}

namespace {
class PixmapView : public QWidget {
public:
    explicit PixmapView(QPixmap pixmap) : m_pixmap(std::move(pixmap)) {
        setFixedSize((QSizeF(m_pixmap.size()) / m_pixmap.devicePixelRatio()).toSize());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawPixmap(0, 0, m_pixmap);
    }

private:
    QPixmap m_pixmap;
};
} // namespace

QWidget* gallerySnapshot(QWidget* sample, const std::function<void(QWidget*)>& prepare, int width, int pad) {
    auto* stage = new BCCanvas;
    stage->setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(stage);
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->addWidget(sample);
    if (width > 0)
        stage->setFixedWidth(width + 2 * pad);
    stage->show();
    stage->adjustSize();
    QApplication::setActiveWindow(stage);
    QCoreApplication::processEvents();
    if (prepare)
        prepare(sample);
    QCoreApplication::processEvents();
    const QPixmap pixmap = stage->grab();
    stage->hide();
    delete stage;
    QCoreApplication::processEvents();
    return new PixmapView(pixmap);
}
