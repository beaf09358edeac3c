#pragma once
// The camera dialog TF_Spxxgl_Pic ("采集照片") and the picture viewer
// TF_Spxxgl_Pic2 ("图片查看").
//
// The camera dialog writes picture/<pictureName>.jpg when a photo was taken
// and saved, and leaves the path in capturedPicFile; opened for a name
// whose picture exists, it shows it and returns its path even when no new
// photo is taken. Without a camera "拍照" stays disabled.

#include <QImage>

#include "keyeddialog.h"

class QCamera;
class QImageCapture;
class QLabel;
class QMediaCaptureSession;
class QPushButton;
class QVideoWidget;

class TF_Spxxgl_Pic : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Pic(QWidget *parent = nullptr);
    ~TF_Spxxgl_Pic() override;

    void activate();
    bool photoTaken() const { return m_photoTaken; }

    QVideoWidget *cameraView;
    QLabel *cameraState;
    QLabel *pictureBox;
    QPushButton *btnCapture;
    QPushButton *btnSave;
    QPushButton *btnExit;

public slots:
    void capture();
    void save();

protected:
    void done(int result) override;

private:
    void showPicture(const QImage &image);
    void stopCamera();

    void startCamera();

    // Made when a camera is there: the media backend is not woken for a
    // machine without one.
    QMediaCaptureSession *m_session = nullptr;
    QCamera *m_camera = nullptr;
    QImageCapture *m_imageCapture = nullptr;
    QImage m_photo;
    bool m_photoTaken = false;
};

class TF_Spxxgl_Pic2 : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Pic2(QWidget *parent = nullptr);
    // Shows picture/<pictureName>; "图片不存在！" when there is none.
    void activate();

    QLabel *pictureBox;
    QPushButton *btnExit;
};

// Shows an image file scaled into a label (empty path: clears it).
void showPictureFile(QLabel *box, const QString &path);
