#pragma once

#include "platform/ui/ViewController.h"

#include <QSize>
#include <QString>
#include <functional>

class BaseModalViewControllerDelegate;
class VTImagePickerController;

class VTImagePickerControllerDelegate
{
public:
    virtual ~VTImagePickerControllerDelegate() = default;
    // A picture file was chosen.
    virtual void imagePickerControllerDidFinishPicking(VTImagePickerController *picker, const QString &filePath) {}
    virtual void imagePickerControllerDidCancel(VTImagePickerController *picker) {}
};

// The picture picker of the posting forms. A desktop has a photo library
// (the file system, through a file dialog) and no camera. The chooser is
// replaceable so that tests can script the choice.
class VTImagePickerController : public platform::ViewController
{
    Q_OBJECT
public:
    enum class SourceType { PhotoLibrary, Camera, SavedPhotosAlbum };
    // Asks the user for a picture file; null when cancelled.
    using Chooser = std::function<QString(QWidget *parent)>;

    explicit VTImagePickerController(SourceType source = SourceType::PhotoLibrary, QObject *parent = nullptr);
    ~VTImagePickerController() override;

    static bool isPhotoLibraryAvailable() { return true; }
    static bool isCameraAvailable() { return false; }
    static bool isSavePhotosAlbomAvailable() { return true; }
    static bool isSourceTypeAvailable(SourceType source);

    // Replaces the file dialog (null puts it back); answers the previous one.
    static Chooser setChooser(Chooser chooser);

    SourceType sourceType() const { return mSource; }
    VTImagePickerControllerDelegate *delegate() const { return mDelegate; }
    void setDelegate(VTImagePickerControllerDelegate *delegate) { mDelegate = delegate; }
    BaseModalViewControllerDelegate *dissDelegate() const { return mDissDelegate; }
    void setDissDelegate(BaseModalViewControllerDelegate *delegate) { mDissDelegate = delegate; }

    // Shows the chooser over `parent` and tells the delegate the outcome.
    void pick(QWidget *parent);
    void cancel();
    void ZCDismissModalViewAnimated(bool animated);
    static bool isLandscapeMode() { return false; }
    static QSize popPreferredContentSize() { return QSize(320, 480); }

private:
    SourceType mSource;
    VTImagePickerControllerDelegate *mDelegate = nullptr;
    BaseModalViewControllerDelegate *mDissDelegate = nullptr;
};
