#include "GallerySheet.h"

#include "design/BCTextLabel.h"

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
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(20);
    m_grid->setVerticalSpacing(16);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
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
    if (width > 0)
        sample->setFixedWidth(width);
    layout->addWidget(sample, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* text = new BCTextLabel(caption, &BC::Typography::footnote, BC::Colors::subtle, cell);
    text->setWordWrap(false);
    layout->addWidget(text, 0, Qt::AlignLeft);
    m_grid->addWidget(cell, m_count / m_columns, m_count % m_columns, Qt::AlignLeft | Qt::AlignTop);
    ++m_count;
}
