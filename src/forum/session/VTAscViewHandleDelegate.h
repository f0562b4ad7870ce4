#pragma once

class HttpRequest;
class VTAscViewInterface;

// What the verify-code panel asks its delegate. The panel knows no service:
// the delegate builds every request it sends and judges every answer. The
// base answers are those of a delegate that answers nothing. Called on the
// main thread.
class VTAscViewHandleDelegate
{
public:
    virtual ~VTAscViewHandleDelegate() = default;

    // A ready, unstarted request of the kind (VTAscViewInterface::kGetVerityCode
    // or kSubmitVerityCode), or null. The panel takes it over.
    virtual HttpRequest *VTAscViewStartHttpRequestEvent(VTAscViewInterface *view, int kind)
    {
        return nullptr;
    }
    // Whether the finished image request was taken.
    virtual bool VTAscViewHandleGetVerityCodeRequest(VTAscViewInterface *view, HttpRequest *request)
    {
        return false;
    }
    // Whether the finished check request accepted the code.
    virtual bool VTAscViewHandleSubmitVerityCodeRequest(VTAscViewInterface *view, HttpRequest *request)
    {
        return false;
    }
    virtual void VTAscViewHandleRequest(VTAscViewInterface *view, HttpRequest *request) {}
    virtual void VTAscViewHandleHTTPRequestProgress(VTAscViewInterface *view, float progress) {}
    // Whether the panel fetches a new image by itself after a refused code.
    virtual bool VTAscViewAutoGetCode(VTAscViewInterface *view) { return false; }
    // False to take the typed code without a check request.
    virtual bool VTAscViewNeedSubmit(VTAscViewInterface *view) { return true; }
};
