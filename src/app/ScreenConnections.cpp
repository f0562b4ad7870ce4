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
