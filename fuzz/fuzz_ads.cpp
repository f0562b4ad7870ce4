// The maker's promotion list, the store's look-up answer and a native ad's
// content, as the prompt centre and the ad loader read them.
#include "FuzzSupport.h"

#include "platform/ui/AdMediationClient.h"
#include "shell/ads/AppPrompt.h"
#include "shell/ads/AppPromptCenter.h"
#include "shell/ads/IMNativeExtended.h"

#include <memory>

namespace {

// An ad whose content is the input.
class FuzzNativeAd : public platform::NativeAd
{
public:
    QString placement() const override { return QStringLiteral("cells"); }
    void load() override {}
    QString content() const override { return text; }
    void attachToView(QWidget *) override {}
    void detachFromView() override {}
    void reportClick() override {}

    QString text;
};

// Stands in for the ad network: banners are refused and a native ad is handed out at once, with no
// request sent.
class FuzzAdClient : public platform::AdMediationClient
{
public:
    QWidget *makeBanner(const QString &, int, QSize, platform::AdBannerDelegate *) override { return nullptr; }
    void clearBannerDelegate(QWidget *) override {}
    void initializeNative(const QString &) override {}
    std::unique_ptr<platform::NativeAd> makeNativeAd(const QString &) override
    {
        auto ad = std::make_unique<FuzzNativeAd>();
        // Ownership of the ad goes to the caller, and this plain pointer is kept only to change
        // its text later. It is valid just as long as the caller keeps the ad.
        made = ad.get();
        return ad;
    }

    FuzzNativeAd *made = nullptr;
};

FuzzAdClient *adClient()
{
    static const auto client = [] {
        auto made = std::make_shared<FuzzAdClient>();
        platform::AdMediationClient::setShared(made);
        return made;
    }();
    return client.get();
}

void promotionList(const QByteArray &bytes)
{
    // The cut is made on bytes before decoding, so it can split a character; fromUtf8 then puts a
    // replacement character there.
    const auto records = AppPromptCenter::parsePromotionList(
        QString::fromUtf8(bytes.left(AppPromptCenter::kMaxListBytes)));
    // Each record is kept in the centre's store and read back from it.
    for (const AppPromptCenter::ListRecord &record : records) {
        AppPrompt app(record.appid);
        app.inURLSchemes = record.urlScheme;
        app.promptMessage = record.message;
        app.appPushVersion = record.version;
        app.appName = record.name;
        app.prompDeviceTtype = record.deviceType;
        // The object read back belongs to the caller and is deleted at once; deleting null would
        // do nothing.
        delete AppPrompt::fromArchive(app.archived());
        app.appStorePageURL();
        app.Installed();
    }
}

void storeLookup(const QByteArray &bytes)
{
    AppPrompt app(QStringLiteral("100000001"));
    // The app's own version is set before the answer arrives, so it is in place when the answer is
    // read.
    app.setAppVersion(QStringLiteral("1.2.0"));
    app.lookupFinished(bytes, QString());
    app.canPromptAtDate();
    app.setIsChanged(false);
}

void nativeAd(const QByteArray &bytes)
{
    static IMNativeExtended *loader = [] {
        // The client has to be the shared one before the loader is constructed, or the loader
        // could not get its ad from it.
        adClient();
        return new IMNativeExtended(QStringLiteral("cells"), 0);
    }();
    // The loader is kept between inputs, so only the text changes. It must be set before the
    // metadata is filled from it.
    adClient()->made->text = QString::fromUtf8(bytes);
    if (loader->populateNativeAdMetadata() && loader->metadata())
        loader->metadata()->description();
    loader->pop();
}

} // namespace

const fuzz::Needs fuzz::needs{.setUp = [] { adClient(); }};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Three readers, so a first byte of 4 picks storeLookup.
    fuzz::dispatch(data, size, {promotionList, storeLookup, nativeAd});
    return 0;
}
