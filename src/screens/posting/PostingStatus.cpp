#include "screens/posting/PostingStatus.h"

QString PostingStatus::defaultMessage(Form form, qint32 status)
{
    const bool report = form == Form::Report;
    switch (status) {
    case Done:
    case Silent:
        return QString();
    case LoginFailed:
        return QStringLiteral("登录失败");
    case CannotPost:
    case CannotPost2:
        return form == Form::Reply ? QStringLiteral("不能回复")
               : report            ? QStringLiteral("举报失败")
                                   : QStringLiteral("不能发帖");
    case NetworkError:
        return QStringLiteral("网络错误");
    case NoReplies:
        return form == Form::Reply ? QStringLiteral("帖子不能回复")
               : report            ? QStringLiteral("举报失败!")
                                   : QStringLiteral("失败!");
    case NeedVerifyCode:
        return report ? QStringLiteral("举报失败!") : QString();
    default:
        return report ? QStringLiteral("举报失败!") : QStringLiteral("失败!");
    }
}

QString PostingStatus::noRequestMessage(Form form)
{
    switch (form) {
    case Form::Reply:
        return QStringLiteral("不能回复");
    case Form::NewThread:
        return QStringLiteral("不能发帖");
    case Form::Report:
        break;
    }
    return QStringLiteral("举报失败");
}

bool PostingStatus::copiesText(Form form, qint32 status)
{
    if (status == Done)
        return false;
    return !(status == NeedVerifyCode && form != Form::Report);
}
