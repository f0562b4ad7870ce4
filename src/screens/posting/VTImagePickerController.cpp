#include "screens/posting/VTImagePickerController.h"

#include "uikit/BaseModalViewControllerDelegate.h"

#include <QFileDialog>
#include <QImageReader>
#include <QStandardPaths>

namespace {

QString fileDialog(QWidget *parent)
{
    QStringList patterns;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray &format : formats)
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QFileDialog::getOpenFileName(parent, QStringLiteral("选择图片"), pictures,
                                        QStringLiteral("图片 (%1)").arg(patterns.join(QLatin1Char(' '))));
}

VTImagePickerController::Chooser &chooser()
{
    static VTImagePickerController::Chooser current;
    return current;
}

} // namespace

VTImagePickerController::VTImagePickerController(SourceType source, QObject *parent)
    : platform::ViewController(parent), mSource(source)
{
}

VTImagePickerController::~VTImagePickerController()
{
    mDelegate = nullptr;
    mDissDelegate = nullptr;
}

bool VTImagePickerController::isSourceTypeAvailable(SourceType source)
{
    return source == SourceType::Camera ? isCameraAvailable() : isPhotoLibraryAvailable();
}

VTImagePickerController::Chooser VTImagePickerController::setChooser(Chooser next)
{
    Chooser previous = chooser();
    chooser() = std::move(next);
    return previous;
}

void VTImagePickerController::pick(QWidget *parent)
{
    const QString path = chooser() ? chooser()(parent) : fileDialog(parent);
    if (path.isEmpty()) {
        cancel();
        return;
    }
    if (mDelegate)
        mDelegate->imagePickerControllerDidFinishPicking(this, path);
}

void VTImagePickerController::cancel()
{
    if (mDelegate)
        mDelegate->imagePickerControllerDidCancel(this);
}

void VTImagePickerController::ZCDismissModalViewAnimated(bool)
{
    if (mDissDelegate)
        mDissDelegate->willDissModalViewController(this);
    if (mDissDelegate)
        mDissDelegate->DidDissModalViewController(this);
}
