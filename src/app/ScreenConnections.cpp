#include "app/ScreenConnections.h"

#include "platform/ui/NavigationController.h"
#include "screens/account/AccountScreens.h"
#include "screens/account/UserAccountViewController.h"
#include "screens/posting/ThreadPosting.h"
#include "screens/thread/ReaderActionTargets.h"
#include "screens/thread/ThreadViewController.h"

void ScreenConnections::install()
{
    ReaderActionTargets &reader = ReaderActionTargets::shared();
    // The settings come in the navigation controller the thread screen
    // wraps its presented screens in (a sheet on the tablet's screen).
    reader.openSettings = [](BaseModalViewController *from) {
        platform::ViewController *settings = AccountScreens::settingsScreen(QString());
        if (auto *thread = qobject_cast<ThreadViewController *>(from))
            thread->presentSetViewController(settings, true);
        else if (from)
            from->presentViewController(settings, true);
    };
    reader.openWebReply = [](ThreadViewController *from, const QString &quote) {
        ThreadPosting::of(from)->gotoWebReplyViewController(quote);
    };
    reader.openReplyForm = [](ThreadViewController *from, const QString &quote) {
        ThreadPosting::of(from)->gotoReplyViewController(quote);
    };
    reader.openReportForm = [](ThreadViewController *from, const BBSPostPtr &floor) {
        ThreadPosting::of(from)->gotoReportViewController(floor);
    };
    reader.bookmarkThread = [](ThreadViewController *from, const BBSItemPtr &item) {
        ThreadPosting::of(from)->customFavoryThread(item);
    };
    reader.openLogin = [](BaseModalViewController *from) { AccountScreens::presentLogin(from); };
    // A poster's name: that poster's centre (its threads and the blacklist
    // button), never the reader's own account tools.
    reader.openUserCentre = [](ThreadViewController *from, const BBSAuthorPtr &author) {
        auto *centre = new UserAccountViewController();
        centre->setAuthor(author);
        if (platform::NavigationController *navigation = from->navigationController()) {
            navigation->pushViewController(centre, true);
        } else {
            centre->setModalPresentationStyle(platform::ViewController::PresentationStyle::FormSheet);
            from->presentViewController(centre, true);
        }
    };
}
