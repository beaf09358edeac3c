/*
 * Takes product photos with a camera and shows picture files. The opener sets
 * runtime().pictureName and then calls activate(); the camera dialog answers in
 * runtime().capturedPicFile with the path of the picture. A photo arrives later than the request
 * for it: capture() only asks, the imageCaptured handler stores and shows the image, and save()
 * writes it to the picture folder. The camera runs only while the dialog is open, since done() and
 * the destructor both stop it, while the capture session is kept for the next showing.
 */
#include "spxxgl_pic.h"

#include <QCamera>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QImageReader>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoWidget>

#include "goodspictures.h"
#include "messages.h"
#include "runtime.h"

namespace {
QLabel *newPictureBox(QWidget *parent, const QSize &size)
{
    auto *box = new QLabel(parent);
    box->setFrameShape(QFrame::StyledPanel);
    box->setAlignment(Qt::AlignCenter);
    box->setMinimumSize(size);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return box;
}
}  // namespace

// Clears the box first, so an empty path or a file that cannot be read leaves it blank and not
// showing the previous picture.
void showPictureFile(QLabel *box, const QString &path)
{
    box->clear();
    if (path.isEmpty())
        return;
    QImageReader reader(path);
    // Turns the image by the orientation stored in the file; otherwise photos taken upright could
    // lie on their side.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return;
    // Before its first showing the box has not been laid out yet.
    const QSize room = box->size().expandedTo(box->minimumSize()) - QSize(4, 4);
    // Fits the picture into the box without distorting it. A box of 320 x 240 leaves 316 x 236, so
    // a picture of 1264 x 472 becomes 316 x 118; smaller pictures are enlarged in the same way.
    box->setPixmap(QPixmap::fromImage(image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

TF_Spxxgl_Pic::TF_Spxxgl_Pic(QWidget *parent) : KeyedDialog(parent)
{
    setWindowTitle(QStringLiteral("采集照片"));
    cameraView = new QVideoWidget(this);
    cameraView->setMinimumSize(320, 240);
    pictureBox = newPictureBox(this, QSize(320, 240));
    btnCapture = plainButton(QStringLiteral("拍照"), this);
    btnSave = plainButton(QStringLiteral("保存"), this);
    btnExit = plainButton(QStringLiteral("退出"), this);

    cameraState = new QLabel(this);
    cameraState->setAlignment(Qt::AlignCenter);
    cameraState->setStyleSheet(QStringLiteral("color: red"));
    auto *cameraColumn = new QVBoxLayout;
    cameraColumn->addWidget(cameraView, 1);
    cameraColumn->addWidget(cameraState);
    auto *views = new QHBoxLayout;
    views->addLayout(cameraColumn, 1);
    views->addWidget(pictureBox, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCapture);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(views, 1);
    layout->addLayout(buttons);

    connect(btnCapture, &QPushButton::clicked, this, &TF_Spxxgl_Pic::capture);
    connect(btnSave, &QPushButton::clicked, this, &TF_Spxxgl_Pic::save);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

TF_Spxxgl_Pic::~TF_Spxxgl_Pic() { stopCamera(); }

// Forgets the last photo and shows the picture already stored under this name. That picture is not
// put into m_photo, so save() without a new photo leaves its file untouched.
void TF_Spxxgl_Pic::activate()
{
    pictureBox->clear();
    m_photo = QImage();
    m_photoTaken = false;
    const QString existing = pictureFolder() + QLatin1Char('/') + runtime().pictureName + QStringLiteral(".jpg");
    if (QFile::exists(existing)) {
        runtime().capturedPicFile = existing;
        showPictureFile(pictureBox, existing);
    }
    // Stays disabled on the early return below and is enabled only after the camera has been
    // started.
    btnCapture->setEnabled(false);
    if (QMediaDevices::videoInputs().isEmpty()) {
        cameraState->setText(QStringLiteral("未检测到摄像头，不能拍照。"));
        return;
    }
    cameraState->clear();
    startCamera();
    btnCapture->setEnabled(true);
}

void TF_Spxxgl_Pic::startCamera()
{
    // The session and its handlers are made once. Connecting them at each start would run the
    // handlers several times for one photo.
    if (!m_session) {
        m_session = new QMediaCaptureSession(this);
        m_imageCapture = new QImageCapture(this);
        m_session->setImageCapture(m_imageCapture);
        m_session->setVideoOutput(cameraView);
        connect(m_imageCapture, &QImageCapture::imageCaptured, this, [this](int, const QImage &image) {
            m_photo = image;
            m_photoTaken = true;
            showPicture(image);
        });
        connect(m_imageCapture, &QImageCapture::errorOccurred, this, [](int, QImageCapture::Error, const QString &) {
            messages::notice(QStringLiteral("不能拍照，请检查摄像头！"));
        });
    }
    // Releases a camera left from an earlier start before the member gets a new one. The new one
    // is made each time, so it follows the current default device.
    stopCamera();
    m_camera = new QCamera(QMediaDevices::defaultVideoInput(), this);
    m_session->setCamera(m_camera);
    m_camera->start();
}

void TF_Spxxgl_Pic::capture()
{
    // The camera starts asynchronously and may not be ready yet, or may still be busy with the
    // previous photo; both cases end in the notice.
    if (!m_camera || !m_camera->isActive() || !m_imageCapture || !m_imageCapture->isReadyForCapture()) {
        messages::notice(QStringLiteral("不能拍照，请检查摄像头！"));
        return;
    }
    m_imageCapture->capture();
}

// Writes the last photo as a JPEG, replacing an existing file of that name. If the folder or the
// file cannot be written, the dialog stays open and the photo is kept for another try.
void TF_Spxxgl_Pic::save()
{
    if (m_photoTaken && !m_photo.isNull()) {
        const QString path = pictureFolder() + QLatin1Char('/') + runtime().pictureName + QStringLiteral(".jpg");
        if (!QDir().mkpath(pictureFolder()) || !m_photo.save(path, "JPG")) {
            messages::notice(QStringLiteral("图片保存失败：") + path);
            return;
        }
        runtime().capturedPicFile = path;
    }
    accept();
}

// accept() and reject() both end here, so the device is freed however the dialog is closed, even
// though the dialog object lives on.
void TF_Spxxgl_Pic::done(int result)
{
    stopCamera();
    KeyedDialog::done(result);
}

void TF_Spxxgl_Pic::showPicture(const QImage &image)
{
    pictureBox->setPixmap(QPixmap::fromImage(
        image.scaled(pictureBox->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Does nothing when no camera is held, so done() and the destructor may both call it. The session
// must let go of the camera before it is deleted, and the null pointer makes capture() refuse from
// then on.
void TF_Spxxgl_Pic::stopCamera()
{
    if (!m_camera)
        return;
    m_camera->stop();
    if (m_session)
        m_session->setCamera(nullptr);
    delete m_camera;
    m_camera = nullptr;
}

TF_Spxxgl_Pic2::TF_Spxxgl_Pic2(QWidget *parent) : KeyedDialog(parent)
{
    setWindowTitle(QStringLiteral("图片查看"));
    pictureBox = newPictureBox(this, QSize(480, 360));
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pictureBox, 1);
    layout->addLayout(buttons);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Spxxgl_Pic2::activate()
{
    pictureBox->clear();
    // The name is used as it stands, so it must include its extension, unlike in the camera
    // dialog, which adds ".jpg".
    const QString path = pictureFolder() + QLatin1Char('/') + runtime().pictureName;
    if (!QFile::exists(path)) {
        messages::notice(QStringLiteral("图片不存在！"));
        return;
    }
    showPictureFile(pictureBox, path);
}
