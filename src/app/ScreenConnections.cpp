#include "app/ScreenConnections.h"

#include "screens/posting/ThreadPosting.h"
#include "screens/thread/ReaderActionTargets.h"
#include "screens/thread/ThreadViewController.h"

void ScreenConnections::install()
{
    ReaderActionTargets &reader = ReaderActionTargets::shared();
    reader.openWebReply = [](ThreadViewController *from, const QString &quote) {
        ThreadPosting::of(from)->gotoWebReplyViewController(quote);
    };
    reader.openReportForm = [](ThreadViewController *from, const BBSPostPtr &floor) {
        ThreadPosting::of(from)->gotoReportViewController(floor);
    };
    reader.bookmarkThread = [](ThreadViewController *from, const BBSItemPtr &item) {
        ThreadPosting::of(from)->customFavoryThread(item);
    };
}
