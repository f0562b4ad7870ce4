#pragma once

#include "uikit/VTTableViewCell.h"

#include <QPointer>
#include <array>
#include <memory>

#include "foundation/net/HttpRequest.h"
class IMNativeExtended;
class QLabel;
class QPushButton;

namespace platform {
struct Notification;
}

// The native ad row of the topic lists: title, description and a download
// button (the icon and stars stay hidden in this edition's text-only form).
// It takes a list-cell loader from the ad centre, reloads every 45 s and
// redraws when its own loader announces a new ad. The icon's address comes
// with the ad: one that the one address rule refuses
// (ContentAddress::mayFetch, for the address and each redirect) is not
// asked, and the icon stays empty as for a failed download.
class VTAdsCell : public VTTableViewCell
{
    Q_OBJECT
public:
    static constexpr double kCellHeight = 70.0;
    static constexpr const char *kReuseIdentifier = "VTAdsCell";

    explicit VTAdsCell(QWidget *parent = nullptr);
    ~VTAdsCell() override;

    static double CellHeight() { return kCellHeight; }

    IMNativeExtended *nativeAd() const { return mNativeAd.get(); }
    bool enableImage() const { return mEnableImage; }
    void setEnableImage(bool enable) { mEnableImage = enable; }

    QLabel *title() const { return mTitle; }
    QLabel *desc() const { return mDesc; }
    QLabel *imgView() const { return mImgView; }
    QPushButton *download() const { return mDownload; }
    // Whether the icon is being fetched.
    bool isLoadingIcon() const { return !mIconRequest.isNull(); }

    // Fills and lays the cell out from the loader's last ad.
    void willShow();
    bool isReady() const;
    // Stops the reloads (the list goes away).
    void stop();
    void downloadAction();
    void updateBackground() override;
    // Full and half stars for a rating.
    void prepareStarRating(float rating);
    // "full", "half" or "" per star, after prepareStarRating().
    QStringList starStates() const;

    void layoutSubviews() override;

private:
    // Takes a list-cell loader from the ad centre and starts it; false when
    // the centre has no list-cell placement (yet).
    bool setUpLoader();
    void nativeAdLoadFinished(const platform::Notification &notification);
    void loadIcon(const QString &url);

    QLabel *mTitle = nullptr;
    QLabel *mDesc = nullptr;
    QLabel *mImgView = nullptr;
    QPushButton *mDownload = nullptr;
    std::array<QLabel *, 5> mStars{};
    QStringList mStarStates;
    std::unique_ptr<IMNativeExtended> mNativeAd;
    QString mImgUrlStr;
    bool mEnableImage = false;
    QPointer<HttpRequest> mIconRequest;
};
