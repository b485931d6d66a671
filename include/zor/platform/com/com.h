// A small stand-in for COM: result codes and GUIDs (com/guid.h), the
// IUnknown base with reference counting, a counted smart pointer, and the per-thread
// initialization that object creation requires.
//
// Thread contract: CoInitialize/CoUninitialize affect only the calling
// thread. Objects count references atomically; each object is otherwise used
// by one thread at a time.
#pragma once

#include "zor_export.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com/guid.h"
#include "platform/exceptions.h"
#include "platform/variant.h"

namespace platform::com {

inline constexpr TGUID IID_IUnknown = StringToGUID("{00000000-0000-0000-C000-000000000046}");

// The root of every interface: identity, interface query and counted
// lifetime. An object starts with no reference; the first AddRef takes it,
// and the Release that drops the last one deletes it.
class ZOR_EXPORT IUnknown {
 public:
  // Stores an added reference to the interface `iid` in *object and returns
  // S_OK, or stores nullptr and returns E_NOINTERFACE (E_POINTER for a null
  // `object`).
  virtual HRESULT QueryInterface(const TGUID& iid, void** object) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};

// Atomic reference counting for an implementation class.
template <class Interface>
class TRefCounted : public Interface {
 public:
  uint32_t AddRef() override { return ++refs_; }
  uint32_t Release() override {
    uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<uint32_t> refs_{0};
};

// A counted reference to an interface; empty means none.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(T* p) : p_(p) {  // takes a new reference
    if (p_) p_->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~ComPtr() { Reset(); }
  // Adopts a reference the caller already holds (from QueryInterface).
  static ComPtr Attach(T* p) {
    ComPtr result;
    result.p_ = p;
    return result;
  }
  void Reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }
  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

inline constexpr TGUID IID_IDispatch = StringToGUID("{00020400-0000-0000-C000-000000000046}");
inline constexpr TGUID IID_IConnectionPointContainer = StringToGUID("{B196B284-BAB4-101A-B69C-00AA00341D07}");

// What a late-bound call does with its member.
enum class TInvokeKind { ikMethod, ikPropertyGet, ikPropertyPut };

// Late binding: members are found by name and called by number with
// variant arguments, given in their natural order (first argument first).
class ZOR_EXPORT IDispatch : public IUnknown {
 public:
  // The member number of `name` (ASCII case ignored), or DISP_E_UNKNOWNNAME.
  virtual HRESULT GetIDsOfNames(const std::u16string& name, int32_t& dispId) = 0;
  // Calls member `dispId`; `result` may be null when the caller wants none.
  // DISP_E_MEMBERNOTFOUND, DISP_E_BADPARAMCOUNT or DISP_E_TYPEMISMATCH for a
  // call that does not fit; otherwise the member's own result.
  virtual HRESULT Invoke(int32_t dispId, TInvokeKind kind, const std::vector<Variant>& args, Variant* result) = 0;
};

// Outgoing (event) interfaces of an object: a sink that implements the event
// interface `iid` is connected with Advise, which adds a reference to it and
// gives a cookie, and disconnected with Unadvise(cookie), which drops it.
// (One call here stands for finding the connection point and advising it.)
class ZOR_EXPORT IConnectionPointContainer : public IUnknown {
 public:
  virtual HRESULT Advise(const TGUID& iid, IUnknown* sink, uint32_t& cookie) = 0;
  virtual HRESULT Unadvise(uint32_t cookie) = 0;
};

// Asks `object` for `iid`; an empty pointer when it is not offered.
template <class T>
ComPtr<T> QueryAs(IUnknown* object, const TGUID& iid) {
  void* out = nullptr;
  if (object == nullptr || Failed(object->QueryInterface(iid, &out))) return {};
  return ComPtr<T>::Attach(static_cast<T*>(out));
}

// Initializes COM for the calling thread: S_OK the first time, S_FALSE when
// the thread was initialized already (each success needs one CoUninitialize).
ZOR_EXPORT HRESULT CoInitialize();
// Undoes one successful CoInitialize of the calling thread; without one it
// does nothing.
ZOR_EXPORT void CoUninitialize();
// True between a thread's first CoInitialize and its last CoUninitialize.
ZOR_EXPORT bool IsComInitialized();

// A short English text for a result code ("Unspecified error"), with the
// code in hex for codes it does not know.
ZOR_EXPORT std::string SysErrorMessage(HRESULT hr);

// The calling thread's error information: the description a failing member
// leaves for its caller, as COM error objects do. SetErrorInfo replaces it
// ("" clears it); TakeErrorInfo returns it and clears it.
ZOR_EXPORT void SetErrorInfo(std::string description);
ZOR_EXPORT std::string TakeErrorInfo();

// When `hr` reports failure, raises EOleSysError with the code and the
// message `context` + ": " + SysErrorMessage(hr), followed by the thread's
// error information in parentheses when there is some (taken and cleared).
ZOR_EXPORT void OleCheck(HRESULT hr, const std::string& context = "");

}  // namespace platform::com
