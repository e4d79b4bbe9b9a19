#pragma once
// The signed-in person's own referee licences: level tile, "… licence", number and validity,
// and a state badge per licence; nothing while they hold none.
#include "club/RefereeModels.h"

#include <QWidget>

class AppStore;
class QVBoxLayout;

class RefereeLicenceSection : public QWidget {
    Q_OBJECT
public:
    explicit RefereeLicenceSection(AppStore& store, QWidget* parent = nullptr);
    QString title() const { return m_title; }
    int shownCount() const { return m_count; }

    // "B licence", or "Scorer licence".
    static QString licenceTitle(RefereeLicenceLevel level);
    // The number (when there is one), " · ", then "Valid until …" or "No expiry date".
    static QString validityText(const OwnRefereeLicence& licence);

private:
    void refresh();
    AppStore& m_store;
    QVBoxLayout* m_layout;
    QString m_title;
    int m_count = -1;
};
