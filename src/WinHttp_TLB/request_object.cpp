/*
 * Implements the request object as a thin COM layer over THttpRequest. Typed calls convert UTF-16
 * to UTF-8, run the engine and answer with an HRESULT; Invoke unpacks Variants and ends in the
 * same typed methods, so both routes behave alike. The exchange completes inside Send, which also
 * notifies the connected event sinks before it returns. The sent_ flag links Open, Send, Abort and
 * WaitForResponse: a wait has an answer only after a Send on an opened request.
 */
#include "WinHttp_TLB/internal/request_object.h"

#include <map>
#include <new>

#include "platform/com/http_request.h"
#include "platform/strings.h"

namespace WinHttp_TLB::internal {

namespace {

using platform::Variant;
using platform::com::HRESULT;
using platform::com::IUnknown;
using platform::com::TInvokeKind;
namespace com = platform::com;

// COM members never let an exception out: they answer with a code.
template <class Body>
HRESULT Guarded(Body&& body) {
  // The specific handlers must stand before the catch-all, or memory and conversion failures would
  // both come back as E_FAIL. An argument whose conversion raises EConvertError is thus reported
  // as a type mismatch.
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return com::E_OUTOFMEMORY;
  } catch (const platform::EConvertError&) {
    return com::DISP_E_TYPEMISMATCH;
  } catch (...) {
    return com::E_FAIL;
  }
}

// Read by GetIDsOfNames alone. A new member needs an entry here as well as a case in Invoke, or it
// can be called by id but not found by name.
const std::pair<const char16_t*, TWinHttpRequestDispId> kMembers[] = {
    {u"Open", dispOpen},
    {u"SetRequestHeader", dispSetRequestHeader},
    {u"GetResponseHeader", dispGetResponseHeader},
    {u"GetAllResponseHeaders", dispGetAllResponseHeaders},
    {u"Send", dispSend},
    {u"Status", dispStatus},
    {u"StatusText", dispStatusText},
    {u"ResponseText", dispResponseText},
    {u"ResponseBody", dispResponseBody},
    {u"WaitForResponse", dispWaitForResponse},
    {u"Abort", dispAbort},
    {u"SetTimeouts", dispSetTimeouts},
};

bool SameAsciiName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    // Only A to Z are folded: 'S' is 83 and becomes 115, which is 's', so "send" matches "Send".
    // Other characters must be equal as they stand, whatever the locale.
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

class TWinHttpRequest final : public com::TRefCounted<IWinHttpRequest> {
 public:
  HRESULT QueryInterface(const TGUID& iid, void** object) override {
    if (object == nullptr) return com::E_POINTER;
    *object = nullptr;
    // IUnknown, IDispatch and IWinHttpRequest share one pointer. The connection container is a
    // separate subobject, but its QueryInterface comes back here, so asking either for IUnknown
    // gives the same address, as COM identity requires.
    if (iid == com::IID_IUnknown || iid == com::IID_IDispatch || iid == IID_IWinHttpRequest) {
      *object = static_cast<IWinHttpRequest*>(this);
    } else if (iid == com::IID_IConnectionPointContainer) {
      *object = &connections_;
    } else {
      return com::E_NOINTERFACE;
    }
    // One count covers both pointers, because the container forwards AddRef and Release to this
    // object.
    AddRef();
    return com::S_OK;
  }

  HRESULT Open(const std::u16string& Method, const std::u16string& Url, const Variant& Async) override {
    return Guarded([&] {
      Async.ToBool();  // only checks that it converts: the exchange always completes in Send
      // Cleared before the engine is called, so even a failed Open makes WaitForResponse answer
      // kHttpNoResponse until the next Send.
      sent_ = false;
      return Check(http_.Open(platform::ToUtf8(Method), platform::ToUtf8(Url)));
    });
  }

  HRESULT SetRequestHeader(const std::u16string& Header, const std::u16string& Value) override {
    return Guarded([&] { return Check(http_.SetRequestHeader(platform::ToUtf8(Header), platform::ToUtf8(Value))); });
  }

  HRESULT GetResponseHeader(const std::u16string& Header, std::u16string& Value) override {
    return Guarded([&] {
      std::string value;
      HRESULT hr = http_.ResponseHeader(platform::ToUtf8(Header), value);
      // The caller's string is written only on success; after a failure it keeps its old content.
      // The other text getters follow the same rule.
      if (com::Succeeded(hr)) Value = platform::FromUtf8(value);
      return hr;
    });
  }

  HRESULT GetAllResponseHeaders(std::u16string& Headers) override {
    return Guarded([&] {
      std::string text;
      HRESULT hr = http_.AllResponseHeaders(text);
      if (com::Succeeded(hr)) Headers = platform::FromUtf8(text);
      return hr;
    });
  }

  HRESULT Send(const Variant& Body) override {
    return Guarded([&] {
      std::string bytes;
      // A byte string goes out unchanged, so binary data survives. Other convertible values become
      // text and then UTF-8, and an empty Variant sends zero bytes.
      if (Body.VarType() == platform::varString) {
        bytes = Body.RawText8();
      } else if (!Body.IsEmpty()) {
        // Refused before the engine is touched, so sent_ and the earlier response stay as they
        // were and no event fires.
        if (Body.IsArray() || Body.IsNull()) return com::DISP_E_TYPEMISMATCH;
        bytes = platform::ToUtf8(Body.ToU16String());
      }
      HRESULT hr = http_.Send(bytes);
      // True even when the exchange failed; only a missing Open leaves it false. WaitForResponse
      // can then tell "nothing sent" (an error code) from "sent without a usable status" (S_OK
      // with Succeeded false).
      sent_ = hr != com::kHttpNotOpened;
      // Sinks run synchronously here and may call back into this object. Check follows them, so
      // the error info is set again after whatever their calls left there.
      FireEvents(hr);
      return Check(hr);
    });
  }

  HRESULT Get_Status(int32_t& Status) override { return http_.Status(Status); }

  HRESULT Get_StatusText(std::u16string& Status) override {
    return Guarded([&] {
      std::string text;
      HRESULT hr = http_.StatusText(text);
      if (com::Succeeded(hr)) Status = platform::FromUtf8(text);
      return hr;
    });
  }

  HRESULT Get_ResponseText(std::u16string& Body) override {
    return Guarded([&] {
      std::string bytes;
      HRESULT hr = http_.ResponseBody(bytes);
      // The bytes are decoded as UTF-8 without looking at the content type; Get_ResponseBody
      // returns them undecoded.
      if (com::Succeeded(hr)) Body = platform::FromUtf8(bytes);
      return hr;
    });
  }

  HRESULT Get_ResponseBody(std::string& Body) override {
    return Guarded([&] { return http_.ResponseBody(Body); });
  }

  HRESULT WaitForResponse(const Variant& Timeout, bool& Succeeded) override {
    return Guarded([&] {
      if (!Timeout.IsEmpty()) Timeout.ToInt32();  // checks the type; nothing is pending to wait for
      if (!sent_) return platform::com::kHttpNoResponse;
      int32_t status = 0;
      Succeeded = com::Succeeded(http_.Status(status));
      return com::S_OK;
    });
  }

  HRESULT Abort() override {
    http_.Abort();
    // The next WaitForResponse answers kHttpNoResponse, just as after Open.
    sent_ = false;
    return com::S_OK;
  }

  HRESULT SetTimeouts(int32_t ResolveTimeout, int32_t ConnectTimeout, int32_t SendTimeout,
                      int32_t ReceiveTimeout) override {
    return Check(http_.SetTimeouts(ResolveTimeout, ConnectTimeout, SendTimeout, ReceiveTimeout));
  }

  HRESULT GetIDsOfNames(const std::u16string& name, int32_t& dispId) override {
    for (const auto& [member, id] : kMembers)
      if (SameAsciiName(member, name)) {
        dispId = id;
        return com::S_OK;
      }
    return com::DISP_E_UNKNOWNNAME;
  }

  HRESULT Invoke(int32_t dispId, TInvokeKind kind, const std::vector<Variant>& args, Variant* result) override {
    // Argument conversions below may throw; Guarded turns that into a code before it can reach the
    // caller.
    return Guarded([&]() -> HRESULT {
      // Tests the call kind together with the argument count, so a wrong kind also yields
      // DISP_E_BADPARAMCOUNT. Open takes 2 or 3 arguments: a method call with 1 fails, and so does
      // a property get with 2.
      auto want = [&](size_t low, size_t high, TInvokeKind k) {
        return kind == k && args.size() >= low && args.size() <= high;
      };
      // Omitted trailing arguments read as empty Variants, so Send without arguments behaves like
      // Send with an empty body.
      auto arg = [&](size_t i) { return i < args.size() ? args[i] : Variant(); };
      auto give = [&](Variant v) {
        // A caller that does not want the result may pass null.
        if (result) *result = std::move(v);
      };
      // The properties also answer to a method call, for callers that do not tell the two apart.
      const bool isGet = kind == TInvokeKind::ikPropertyGet || kind == TInvokeKind::ikMethod;
      HRESULT hr = com::S_OK;
      switch (dispId) {
        case dispOpen:
          if (!want(2, 3, TInvokeKind::ikMethod)) return com::DISP_E_BADPARAMCOUNT;
          return Open(arg(0).ToU16String(), arg(1).ToU16String(), arg(2));
        case dispSetRequestHeader:
          if (!want(2, 2, TInvokeKind::ikMethod)) return com::DISP_E_BADPARAMCOUNT;
          return SetRequestHeader(arg(0).ToU16String(), arg(1).ToU16String());
        case dispGetResponseHeader: {
          if (!want(1, 1, TInvokeKind::ikMethod)) return com::DISP_E_BADPARAMCOUNT;
          std::u16string value;
          if (com::Succeeded(hr = GetResponseHeader(arg(0).ToU16String(), value))) give(value);
          return hr;
        }
        case dispGetAllResponseHeaders: {
          if (!want(0, 0, TInvokeKind::ikMethod)) return com::DISP_E_BADPARAMCOUNT;
          std::u16string value;
          if (com::Succeeded(hr = GetAllResponseHeaders(value))) give(value);
          return hr;
        }
        case dispSend:
          if (!want(0, 1, TInvokeKind::ikMethod)) return com::DISP_E_BADPARAMCOUNT;
          return Send(arg(0));
        case dispStatus: {
          if (!isGet || !args.empty()) return com::DISP_E_BADPARAMCOUNT;
          int32_t status = 0;
          if (com::Succeeded(hr = Get_Status(status))) give(status);
          return hr;
        }
        case dispStatusText:
        case dispResponseText: {
          if (!isGet || !args.empty()) return com::DISP_E_BADPARAMCOUNT;
          std::u16string text;
          hr = dispId == dispStatusText ? Get_StatusText(text) : Get_ResponseText(text);
          if (com::Succeeded(hr)) give(text);
          return hr;
        }
        case dispResponseBody: {
          if (!isGet || !args.empty()) return com::DISP_E_BADPARAMCOUNT;
          std::string bytes;
          if (com::Succeeded(hr = Get_ResponseBody(bytes))) give(Variant(bytes));
          return hr;
        }
        case dispWaitForResponse: {
          if (!want(0, 1, TInvokeKind::ikMethod)) return com::DISP_E_BADPARAMCOUNT;
          bool done = false;
          if (com::Succeeded(hr = WaitForResponse(arg(0), done))) give(done);
          return hr;
        }
        case dispAbort:
          if (!want(0, 0, TInvokeKind::ikMethod)) return com::DISP_E_BADPARAMCOUNT;
          return Abort();
        case dispSetTimeouts:
          if (!want(4, 4, TInvokeKind::ikMethod)) return com::DISP_E_BADPARAMCOUNT;
          return SetTimeouts(arg(0).ToInt32(), arg(1).ToInt32(), arg(2).ToInt32(), arg(3).ToInt32());
        default: return com::DISP_E_MEMBERNOTFOUND;
      }
    });
  }

 private:
  // The connection point container, a part of the object sharing its count.
  class Connections final : public com::IConnectionPointContainer {
   public:
    // The owner is held by plain reference: the container lives inside it, and a counted reference
    // would keep the object alive for ever.
    explicit Connections(TWinHttpRequest& owner) : owner_(owner) {}
    HRESULT QueryInterface(const TGUID& iid, void** object) override { return owner_.QueryInterface(iid, object); }
    uint32_t AddRef() override { return owner_.AddRef(); }
    uint32_t Release() override { return owner_.Release(); }

    HRESULT Advise(const TGUID& iid, IUnknown* sink, uint32_t& cookie) override {
      if (sink == nullptr) return com::E_POINTER;
      if (!(iid == IID_IWinHttpRequestEvents)) return com::CONNECT_E_CANNOTCONNECT;
      auto events = com::QueryAs<IWinHttpRequestEvents>(sink, IID_IWinHttpRequestEvents);
      if (!events) return com::CONNECT_E_CANNOTCONNECT;
      return Guarded([&] {
        // Cookies start at 1, and Unadvise does not give numbers back: after 1 and 2, dropping 2
        // still makes the next one 3, so a stale cookie does not hit a newer sink.
        cookie = ++last_cookie_;
        // The map holds a reference to the sink until Unadvise or the end of the request object. A
        // sink that itself holds the request keeps both alive until it unadvises.
        sinks_.emplace(cookie, std::move(events));
        return com::S_OK;
      });
    }

    HRESULT Unadvise(uint32_t cookie) override {
      // An unknown or already removed cookie erases nothing and is reported as no connection.
      return sinks_.erase(cookie) == 1 ? com::S_OK : com::CONNECT_E_NOCONNECTION;
    }

    // A copy, so a sink may unadvise while being called.
    std::vector<com::ComPtr<IWinHttpRequestEvents>> Sinks() const {
      std::vector<com::ComPtr<IWinHttpRequestEvents>> list;
      for (const auto& entry : sinks_) list.push_back(entry.second);
      return list;
    }

   private:
    TWinHttpRequest& owner_;
    uint32_t last_cookie_ = 0;
    std::map<uint32_t, com::ComPtr<IWinHttpRequestEvents>> sinks_;
  };

  // Leaves the engine's description of a failure for the caller.
  HRESULT Check(HRESULT hr) {
    // Success stores an empty description, so the text of an earlier failure does not linger.
    com::SetErrorInfo(com::Failed(hr) ? http_.LastError() : std::string());
    return hr;
  }

  void FireEvents(HRESULT sendResult) {
    // Events go to this snapshot: a sink removed during the round still gets its remaining events,
    // and one added during it waits for the next Send.
    auto sinks = connections_.Sinks();
    if (sinks.empty()) return;
    // Keep the object alive even if a sink drops the caller's last reference.
    com::ComPtr<IWinHttpRequest> self(this);
    if (com::Failed(sendResult)) {
      std::u16string description = platform::FromUtf8(http_.LastError());
      for (auto& sink : sinks) sink->OnError(sendResult, description);
      return;
    }
    // Everything is copied out of the engine before the first sink runs, so a sink that calls Open
    // or Abort cannot change what later sinks receive.
    int32_t status = 0;
    std::string contentType, body;
    http_.Status(status);
    http_.ResponseHeader("Content-Type", contentType);
    http_.ResponseBody(body);
    for (auto& sink : sinks) sink->OnResponseStart(status, platform::FromUtf8(contentType));
    // The whole body arrives in one call. An empty body skips this event, but OnResponseFinished
    // still follows.
    if (!body.empty())
      for (auto& sink : sinks) sink->OnResponseDataAvailable(body);
    for (auto& sink : sinks) sink->OnResponseFinished();
  }

  com::THttpRequest http_;
  bool sent_ = false;
  // Declared after http_, so it is destroyed first and the sinks are released while the engine
  // still exists.
  Connections connections_{*this};
};

}  // namespace

platform::com::ComPtr<IWinHttpRequest> NewRequestObject() { return com::ComPtr<IWinHttpRequest>(new TWinHttpRequest); }

}  // namespace WinHttp_TLB::internal
