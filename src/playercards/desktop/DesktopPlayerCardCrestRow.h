#pragma once
// The card settings' crest row: the team crest in a circle (or the team's initials), a
// PNG or JPEG chosen from a file and sent as it is, and its removal. The file is read off
// the main thread and checked by its content before anything is sent.
#include "playercards/services/PlayerCardStore.h"

#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCTextLabel;
class QProgressBar;
class BCButton;

namespace crestrow {
// The first characters of at most the first two words, upper-cased.
QString initials(const QString& name);
// "Initials “AB”".
QString initialsText(const QString& teamName);
} // namespace crestrow

class DesktopPlayerCardCrestRow : public QWidget {
    Q_OBJECT
public:
    // Asks for a file and answers with its path, or none when the pick was cancelled.
    using Chooser = std::function<void(QWidget* parent, std::function<void(std::optional<QString>)> done)>;

    DesktopPlayerCardCrestRow(AppStore& store, PlayerCardStore* cards, QString teamName,
                              std::function<void(const QString&)> onError, Chooser chooser = {},
                              QWidget* parent = nullptr);

    static Chooser fileDialogChooser();

    BCButton* chooseButton() const { return m_choose; }
    BCButton* removeButton() const { return m_remove; }
    QString initialsShown() const;
    bool isSaving() const { return m_saving.value(); }
    bool showsCrest() const;

    void choose();
    void upload(const QString& path);
    void remove();

private:
    void render();
    void loadImage(const QUrl& url);

    AppStore& m_store;
    QPointer<PlayerCardStore> m_cards;
    QString m_teamName;
    std::function<void(const QString&)> m_onError;
    Chooser m_chooser;
    QProperty<bool> m_saving{false};
    QPropertyNotifier m_savingNotifier;
    bool m_choosing = false;
    QProgressBar* m_spinner;
    QWidget* m_circle;
    BCTextLabel* m_initials;
    BCButton* m_remove;
    BCButton* m_choose;
    QString m_loadedURL;
};
