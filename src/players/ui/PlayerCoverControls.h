#pragma once
// The sheet in which a player manages the cover photo of their own page: choose a photo,
// move the crop, share it with the team, or remove the shared one. The photo is prepared
// on a worker; only the latest pick's result is taken.
#include "design/BCPresentation.h"
#include "design/BCRender.h"
#include "design/BCSheet.h"
#include "players/PlayerCover.h"

#include <QPointer>
#include <QProperty>
#include <QUuid>
#include <functional>
#include <optional>

class AppStore;
class BCButton;
class BCTextLabel;
class QFileDialog;
class QLabel;
class QProgressBar;
class QSlider;
class QVBoxLayout;

// Which part of the prepared photo fills the cover frame (ratio 1.4, at most 500 wide,
// rounded corners); the focus values move it.
class PlayerCoverCropPreview : public QWidget {
    Q_OBJECT
public:
    explicit PlayerCoverCropPreview(QWidget* parent = nullptr);
    void setPhoto(const QImage& image, double focusX, double focusY);
    // The frame in the current width, and where the photo is drawn in it.
    QRectF frameRect() const;
    QRectF photoRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    double m_focusX = 0.5;
    double m_focusY = 0.5;
};

class PlayerCoverControlsView : public BCSheet {
    Q_OBJECT
public:
    using CoverChanged = std::function<void(std::optional<QString>)>;
    using Finished = std::function<void()>;

    PlayerCoverControlsView(AppStore& store, QString playerID, QString teamID, QString teamName, bool hasCover,
                            CoverChanged onCoverChanged, Finished onFinished, QWidget* parent = nullptr);
    ~PlayerCoverControlsView() override;

    static QString intro();
    static QString shareNote(const QString& teamName);

    // A picked photo: `item` names the pick, `load` reads its bytes (run on a worker).
    void pick(QString item, std::function<QByteArray()> load);
    // The photo chooser (image files).
    void choosePhoto();
    void setFocus(double x, double y);
    // The toolbar's two buttons and the removal button.
    void cancel();
    void done();
    void requestRemoval();

    struct Model {
        bool hasPhoto = false;
        bool busy = false;
        bool preparing = false;
        bool unprepared = false;
        std::optional<QString> error;
        bool hasCover = false;
        bool dismissRefused = false;
        bool operator==(const Model&) const = default;
    };
    Model model() const { return m_render.model(); }
    std::optional<QByteArray> jpeg() const { return m_jpeg.value(); }
    double focusX() const { return m_focusX.value(); }
    double focusY() const { return m_focusY.value(); }

public slots:
    void reject() override;

private:
    enum class Confirmation { discard, removal };
    void prepare(std::optional<QString> item, std::function<QByteArray()> load);
    void setSelection(std::optional<QString> item);
    bool teamIsActive() const;
    void share();
    void removeCover();
    void finish();
    void apply(const Model& model);
    QDialog* confirmation(Confirmation kind);

    AppStore& m_store;
    const QString m_playerID;
    const QString m_teamID;
    const QString m_teamName;
    const bool m_hasCover;
    const CoverChanged m_onCoverChanged;
    const Finished m_onFinished;
    bool m_finished = false;
    int m_picks = 0;
    QUuid m_shareRun;

    QProperty<std::optional<QString>> m_selection;
    QProperty<std::optional<QString>> m_preparedSelection;
    QProperty<QImage> m_image;
    QProperty<std::optional<QByteArray>> m_jpeg;
    QProperty<double> m_focusX{0.5};
    QProperty<double> m_focusY{0.5};
    QProperty<bool> m_busy{false};
    QProperty<bool> m_preparing{false};
    QProperty<std::optional<QString>> m_error;
    QProperty<std::optional<Confirmation>> m_confirming;

    BCButton* m_choose = nullptr;
    QWidget* m_preparingRow = nullptr;
    QWidget* m_sharingRow = nullptr;
    BCTextLabel* m_errorLabel = nullptr;
    QWidget* m_cropSection = nullptr;
    PlayerCoverCropPreview* m_preview = nullptr;
    QSlider* m_horizontal = nullptr;
    QSlider* m_vertical = nullptr;
    BCButton* m_remove = nullptr;
    QPointer<QFileDialog> m_chooser;
    BCRender<Model> m_render;
    BCPresentation<Confirmation> m_confirm;
};
